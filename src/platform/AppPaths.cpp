/*
 * Chooses and prepares the program's home folder, and writes files so that a reader never sees one
 * half-written. ResolveHomeDir picks the folder, creates a default one and seeds it from the
 * installed copy through InstalledHomeDir and SeedHomeFolder. main() stores the result with
 * SetAppDir, and AppDir returns it. WriteFileAtomic writes "<path>.tmp<pid>", renames it over the
 * target, then lets RemoveStaleTemporaries delete temporaries left by writers that died.
 */
#include "platform/AppPaths.h"

#include "platform/InputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace skyloom {
namespace {

// Adds '/' only when the text does not already end in one, so "a/b" and "a/b/" both give "a/b/".
std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

std::string g_appDir;

}  // namespace

std::string ResolveHomeDir(const std::string& explicitHome, const std::string& executableDir, std::string* problem) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string home;
  std::string named = explicitHome;
  // --home wins over $SKYLOOM_HOME. An empty variable counts as unset.
  if (named.empty())
    if (const char* env = std::getenv("SKYLOOM_HOME"); env && *env) named = env;
  if (!named.empty()) {
    // A folder the user named is used as it is: a mistyped name is reported, not created and half filled.
    if (!fs::exists(named, ec)) {
      if (problem) *problem = "The home folder '" + named + "' does not exist.";
      return {};
    }
    if (!fs::is_directory(named, ec)) {
      if (problem) *problem = "The home folder '" + named + "' is not a folder.";
      return {};
    }
    auto abs = fs::absolute(named, ec);
    // If absolute() fails, the name is kept as given and only gets a trailing '/'.
    return WithSlash(ec ? named : abs.lexically_normal().string());
  }
  // The executable's folder is used only when it holds data/ and this process may write into it.
  if (!executableDir.empty() && fs::is_directory(fs::path(executableDir) / "data", ec) &&
      access(executableDir.c_str(), W_OK) == 0) {
    home = executableDir;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    home = std::string(xdg) + "/skyloom";
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    home = std::string(h) + "/.local/share/skyloom";
  } else {
    home = "./skyloom-home";
  }
  fs::create_directories(home, ec);
  // Seeding is tried on every start, but it returns at once when data/ already exists.
  SeedHomeFolder(home, InstalledHomeDir(executableDir));
  auto abs = fs::absolute(home, ec);
  return WithSlash(ec ? home : abs.lexically_normal().string());
}

std::string InstalledHomeDir(const std::string& executableDir) {
  if (executableDir.empty()) return {};
  return (std::filesystem::path(executableDir) / ".." / "share" / "skyloom" / "home").lexically_normal().string();
}

bool SeedHomeFolder(const std::string& home, const std::string& source) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (source.empty() || !fs::is_directory(fs::path(source) / "data", ec)) return false;
  if (fs::exists(fs::path(home) / "data", ec)) return false;
  for (const char* part : {"map", "data"}) {  // data/ last: its presence marks a finished seed
    const fs::path from = fs::path(source) / part;
    const fs::path to = fs::path(home) / part;
    if (!fs::is_directory(from, ec) || fs::exists(to, ec)) continue;
    // The temporary name carries the process id, giving ".data.seed4242" for process 4242. It is
    // cleared first in case an earlier start with the same id left one behind.
    const fs::path temp = fs::path(home) / (std::string(".") + part + ".seed" + std::to_string(::getpid()));
    fs::remove_all(temp, ec);
    fs::copy(from, temp, fs::copy_options::recursive, ec);
    // The rename puts the whole copy in place in one step. On any failure the temporary is removed
    // and seeding stops, so data/ stays absent and a later start tries again.
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
      fs::remove_all(temp, ec);
      return false;
    }
  }
  // Reached only when data/ was copied, since a source without data/ or a home that already has it
  // returns earlier.
  return true;
}

const std::string& AppDir() { return g_appDir; }
void SetAppDir(const std::string& dir) { g_appDir = WithSlash(dir); }

// ReadInputFile returns its reason for failure as text. An empty reason means the file was read.
bool ReadFileBytes(const std::string& path, std::string& out) { return ReadInputFile(path, out).empty(); }

namespace {

// A writer killed between creating its temporary file and the rename leaves "<name>.tmp<pid>" behind; the next
// write of the same file removes those whose process is gone.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Writing "settings.ini" looks for names made of "settings.ini.tmp" followed by digits.
  const std::string prefix = target.filename().string() + ".tmp";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // At most nine digits, all decimal, so stol cannot overflow and names with any other suffix
    // are left alone.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // This process's own temporaries are stale once its rename has succeeded. Another process's
    // file is removed only when kill(pid, 0) reports ESRCH. A live writer, or one this process may
    // not signal, keeps its file.
    if (pid == ::getpid() || (::kill(pid, 0) == -1 && errno == ESRCH)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  // The temporary sits in the target's folder, so the rename replaces the file in one step on the
  // same file system.
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // A failed open, write or flush leaves the target untouched.
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  // Cleanup runs only after a successful rename.
  RemoveStaleTemporaries(fs::path(path));
  return true;
}

}  // namespace skyloom
