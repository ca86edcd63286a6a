#include "refdata/ImageList.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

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
  std::vector<std::string> names;
  // Read straight from the folder: its entries mostly tell their kind themselves, so only the others (and links,
  // which count as what they point to) are looked up.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  const std::string ext = ToLower(extension);
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || name.size() < ext.size()) continue;
    if (ToLower(name.substr(name.size() - ext.size())) != ext) continue;
    bool file = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st {};
      file = ::stat((prefix + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (file) names.emplace_back(name);
  }
  ::closedir(dir);
  // Each name's upper-case form is made once, not at every comparison.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (auto& name : names) {
    std::string upper = ToUpper(name);
    keyed.emplace_back(std::move(upper), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
  return names;
}

std::vector<FieldDef> ImageNameFields() { return {{"idx", FieldType::String, 50}, {"name", FieldType::String, 50}}; }

int LoadImageFolder(const std::string& folder, ImageList& list, MemTable& names) {
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  int added = 0;
  std::string bytes, path = dir, idx, upper;
  std::vector<std::string_view> row(2);
  for (const auto& name : ListFiles(folder, ".bmp")) {
    if (name.find(".bmp") == std::string::npos) continue;
    path.resize(dir.size());
    path += name;
    // Nothing in these folders is near this size; a larger file is not one of our bitmaps.
    if (!ReadFileBytes(path, bytes) || bytes.size() > (64u << 20)) continue;
    QImage image;
    if (!DecodeBitmap(bytes, image)) continue;
    const int index = list.Add(image);
    idx = std::to_string(index);
    upper = ToUpper(name);
    row[0] = idx;
    row[1] = upper;
    names.AppendRow(row);
    ++added;
  }
  return added;
}

}  // namespace skyloom
