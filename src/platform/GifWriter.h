#pragma once
// GIF writing of a picture (one frame, no transparency). A picture of at most 256 colours is written with an
// exact palette, so a flat map loses nothing; one of more colours goes through giflib's median-cut quantiser,
// without dithering (dots would only blur labels and coastlines).
#include <cstdint>
#include <string>

namespace skyloom {

struct GifResult {
  bool ok = false;
  std::string error;   // set when !ok
  int colours = 0;     // distinct colours of the written picture
  bool quantised = false;
};

// `pixels` holds `height` rows of `width` 32-bit values 0xAARRGGBB (alpha ignored), each row `strideBytes`
// apart. The GIF goes into `out`.
GifResult EncodeGif(const std::uint32_t* pixels, int width, int height, int strideBytes, std::string& out);

// EncodeGif, then the file is written whole to a temporary file and renamed over `path`.
GifResult WriteGifFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int strideBytes);

}  // namespace skyloom
