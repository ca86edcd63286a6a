// The direct bitmap reader gives the same pixels as Qt's reader for every kind it handles, hands other kinds
// to Qt, and refuses cut or lying files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "refdata/BmpDecoder.h"

namespace skyloom {
namespace {

QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256));
  return image;
}

std::string BmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

QImage QtRead(const std::string& bytes) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
  return image.convertToFormat(QImage::Format_RGB32);
}

TEST(BmpDecoderTest, SamePixelsAsQtForEveryKind) {
  // An odd width makes rows padded; a width of 4 leaves 24-bit rows unpadded, so the last pixel ends the file;
  // a width of 1 is a row of only its last pixel.
  for (const int width : {13, 4, 1}) {
    const QImage source = Pattern(width, 7);
    const QImage kinds[] = {
        source.convertToFormat(QImage::Format_RGB888),                                                 // 24 bits
        source,                                                                                        // 32 bits
        source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither),        // 8 bits
        source.convertToFormat(QImage::Format_Mono),                                                   // 1 bit: Qt's
    };
    for (const auto& kind : kinds) {
      const std::string bytes = BmpBytes(kind);
      QImage decoded;
      ASSERT_TRUE(DecodeBitmap(bytes, decoded)) << kind.format() << " width " << width;
      EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), QtRead(bytes)) << kind.format() << " width " << width;
    }
  }
}

TEST(BmpDecoderTest, TopDownRowsAndBrokenFiles) {
  const QImage source = Pattern(5, 4).convertToFormat(QImage::Format_RGB888);
  std::string bytes = BmpBytes(source);
  QImage decoded;
  ASSERT_TRUE(DecodeBitmap(bytes, decoded));
  EXPECT_EQ(decoded, source.convertToFormat(QImage::Format_RGB32));

  // The same picture stored top row first, as a negative height says.
  std::string topDown = bytes;
  const std::size_t offset = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  const std::size_t stride = 16;  // 5 pixels x 3 bytes, padded to 4
  for (int y = 0; y < 4; ++y) topDown.replace(offset + stride * y, stride, bytes, offset + stride * (3 - y), stride);
  const std::int32_t negative = -4;
  topDown.replace(22, 4, reinterpret_cast<const char*>(&negative), 4);
  ASSERT_TRUE(DecodeBitmap(topDown, decoded));
  EXPECT_EQ(decoded, source.convertToFormat(QImage::Format_RGB32));

  EXPECT_FALSE(DecodeBitmap(bytes.substr(0, bytes.size() - 10), decoded));  // pixels cut off
  EXPECT_FALSE(DecodeBitmap("", decoded));
  EXPECT_FALSE(DecodeBitmap("BM and then nothing of a bitmap at all, only text to fill the header...", decoded));
  std::string huge = bytes;
  const std::int32_t width = 100000;
  huge.replace(18, 4, reinterpret_cast<const char*>(&width), 4);
  EXPECT_FALSE(DecodeBitmap(huge, decoded));
}

}  // namespace
}  // namespace skyloom
