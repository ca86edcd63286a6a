/*
 * Builds a zip archive inside a growable libzip memory buffer that serves as the archive's source.
 * Each member is added by reference to its string, deflated at level 6 and stamped with one shared
 * time. After zip_close, the written bytes are read back out of the same buffer. Each error path
 * frees whichever libzip objects exist at that point and then throws.
 */
#include "server/ZipArchive.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace skyloom::server {

std::string BuildZipArchive(const std::vector<std::pair<std::string, std::string>>& members, UtcSeconds modified) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw std::runtime_error("zip: cannot create buffer");
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!za) {
    zip_source_free(buffer);
    zip_error_fini(&error);
    throw std::runtime_error("zip: cannot open archive");
  }
  // The extra reference keeps the buffer alive after zip_close releases the archive's own
  // reference, so the result can still be read; both fail and the normal end drop it.
  zip_source_keep(buffer);
  auto fail = [&](const char* what) {
    zip_discard(za);
    zip_source_free(buffer);
    zip_error_fini(&error);
    throw std::runtime_error(what);
  };
  for (const auto& [name, bytes] : members) {
    // The member's bytes are not copied, so they must stay unchanged until zip_close.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src) fail("zip: cannot add member");
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier member.
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    if (idx < 0) {
      zip_source_free(src);
      fail("zip: cannot add member");
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 6);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(idx), static_cast<time_t>(modified), 0);
  }
  if (zip_close(za) < 0) fail("zip: cannot write archive");

  std::string out;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    out.resize(static_cast<std::size_t>(st.size));
    zip_int64_t n = zip_source_read(buffer, out.data(), st.size);
    // A failed read leaves out empty, and the check below turns that into an exception.
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  if (out.empty()) throw std::runtime_error("zip: empty archive");
  return out;
}

}  // namespace skyloom::server
