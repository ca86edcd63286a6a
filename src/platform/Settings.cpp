#include "platform/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "platform/AppPaths.h"
#include "platform/InputFile.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

// No settings file comes near this; a bigger one is damaged.
constexpr std::int64_t kMaxSettingsBytes = std::int64_t{16} << 20;

// Values may hold line breaks (drop-down lists); they are escaped so that one value stays on one line.
std::string Escape(const std::string& v) {
  std::string out;
  out.reserve(v.size());
  for (char c : v) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

}  // namespace

bool Settings::NoCase::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

Settings::Settings(std::string path) { SetPath(std::move(path)); }

std::string Settings::DefaultPath() {
  if (const char* p = std::getenv("SKYLOOM_CONFIG"); p && *p) return p;
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.config";
  } else {
    base = ".";
  }
  return base + "/Zeltar Systems/QVTR/8.ini";
}

Settings& Settings::Instance() {
  static Settings instance(DefaultPath());
  return instance;
}

void Settings::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  sections_.clear();
  loadProblem_.clear();
  saveBlocked_ = false;
  LoadLocked();
}

std::string Settings::LoadProblem() const {
  std::lock_guard lock(mutex_);
  return loadProblem_;
}

void Settings::LoadLocked() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path_.empty() || (!fs::exists(path_, ec) && !fs::is_symlink(path_, ec))) return;
  std::string text;
  std::string reason = ReadInputFile(path_, text, kMaxSettingsBytes);
  // The store writes text only: a NUL byte means the file was damaged.
  if (reason.empty() && text.find('\0') != std::string::npos) reason = "damaged";
  if (!reason.empty()) {
    // Kept aside rather than overwritten by the first save, so the user can still look at it or restore it.
    text.clear();
    const std::string aside = path_ + ".bad";
    const std::string name = fs::path(path_).filename().string();
    fs::remove(aside, ec);
    fs::rename(path_, aside, ec);
    if (ec) {
      saveBlocked_ = true;
      loadProblem_ = "The settings file " + path_ + " could not be read (" + reason +
                     ") nor kept aside; defaults are used and changes are not saved";
    } else {
      loadProblem_ = "The settings file could not be read (" + reason + "); it was kept as " + name +
                     ".bad and defaults are used";
    }
    return;
  }
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    auto t = TrimView(line);
    if (t.empty() || t.front() == ';') continue;
    if (t.front() == '[' && t.back() == ']') {
      current = &sections_[std::string(t.substr(1, t.size() - 2))];
      continue;
    }
    const auto eq = t.find('=');
    if (!current || eq == std::string_view::npos) continue;
    (*current)[Trim(t.substr(0, eq))] = Unescape(t.substr(eq + 1));
  }
}

std::string Settings::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  std::lock_guard lock(mutex_);
  auto s = sections_.find(section);
  if (s == sections_.end()) return def;
  auto k = s->second.find(key);
  return k == s->second.end() ? def : k->second;
}

bool Settings::HasKey(const std::string& section, const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(key) > 0;
}

long long Settings::ReadInteger(const std::string& section, const std::string& key, long long def) const {
  auto v = ParseInteger(TrimView(ReadString(section, key, {})));
  return v ? *v : def;
}

bool Settings::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void Settings::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  sections_[section][key] = value;
  if (batchDepth_ > 0)
    batchDirty_ = true;
  else
    SaveLocked();
}

bool Settings::EraseKey(const std::string& section, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto s = sections_.find(section);
  if (s == sections_.end() || s->second.erase(key) == 0) return false;
  if (batchDepth_ > 0) {
    batchDirty_ = true;
    return true;
  }
  return SaveLocked();
}

Settings::Batch::Batch(Settings& settings) : settings_(&settings) {
  std::lock_guard lock(settings.mutex_);
  ++settings.batchDepth_;
}

Settings::Batch::~Batch() { Commit(); }

bool Settings::Batch::Commit() {
  if (!settings_) return true;
  Settings& s = *settings_;
  settings_ = nullptr;
  std::lock_guard lock(s.mutex_);
  if (--s.batchDepth_ > 0 || !s.batchDirty_) return true;
  s.batchDirty_ = false;
  return s.SaveLocked();
}

void Settings::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void Settings::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void Settings::EraseSection(const std::string& section) {
  std::lock_guard lock(mutex_);
  if (sections_.erase(section) == 0) return;
  if (batchDepth_ > 0)
    batchDirty_ = true;
  else
    SaveLocked();
}

bool Settings::Save() const {
  std::lock_guard lock(mutex_);
  return SaveLocked();
}

bool Settings::SaveLocked() const {
  if (path_.empty()) return true;
  if (saveBlocked_) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::ostringstream out;
  for (const auto& [name, keys] : sections_) {
    out << '[' << name << "]\n";
    for (const auto& [k, v] : keys) out << k << '=' << Escape(v) << '\n';
    out << '\n';
  }
  return WriteFileAtomic(path_, out.str());
}

}  // namespace skyloom
