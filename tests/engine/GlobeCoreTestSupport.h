#pragma once
// Helpers of the engine core tests: a GUI application for fonts and painters, and 8-bit bitmap files.
#include <QApplication>

#include <cstdint>
#include <string>
#include <vector>

namespace skyloom::coretest {

inline void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_globe";
  static char* argv[] = {name, nullptr};
  // A widget application, so the globe widget can be tested in the same program.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

inline void Put16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bottom-up bitmap file; pixel(x, y) gives the palette index with y counted from the bottom row.
// palette entries are 0x00RRGGBB.
template <typename PixelFn>
std::string MakeBmp(int width, int height, int bitCount, const std::vector<std::uint32_t>& palette, PixelFn pixel,
                    std::uint32_t compression = 0) {
  const int stride = ((width * bitCount + 31) / 32) * 4;
  const int paletteBytes = bitCount == 8 ? 1024 : 0;
  const std::size_t offBits = 54 + paletteBytes;
  std::string s(offBits + static_cast<std::size_t>(stride) * height, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, static_cast<std::uint32_t>(s.size()));
  Put32(s, 10, static_cast<std::uint32_t>(offBits));
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<std::uint32_t>(width));
  Put32(s, 22, static_cast<std::uint32_t>(height));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<std::uint16_t>(bitCount));
  Put32(s, 30, compression);
  if (bitCount == 8)
    for (std::size_t i = 0; i < 256; ++i) Put32(s, 54 + 4 * i, i < palette.size() ? palette[i] : 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = offBits + static_cast<std::size_t>(y) * stride;
      if (bitCount == 8) {
        s[at + x] = static_cast<char>(pixel(x, y));
      } else {
        const std::uint32_t c = pixel(x, y);
        s[at + 3 * x] = static_cast<char>(c & 0xFF);
        s[at + 3 * x + 1] = static_cast<char>((c >> 8) & 0xFF);
        s[at + 3 * x + 2] = static_cast<char>((c >> 16) & 0xFF);
      }
    }
  return s;
}

}  // namespace skyloom::coretest
