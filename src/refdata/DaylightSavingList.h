#pragma once
// The list of countries that observe daylight saving ("D007.dat": one upper-case country per line). Read on
// first use and again whenever the file's modification time changes; a missing file is an empty list (no
// daylight saving anywhere), logged once until the file appears again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

class DaylightSavingList {
 public:
  explicit DaylightSavingList(std::string path);

  // The country's rule line: the first line that holds the upper-cased title as whole words ("ZEALAND" finds
  // "NEW ZEALAND", "OMAN" does not find "ROMANIA"). Nothing for an empty title or when no line holds it.
  std::optional<std::string> RuleLine(std::string_view country);
  const std::string& Path() const { return path_; }

 private:
  void Refresh();

  std::string path_;
  std::vector<std::string> lines_;
  std::optional<std::filesystem::file_time_type> stamp_;
  bool missingLogged_ = false;
};

}  // namespace skyloom
