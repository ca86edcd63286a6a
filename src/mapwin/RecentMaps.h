#pragma once
// The recent maps: up to five full paths, most recent first, kept as paths (menu captions are built from them,
// never parsed back) and stored in the settings as "map1" ... "map5" of section "History".
#include <array>
#include <string>

namespace skyloom {

class Settings;

class RecentMaps {
 public:
  static constexpr int kCount = 5;

  // Shifts the list down (the fifth is dropped) and puts `path` first; the list is not de-duplicated.
  void Add(const std::string& path);
  // Entry i (0-based); empty when unused.
  const std::string& At(int i) const { return paths_.at(static_cast<std::size_t>(i)); }
  void Set(int i, std::string path) { paths_.at(static_cast<std::size_t>(i)) = std::move(path); }
  // "&1 " ... "&5 " followed by the path.
  std::string Caption(int i) const;

  void Load(const Settings& settings);
  void Save(Settings& settings) const;

 private:
  std::array<std::string, kCount> paths_;
};

}  // namespace skyloom
