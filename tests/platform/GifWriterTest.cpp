/*
 * Checks the GIF encoder by decoding its output with giflib and comparing it pixel by pixel with
 * the input. Blocks paints pictures of 4 × 4 blocks in distinct colours into rows padded with a
 * marker value, so any read of the padding would show as a wrong pixel. Decode reads the bytes
 * from a string through a giflib read callback and flattens the first frame to 0xRRGGBB values.
 * Picture::At gives the same form, dropping the alpha byte, so the two compare directly.
 */
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/GifWriter.h"

namespace skyloom {
namespace {

// Stays all zero when decoding fails, so the width and height asserts catch an unreadable result.
struct Decoded {
  int width = 0, height = 0, frames = 0;
  bool transparency = false;
  std::vector<std::uint32_t> pixels;
};

// UserData holds the string and a read offset. Each call hands over at most `n` bytes from the
// offset and returns fewer, down to 0, at the end of the string.
int ReadFromString(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<std::pair<const std::string*, std::size_t>*>(gif->UserData);
  const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), s->first->size() - s->second));
  std::copy_n(s->first->data() + s->second, count, out);
  s->second += static_cast<std::size_t>(count);
  return count;
}

Decoded Decode(const std::string& bytes) {
  Decoded d;
  std::pair<const std::string*, std::size_t> source{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromString, &error);
  if (!gif) return d;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.frames = gif->ImageCount;
    const SavedImage& image = gif->SavedImages[0];
    // The frame's own colour map wins over the global one.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    for (int k = 0; k < image.ExtensionBlockCount; ++k)
      if (image.ExtensionBlocks[k].Function == GRAPHICS_EXT_FUNC_CODE && (image.ExtensionBlocks[k].Bytes[0] & 1))
        d.transparency = true;
    for (int i = 0; i < d.width * d.height; ++i) {
      const GifColorType c = map->Colors[image.RasterBits[i]];
      d.pixels.push_back((static_cast<std::uint32_t>(c.Red) << 16) | (c.Green << 8) | c.Blue);
    }
  }
  DGifCloseFile(gif, &error);
  return d;
}

// A picture of `colours` distinct colours, each filling 4 x 4 blocks, `width` pixels wide (rows padded).
struct Picture {
  int width, height, stride;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + x] & 0xFFFFFF; }
};
Picture Blocks(int width, int height, int colours) {
  // The stride is three pixels wider than the picture, and the tests pass it to the encoder in
  // bytes (stride × 4).
  Picture p{width, height, width + 3, {}};
  p.pixels.assign(static_cast<std::size_t>(p.stride) * height, 0xDEADBEEF);  // the padding must never be read
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Blocks are numbered row by row. With width 130 there are (130 + 3) / 4 = 33 blocks per
      // row, so pixel (9, 5) is in block 1 × 33 + 2 = 35, taken modulo `colours`. Its colour comes
      // from the decimal digits scaled by 25: red 5 × 25 = 125, green 3 × 25 = 75, blue 0. Block
      // numbers below 1000 all give distinct colours.
      const int block = ((y / 4) * ((width + 3) / 4) + x / 4) % colours;
      p.pixels[static_cast<std::size_t>(y) * p.stride + x] =
          0xFF000000u | (static_cast<std::uint32_t>(block % 10 * 25) << 16) | ((block / 10 % 10 * 25) << 8) |
          (block / 100 % 10 * 25 + block / 1000);
    }
  return p;
}

TEST(GifWriterTest, AtMost256ColoursAreWrittenExactly) {
  for (int colours : {1, 2, 3, 200, 256}) {
    const Picture p = Blocks(130, 70, colours);
    std::string bytes;
    const GifResult r = EncodeGif(p.pixels.data(), p.width, p.height, p.stride * 4, bytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.quantised);
    // The reported colour count must match exactly, with 256 still written without quantising.
    EXPECT_EQ(r.colours, colours);
    const Decoded d = Decode(bytes);
    ASSERT_EQ(d.width, p.width);
    ASSERT_EQ(d.height, p.height);
    EXPECT_EQ(d.frames, 1);
    EXPECT_FALSE(d.transparency);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) wrong += d.pixels[static_cast<std::size_t>(y) * p.width + x] != p.At(x, y);
    EXPECT_EQ(wrong, 0) << colours << " colours";
  }
}

TEST(GifWriterTest, MoreColoursAreQuantisedWithoutDithering) {
  // 160 / 4 = 40 blocks a row and 40 rows make 1600 blocks; modulo 1000, all 1000 colours appear,
  // so the palette must be reduced.
  const Picture p = Blocks(160, 160, 1000);
  std::string bytes;
  const GifResult r = EncodeGif(p.pixels.data(), p.width, p.height, p.stride * 4, bytes);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.quantised);
  const Decoded d = Decode(bytes);
  ASSERT_EQ(d.width, 160);
  std::set<std::uint32_t> distinct(d.pixels.begin(), d.pixels.end());
  EXPECT_EQ(static_cast<int>(distinct.size()), r.colours);
  EXPECT_LE(r.colours, 256);
  EXPECT_GT(r.colours, 64);
  // Without dithering every block of one colour stays one colour.
  int broken = 0;
  // 160 is a multiple of 4, so each block checked is whole, and all 16 pixels must equal its
  // top-left pixel.
  for (int by = 0; by < 160; by += 4)
    for (int bx = 0; bx < 160; bx += 4)
      for (int i = 0; i < 16; ++i)
        broken += d.pixels[static_cast<std::size_t>(by + i / 4) * 160 + bx + i % 4] != d.pixels[static_cast<std::size_t>(by) * 160 + bx];
  EXPECT_EQ(broken, 0);
}

TEST(GifWriterTest, FailuresWriteNothing) {
  std::string bytes;
  const std::uint32_t pixel = 0;
  EXPECT_FALSE(EncodeGif(nullptr, 1, 1, 4, bytes).ok);
  EXPECT_FALSE(EncodeGif(&pixel, 0, 1, 4, bytes).ok);
  // The stride is 4 bytes, room for one pixel, but the width is 2.
  EXPECT_FALSE(EncodeGif(&pixel, 2, 1, 4, bytes).ok);  // a row shorter than its pixels
  // The folder does not exist, so the write must fail and leave no file behind.
  const std::string path = ::testing::TempDir() + "no-such-folder/shot.gif";
  const GifResult r = WriteGifFile(path, &pixel, 1, 1, 4);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GifWriterTest, TheFileHoldsTheEncodedPicture) {
  const Picture p = Blocks(20, 10, 5);
  const std::string path = ::testing::TempDir() + "gif-writer-test.gif";
  ASSERT_TRUE(WriteGifFile(path, p.pixels.data(), p.width, p.height, p.stride * 4).ok);
  std::ifstream f(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string expected;
  // Encoding the same picture in memory must give the very bytes of the file.
  EncodeGif(p.pixels.data(), p.width, p.height, p.stride * 4, expected);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(Decode(bytes).width, 20);
}

}  // namespace
}  // namespace skyloom
