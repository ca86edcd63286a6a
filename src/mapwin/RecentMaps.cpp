/*
 * Keeps a fixed list of five map paths, shifted on Add and mirrored to and from the settings keys
 * map1 to map5.
 */
#include "mapwin/RecentMaps.h"

#include "platform/Settings.h"

namespace skyloom {

void RecentMaps::Add(const std::string& path) {
  // Copies from the back, so no entry is overwritten before it has moved on; the last slot's old
  // path is lost.
  for (int i = kCount - 1; i > 0; --i) paths_[static_cast<std::size_t>(i)] = paths_[static_cast<std::size_t>(i - 1)];
  paths_[0] = path;
}

// Entry 0 holding "a.map" gives "&1 a.map"; an unused entry gives "&1 " alone.
std::string RecentMaps::Caption(int i) const { return "&" + std::to_string(i + 1) + " " + At(i); }

void RecentMaps::Load(const Settings& settings) {
  for (int i = 0; i < kCount; ++i)
    paths_[static_cast<std::size_t>(i)] = settings.ReadString(setting::kHistory, "map" + std::to_string(i + 1));
}

void RecentMaps::Save(Settings& settings) const {
  for (int i = 0; i < kCount; ++i)
    settings.WriteString(setting::kHistory, "map" + std::to_string(i + 1), paths_[static_cast<std::size_t>(i)]);
}

}  // namespace skyloom
