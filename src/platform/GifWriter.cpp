/*
 * Encodes a 32-bit picture as a one-frame GIF, into a string or through an atomic file write.
 * EncodeGif first builds an exact palette of the picture's own colours and falls back to giflib's
 * quantiser when a 257th colour appears. Either way the result is a palette plus one index byte
 * per pixel, packed width apart. The palette is padded to a power-of-two colour table, and giflib
 * writes the screen, the image and the rows through a callback that appends to the output string.
 */
#include "platform/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/AppPaths.h"

namespace skyloom {
namespace {

// giflib's write callback: UserData is the std::string given to EGifOpen, and returning count
// tells giflib that every byte was taken.
int WriteToString(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return count;
}

// Rows are stepped in bytes, so a stride with padding past width * 4 is honoured.
const std::uint32_t* Row(const std::uint32_t* pixels, int strideBytes, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * strideBytes);
}

// Indexes of an exact palette; false as soon as a 257th colour turns up.
bool ExactPalette(const std::uint32_t* pixels, int width, int height, int strideBytes, std::vector<std::uint32_t>& palette,
                  std::vector<GifByteType>& indexes) {
  std::unordered_map<std::uint32_t, GifByteType> index;
  index.reserve(512);
  indexes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  GifByteType* out = indexes.data();
  // Maps are mostly runs of one colour: the last colour seen answers most pixels without a hash look-up.
  std::uint32_t last = 0;
  GifByteType lastIndex = 0;
  bool haveLast = false;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = Row(pixels, strideBytes, y);
    for (int x = 0; x < width; ++x) {
      // Alpha is masked off, so pixels that differ only in alpha share one palette entry.
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      if (!haveLast || c != last) {
        auto it = index.find(c);
        if (it == index.end()) {
          // On the 257th colour, palette holds 256 entries and indexes is half filled; the caller
          // clears the palette before quantising.
          if (palette.size() == 256) return false;
          it = index.emplace(c, static_cast<GifByteType>(palette.size())).first;
          palette.push_back(c);
        }
        last = c;
        lastIndex = it->second;
        haveLast = true;
      }
      *out++ = lastIndex;
    }
  }
  return true;
}

bool Quantise(const std::uint32_t* pixels, int width, int height, int strideBytes, std::vector<std::uint32_t>& palette,
              std::vector<GifByteType>& indexes) {
  // GifQuantizeBuffer takes three separate channel planes, so the packed pixels are split first.
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<GifByteType> r(n), g(n), b(n);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = Row(pixels, strideBytes, y);
    for (int x = 0; x < width; ++x, ++i) {
      r[i] = static_cast<GifByteType>(row[x] >> 16);
      g[i] = static_cast<GifByteType>(row[x] >> 8);
      b[i] = static_cast<GifByteType>(row[x]);
    }
  }
  indexes.resize(n);
  // In, the largest table wanted; giflib sets it to the number of entries it produced, which sizes
  // the palette below.
  int size = 256;
  std::array<GifColorType, 256> map{};
  if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, r.data(), g.data(),
                        b.data(), indexes.data(), map.data()) == GIF_ERROR)
    return false;
  palette.resize(static_cast<std::size_t>(size));
  for (int k = 0; k < size; ++k)
    palette[static_cast<std::size_t>(k)] =
        (static_cast<std::uint32_t>(map[k].Red) << 16) | (static_cast<std::uint32_t>(map[k].Green) << 8) | map[k].Blue;
  return true;
}

// Counts the colours the picture really uses: entries no index points at are skipped, and entries
// of equal colour count once after sort and unique.
int DistinctUsed(const std::vector<std::uint32_t>& palette, const std::vector<GifByteType>& indexes) {
  std::array<bool, 256> used{};
  for (GifByteType v : indexes) used[v] = true;
  std::vector<std::uint32_t> colours;
  for (std::size_t k = 0; k < palette.size(); ++k)
    if (used[k]) colours.push_back(palette[k]);
  std::sort(colours.begin(), colours.end());
  return static_cast<int>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// Closes the file on early returns; the close error is ignored here, while the success path closes
// explicitly and reports it.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

}  // namespace

GifResult EncodeGif(const std::uint32_t* pixels, int width, int height, int strideBytes, std::string& out) {
  GifResult result;
  out.clear();
  // GIF stores width and height in 16 bits, hence 65535; the stride must hold at least width
  // pixels of 4 bytes.
  if (!pixels || width < 1 || height < 1 || width > 65535 || height > 65535 || strideBytes < width * 4) {
    result.error = "no picture to write";
    return result;
  }
  std::vector<std::uint32_t> palette;
  std::vector<GifByteType> indexes;
  if (!ExactPalette(pixels, width, height, strideBytes, palette, indexes)) {
    palette.clear();
    result.quantised = true;
    if (!Quantise(pixels, width, height, strideBytes, palette, indexes)) {
      result.error = "the colours of the picture cannot be reduced";
      return result;
    }
  }
  result.colours = DistinctUsed(palette, indexes);
  // A GIF colour table has a power-of-two size of at least 2 entries.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  std::vector<GifColorType> table(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
  for (std::size_t k = 0; k < palette.size(); ++k)
    table[k] = GifColorType{static_cast<GifByteType>(palette[k] >> 16), static_cast<GifByteType>(palette[k] >> 8),
                            static_cast<GifByteType>(palette[k])};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, WriteToString, &error));
  if (!gif) {
    result.error = GifErrorString(error);
    return result;
  }
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(static_cast<int>(table.size()), table.data()), &GifFreeMapObject);
  // Background index 0, the image at (0, 0) at full size, not interlaced, and with no local map,
  // so the global table applies.
  if (!map || EGifPutScreenDesc(gif.get(), width, height, bits, 0, map.get()) == GIF_ERROR ||
      EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR) {
    result.error = GifErrorString(gif->Error);
    return result;
  }
  for (int y = 0; y < height; ++y) {
    // Rows come from the packed index buffer, width apart, not from the source stride.
    if (EGifPutLine(gif.get(), indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width) ==
        GIF_ERROR) {
      result.error = GifErrorString(gif->Error);
      return result;
    }
  }
  // release hands the handle to EGifCloseFile, so the deleter does not close it a second time.
  if (EGifCloseFile(gif.release(), &error) == GIF_ERROR) {
    result.error = GifErrorString(error);
    return result;
  }
  result.ok = true;
  return result;
}

GifResult WriteGifFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int strideBytes) {
  std::string bytes;
  GifResult result = EncodeGif(pixels, width, height, strideBytes, bytes);
  // The file is written only after a successful encoding; an encoding error is returned as it
  // stands.
  if (result.ok && !WriteFileAtomic(path, bytes)) {
    result.ok = false;
    result.error = "cannot write '" + path + "'";
  }
  return result;
}

}  // namespace skyloom
