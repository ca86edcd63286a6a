#pragma once
// A data folder in a temporary directory holding the fixture reference files and a few bitmaps, some broken.
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

namespace skyloom::testing {

inline std::string FixturesDir() { return std::string(SKYLOOM_SOURCE_DIR) + "/tests/refdata/fixtures/"; }

inline void WriteBmp(const std::string& path, int w, int h, unsigned rgb) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(rgb);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class DataFolder {
 public:
  DataFolder() {
    namespace fs = std::filesystem;
    dir_ = temp_.path().toStdString() + "/data/";
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(FixturesDir())) {
      fs::copy_file(entry.path(), dir_ + entry.path().filename().string());
    }
    fs::create_directories(dir_ + "logos");
    fs::create_directories(dir_ + "silhouettes");
    fs::create_directories(dir_ + "flags");
    fs::create_directories(dir_ + "logos/sub.bmp");  // a folder is no bitmap
  }
  const std::string& Dir() const { return dir_; }

 private:
  QTemporaryDir temp_;
  std::string dir_;
};

}  // namespace skyloom::testing
