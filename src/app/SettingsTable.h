#pragma once
// The user's settings as one table: each row names a key, how its value is stored, its default and how it is
// read from and applied to the program. Loading and saving walk the same table, so a key that is loaded
// cannot be forgotten on save. Kept free of widgets: the rows' getters and setters reach them.
#include <functional>
#include <string>
#include <vector>

namespace skyloom {

class Settings;

enum class SettingKind {
  Text,     // a box text, as typed
  Lines,    // a drop-down list: one text with a line break after each item
  Integer,  // decimal; missing or not numeric gives the default
  Bool,     // "1" or "0"; true when its integer is not 0
};

struct SettingBinding {
  std::string section;
  std::string key;
  SettingKind kind = SettingKind::Text;
  std::string def;  // the default as stored ("1"/"0" for booleans, decimal for integers)
  // The value to store, in its stored form.
  std::function<std::string()> get;
  // Applies a value in its stored form (already checked against the kind); null for a key that is saved but
  // not applied at start.
  std::function<void(const std::string&)> set;
};

using SettingsTable = std::vector<SettingBinding>;

// The value a setter gets for `stored` (nullptr: the key is missing): integers parsed or the default, booleans
// as "1"/"0", texts as they are.
std::string AppliedValue(SettingKind kind, const std::string* stored, const std::string& def);

// Applies every row from `settings`; all lists first, then the rest (replacing a box's list can clear its text).
void LoadSettings(const SettingsTable& table, const Settings& settings);
// Writes every row with one save of the file; false when the file could not be written (the old one stays).
bool SaveSettings(const SettingsTable& table, Settings& settings);

// Helpers for the getters and setters of drop-down lists and flags.
std::string JoinLines(const std::vector<std::string>& items);
std::vector<std::string> SplitLines(const std::string& text);
inline std::string BoolText(bool b) { return b ? "1" : "0"; }

}  // namespace skyloom
