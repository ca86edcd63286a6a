#pragma once
// An 8-bit uncompressed Windows bitmap draped over the globe surface or a bitmap object.
#include "globe/engine/GlobeTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace skyloom {

class TTextureData {
 public:
  // Geographic rectangle covered by the bitmap (default: the whole earth).
  TGlobeExtent Rect{-972000000, -486000000, 1944000000, 972000000};
  // Palette index drawn as transparent (-1 = none).
  std::int32_t TransparentIndex = -1;

  // Reads the file when it exists; anything but an 8-bit uncompressed bitmap leaves no texture.
  void LoadTexture(const std::string& fileName);
  // The same from bytes already in memory (the file loader and the fuzz target use it).
  void LoadFromBytes(std::string bytes);
  void Clear();
  bool Loaded() const { return !stream_.empty(); }

  // First palette entry equal to the colour (compared as RGB), -1 when none or without texture.
  int PaletteIndexOf(TColor colour) const;
  // Black outside 0..255 or without texture.
  TColor PaletteColor(int index) const;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Bytes per texture row as stored (rows padded to 4 bytes).
  std::int32_t RowStride() const { return stride_; }
  // Palette index at (x, y), y counted from the bottom row (the order of a bottom-up file); inside only.
  std::uint8_t Texel(std::int32_t x, std::int32_t y) const;
  // Palette as 0xAARRGGBB for direct pixel writes.
  const std::array<std::uint32_t, 256>& PaletteArgb() const { return argb_; }

 private:
  std::string stream_;
  std::array<std::uint8_t, 14> fileHeader_{};
  std::array<std::uint8_t, 40> infoHeader_{};
  std::array<TColor, 256> palette_{};
  std::array<std::uint32_t, 256> argb_{};
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  bool bottomUp_ = true;
  std::size_t bitsOffset_ = 0;
};

}  // namespace skyloom
