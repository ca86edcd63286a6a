/*
 * Unpacks an archive in two passes through libzip. The first checks every member's count, name,
 * uniqueness, file type and summed declared size without writing. The second writes each member to
 * the folder while counting the bytes actually read. A failure in the second pass removes every
 * file written so far, so `written` is either complete or empty.
 */
#include "platform/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

namespace skyloom {
namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRegularMember(zip_t* z, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
  // For Unix-made archives the upper 16 bits hold the file mode. A mode of 0 records no type and
  // counts as a plain file, while directories, links and device entries are refused.
  if (opsys != ZIP_OPSYS_UNIX) return true;  // other systems store no file type there
  const mode_t mode = static_cast<mode_t>(attributes >> 16);
  return mode == 0 || S_ISREG(mode);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  // With "/" outside the allowed set and a leading "." refused, no name can be "..", hidden or in
  // another folder.
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

ZipExtractResult ExtractZipSafely(const std::string& archivePath, const std::string& folder,
                                  const ZipExtractLimits& limits) {
  ZipExtractResult result;
  auto refuse = [&result](std::string why) {
    result.error = std::move(why);
    return result;
  };
  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> z(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!z) return refuse("not a zip archive (error " + std::to_string(err) + ")");
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  if (count < 0) return refuse("unreadable archive");
  if (count > limits.maxMembers) return refuse("too many members (" + std::to_string(count) + ")");

  // Every member is checked before anything is written.
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::int64_t declared = 0;
  const std::string own = FileNameOf(archivePath);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return refuse("unreadable member " + std::to_string(i));
    const std::string name = st.name;
    if (!IsPlainFileName(name)) return refuse("member name not allowed: '" + name + "'");
    // Refusing the archive's own name keeps an archive unpacked into its own folder from replacing
    // itself.
    if (name == own || !seen.insert(name).second) return refuse("member name repeated: '" + name + "'");
    if (!IsRegularMember(z.get(), static_cast<zip_uint64_t>(i)))
      return refuse("member is not a regular file: '" + name + "'");
    // Declared sizes allow an early refusal. The second pass caps again by bytes read, since the
    // declared sizes come from the archive itself.
    if (st.valid & ZIP_STAT_SIZE) declared += static_cast<std::int64_t>(st.size);
    if (declared > limits.maxTotalBytes) return refuse("members larger than the cap");
    names.push_back(name);
  }

  std::int64_t total = 0;
  auto fail = [&](std::string why) {
    for (const std::string& path : result.written) ::unlink(path.c_str());
    result.written.clear();
    return refuse(std::move(why));
  };
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + names[i];
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0));
    if (!in) return fail("cannot read member '" + names[i] + "'");
    ::unlink(path.c_str());  // a link of that name is removed, not followed
    // O_EXCL fails if anything of that name exists again after the unlink, and O_NOFOLLOW refuses
    // a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write '" + path + "': " + std::strerror(errno));
    result.written.push_back(path);
    char buf[64 * 1024];
    zip_int64_t n;
    bool ok = true;
    while ((n = zip_fread(in.get(), buf, sizeof buf)) > 0) {
      total += n;
      if (total > limits.maxTotalBytes) {
        ::close(fd);
        return fail("members larger than the cap");
      }
      // write may take only part of the chunk, so the rest is written again. A result of zero or
      // less ends the member as a write failure.
      for (zip_int64_t off = 0; off < n;) {
        const ssize_t w = ::write(fd, buf + off, static_cast<std::size_t>(n - off));
        if (w <= 0) {
          ok = false;
          break;
        }
        off += w;
      }
      if (!ok) break;
    }
    if (::close(fd) != 0) ok = false;
    if (n < 0) return fail("damaged member '" + names[i] + "'");
    if (!ok) return fail("cannot write '" + path + "'");
  }
  result.ok = true;
  return result;
}

}  // namespace skyloom
