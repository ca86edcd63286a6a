/*
 * Carries out the settings table's two walks. Loading reads each row's stored text, normalises it
 * by kind and passes it to the row's setter. Saving collects every getter's value into one batch
 * of writes committed once. Line helpers convert drop-down lists to and from the stored text.
 */
#include "app/SettingsTable.h"

#include "platform/Settings.h"
#include "platform/Text.h"

namespace skyloom {

std::string AppliedValue(SettingKind kind, const std::string* stored, const std::string& def) {
  if (!stored) return def;
  switch (kind) {
    case SettingKind::Text:
    case SettingKind::Lines: return *stored;
    case SettingKind::Integer: {
      const auto v = ParseInteger(TrimView(*stored));
      return v ? std::to_string(*v) : def;
    }
    case SettingKind::Bool: {
      // Any nonzero integer counts as true: a stored "5" is applied as "1", while "abc" gives the
      // default.
      const auto v = ParseInteger(TrimView(*stored));
      if (!v) return def;
      return BoolText(*v != 0);
    }
  }
  // Reached only if a kind value falls outside the cases above.
  return def;
}

void LoadSettings(const SettingsTable& table, const Settings& settings) {
  auto apply = [&](const SettingBinding& b) {
    // Rows without a setter are skipped here but still saved.
    if (!b.set) return;
    const bool has = settings.HasKey(b.section, b.key);
    // HasKey separates a missing key from an empty stored value: a present empty text is applied
    // as empty, not replaced by the default.
    const std::string stored = has ? settings.ReadString(b.section, b.key) : std::string();
    b.set(AppliedValue(b.kind, has ? &stored : nullptr, b.def));
  };
  for (const SettingBinding& b : table)
    if (b.kind == SettingKind::Lines) apply(b);
  for (const SettingBinding& b : table)
    if (b.kind != SettingKind::Lines) apply(b);
}

bool SaveSettings(const SettingsTable& table, Settings& settings) {
  // Rows without a getter write nothing, so their keys keep what the file held.
  Settings::Batch batch(settings);
  for (const SettingBinding& b : table)
    if (b.get) settings.WriteString(b.section, b.key, b.get());
  return batch.Commit();
}

std::string JoinLines(const std::vector<std::string>& items) {
  std::string out;
  // Every item, the last too, is followed by a line break: {"a","b"} gives "a\nb\n" and no items
  // give "".
  for (const std::string& item : items) out += item + "\n";
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // A final line break adds no empty item ("a\nb\n" gives {"a","b"}), but an inner empty line is
  // kept ("a\n\nb" gives {"a","","b"}); a trailing carriage return is dropped from each line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

}  // namespace skyloom
