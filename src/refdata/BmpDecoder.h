#pragma once
// A direct reader for the plain kinds of Windows bitmap that the flag, logo and silhouette folders hold
// (uncompressed 8, 24 and 32 bits per pixel); other kinds go through Qt's reader. Hundreds of these small
// files load at every start, where the general reader's set-up costs more than the pixels.
#include <QImage>
#include <string_view>

namespace skyloom {

// Decodes a bitmap file; false when the bytes are no bitmap either reader understands.
bool DecodeBitmap(std::string_view bytes, QImage& image);

}  // namespace skyloom
