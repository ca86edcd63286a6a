#pragma once
// Files a user names (on a command line, as a source folder's content): read whole, with a plain reason when
// that cannot be done. A directory, a FIFO or a device is refused before it is opened for reading, so nothing
// blocks on it, and a file is capped in size as downloads are, so a huge one cannot exhaust memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace skyloom {

// The size cap of files read as input: the same as for a download.
inline constexpr std::int64_t kMaxInputFileBytes = std::int64_t{512} << 20;

// Reads the whole file into `out` and returns an empty text, or returns why it could not: "no such file",
// "is a directory", "permission denied", "is a FIFO, not a regular file", "is not a regular file",
// "is larger than 512 MiB" (the cap as given) or "read error". `out` is left empty on failure. Callers put the
// reason after the file's name: "cannot read 'x': is a directory".
std::string ReadInputFile(const std::string& path, std::string& out, std::int64_t maxBytes = kMaxInputFileBytes);

// A file's bytes read straight into memory that nothing wrote before (no zero fill, no copy through a buffer):
// for large files read often, such as map layers.
struct InputFileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view View() const { return {data.get(), size}; }
};
// The same as above into such bytes.
std::string ReadInputFile(const std::string& path, InputFileBytes& out, std::int64_t maxBytes = kMaxInputFileBytes);

// The same checks without reading, for files another library opens itself (vector data, databases): empty when
// the file is a regular one that can be opened and is within the cap, else the reason.
std::string InputFileProblem(const std::string& path, std::int64_t maxBytes = kMaxInputFileBytes);

// The reason texts of ReadInputFile for a cap, for messages about data that grows while read (a decompressed
// file).
std::string LargerThanText(std::int64_t maxBytes);

}  // namespace skyloom
