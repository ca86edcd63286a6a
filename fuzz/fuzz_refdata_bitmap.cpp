// The bitmap reader of the flag, logo and silhouette folders on arbitrary bytes, and the resizing into a list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "refdata/BmpDecoder.h"
#include "refdata/ImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QImage image;
  if (skyloom::DecodeBitmap(std::string_view(reinterpret_cast<const char*>(data), size), image)) {
    skyloom::ImageList list(16, 11, true);
    list.Add(image);
  }
  return 0;
}
