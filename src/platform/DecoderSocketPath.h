#pragma once
// Where the decoder link's local socket lives: SKYLOOM_ACARS_SOCKET names it outright; else "skyloom-acars" in
// the user's runtime folder ($XDG_RUNTIME_DIR), else in "/tmp/skyloom-<uid>", a folder only its owner may enter.
// The client and the decoder simulator both take the place from here.
#include <string>

namespace skyloom {

inline constexpr const char* kDecoderSocketName = "skyloom-acars";

struct DecoderSocketPlace {
  std::string path;
  // The folder that must be private to the user (the shared /tmp fallback); empty when the place needs no check.
  std::string privateFolder;
};

// The rule itself; an empty or unset value counts as absent, and a runtime folder must be an absolute path.
DecoderSocketPlace DecoderSocketPlaceFor(const char* overridePath, const char* runtimeDir, unsigned uid);
// The rule applied to this process's environment and user.
DecoderSocketPlace DecoderSocketPlaceFromEnvironment();

// Checks that `dir` is a directory of its own (no symbolic link), owned by this process's user, that no one else
// may enter (mode 0700); with `create`, a missing folder is made so. Returns the problem, or empty when private.
std::string CheckPrivateFolder(const std::string& dir, bool create);

}  // namespace skyloom
