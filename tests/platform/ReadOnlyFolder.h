#pragma once
// Makes a folder read-only for the test's lifetime. Permission bits do not stop root, so as root the folder is
// also made immutable (chattr +i); Ok() is false where neither works, and the test should skip.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace skyloom::test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    if (Writable()) {
      immutable_ = std::system(("chattr +i '" + dir_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ok_ = !Writable();
  }
  ~ReadOnlyFolder() {
    if (immutable_) [[maybe_unused]] int rc = std::system(("chattr -i '" + dir_.string() + "' 2>/dev/null").c_str());
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool Writable() const {
    const auto probe = dir_ / ".probe";
    { std::ofstream out(probe); if (!out) return false; }
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return true;
  }
  std::filesystem::path dir_;
  bool immutable_ = false;
  bool ok_ = false;
};

}  // namespace skyloom::test
