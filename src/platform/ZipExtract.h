#pragma once
// Unpacking of downloaded zip archives into one folder, refusing anything that could write elsewhere or
// exhaust the disk: the whole archive is checked before a byte is written, and nothing is unpacked unless every
// member is a regular file with a plain name. Written members are removed again when unpacking fails halfway.
#include <cstdint>
#include <string>
#include <vector>

namespace skyloom {

struct ZipExtractLimits {
  std::int64_t maxTotalBytes = std::int64_t{64} << 20;
  int maxMembers = 16;
};

struct ZipExtractResult {
  bool ok = false;
  // Why the archive was refused or unpacking failed (empty when ok).
  std::string error;
  // Full paths of the members written (all of them when ok, none otherwise).
  std::vector<std::string> written;
};

// A plain file name: 1 to 100 of [A-Za-z0-9._-], not starting with ".". Archive and member names must be one.
bool IsPlainFileName(const std::string& name);

// Unpacks every member of `archivePath` into `folder` (which must exist). A member must be a regular file (no
// directory, no link, no special file) with a plain name that no earlier member used and that is not the
// archive's own name; the member count and the total unpacked size (counted as read, not as declared) are
// capped. Existing files of the same names are replaced; links in the folder are never followed.
ZipExtractResult ExtractZipSafely(const std::string& archivePath, const std::string& folder,
                                  const ZipExtractLimits& limits = {});

}  // namespace skyloom
