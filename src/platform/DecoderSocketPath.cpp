#include "platform/DecoderSocketPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace skyloom {

DecoderSocketPlace DecoderSocketPlaceFor(const char* overridePath, const char* runtimeDir, unsigned uid) {
  if (overridePath && *overridePath) return {overridePath, {}};
  if (runtimeDir && runtimeDir[0] == '/') {
    std::string dir = runtimeDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return {dir + (dir == "/" ? "" : "/") + kDecoderSocketName, {}};
  }
  // /tmp is shared: another user could have placed a folder or a socket of their own under this name, so the
  // folder is only trusted when it is ours and closed to others.
  const std::string folder = "/tmp/skyloom-" + std::to_string(uid);
  return {folder + "/" + kDecoderSocketName, folder};
}

DecoderSocketPlace DecoderSocketPlaceFromEnvironment() {
  return DecoderSocketPlaceFor(std::getenv("SKYLOOM_ACARS_SOCKET"), std::getenv("XDG_RUNTIME_DIR"),
                               static_cast<unsigned>(geteuid()));
}

std::string CheckPrivateFolder(const std::string& dir, bool create) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) return "'" + dir + "' cannot be read: " + std::strerror(errno);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "'" + dir + "' cannot be made: " + std::strerror(errno);
    if (lstat(dir.c_str(), &st) != 0) return "'" + dir + "' cannot be read: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "'" + dir + "' is not a folder";
  if (st.st_uid != geteuid()) return "'" + dir + "' belongs to another user";
  if ((st.st_mode & 0077) != 0) return "'" + dir + "' may be entered by other users";
  return {};
}

}  // namespace skyloom
