#include "platform/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "platform/Text.h"

namespace skyloom {
namespace {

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
  LoadLocked();
}

void Settings::LoadLocked() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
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
  SaveLocked();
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
  SaveLocked();
}

bool Settings::Save() const {
  std::lock_guard lock(mutex_);
  return SaveLocked();
}

bool Settings::SaveLocked() const {
  if (path_.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& [name, keys] : sections_) {
      out << '[' << name << "]\n";
      for (const auto& [k, v] : keys) out << k << '=' << Escape(v) << '\n';
      out << '\n';
    }
    out.flush();
    if (!out) return false;
  }
  fs::rename(temp, target, ec);
  return !ec;
}

}  // namespace skyloom
