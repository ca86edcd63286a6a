#include "refdata/ImageList.h"

#include <algorithm>
#include <filesystem>

#include "platform/AppPaths.h"
#include "platform/Text.h"
#include "refdata/BmpDecoder.h"

namespace skyloom {

int ImageList::Add(const QImage& image) {
  QImage sized = image;
  if (sized.width() != width_ || sized.height() != height_) {
    sized = sized.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  if (sized.format() != QImage::Format_RGB32) sized = sized.convertToFormat(QImage::Format_RGB32);
  images_.push_back(std::move(sized));
  return Count() - 1;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  const std::string ext = ToLower(extension);
  for (const auto& entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    std::string name = entry.path().filename().string();
    if (name.size() < ext.size() || ToLower(std::string_view(name).substr(name.size() - ext.size())) != ext) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = ToUpper(a), ub = ToUpper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::vector<FieldDef> ImageNameFields() { return {{"idx", FieldType::String, 50}, {"name", FieldType::String, 50}}; }

int LoadImageFolder(const std::string& folder, ImageList& list, MemTable& names) {
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  int added = 0;
  std::string bytes;
  for (const auto& name : ListFiles(folder, ".bmp")) {
    if (name.find(".bmp") == std::string::npos) continue;
    // Nothing in these folders is near this size; a larger file is not one of our bitmaps.
    if (!ReadFileBytes(dir + name, bytes) || bytes.size() > (64u << 20)) continue;
    QImage image;
    if (!DecodeBitmap(bytes, image)) continue;
    const int index = list.Add(image);
    names.AppendRow({std::to_string(index), ToUpper(name)});
    ++added;
  }
  return added;
}

}  // namespace skyloom
