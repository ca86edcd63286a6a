/*
 * Gives TTextureData bodies that load nothing. Clear empties the stream, palette lookups report
 * index −1 and black, and every texel reads as 0.
 */
#include "globe/TextureData.h"

namespace skyloom {

void TTextureData::LoadTexture(const std::string&) {}
void TTextureData::LoadFromBytes(std::string) {}
void TTextureData::Clear() { stream_.clear(); }
int TTextureData::PaletteIndexOf(TColor) const { return -1; }
TColor TTextureData::PaletteColor(int) const { return clBlack; }
std::uint8_t TTextureData::Texel(std::int32_t, std::int32_t) const { return 0; }

}  // namespace skyloom
