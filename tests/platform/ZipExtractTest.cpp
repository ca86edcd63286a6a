// Unpacking downloaded archives: what is written for a good archive, and that a bad one writes nothing at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ZipExtract.h"

namespace skyloom {
namespace {

struct Member {
  std::string name;
  std::string bytes;
  mode_t unixMode = 0;  // 0: as libzip writes it
};

// A name ending in '/' is written as a directory entry; any other name gets its bytes as file
// data.
void WriteZip(const std::string& path, const std::vector<Member>& members) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const Member& m : members) {
    zip_int64_t i;
    if (!m.name.empty() && m.name.back() == '/') {
      i = zip_dir_add(z, m.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // With freep 0 libzip neither copies nor frees the buffer and reads it at zip_close, so the
      // members must outlive that call, as the caller's vector does.
      zip_source_t* src = zip_source_buffer(z, m.bytes.data(), m.bytes.size(), 0);
      i = zip_file_add(z, m.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    // A failed ASSERT here returns only from WriteZip, not from the calling test.
    ASSERT_GE(i, 0) << m.name;
    // The mode goes into the upper 16 bits of the external attributes, so S_IFLNK | 0777 is stored
    // shifted left by 16.
    if (m.unixMode) zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, m.unixMode << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// libzip writes no archive with a name twice; the names are patched in place afterwards (headers and central
// directory alike), which leaves the archive otherwise intact.
void RenameInZip(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes;
  {
    std::ifstream f(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  // Every occurrence is replaced, in local and central headers alike. The stored lengths stay
  // valid only because "from" and "to" are the same length, as with "a.shq" to "a.shp".
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
    bytes.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sorted, so comparisons do not depend on directory iteration order.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ZipExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tmp.path().toStdString();
    out = root + "/Temp";
    std::filesystem::create_directory(out);
    // The archive sits inside the output folder, so a refused extraction must leave exactly this
    // one file there.
    archive = out + "/202612131400.anzNXR";
  }
  QTemporaryDir tmp;
  std::string root, out, archive;
};

TEST_F(ZipExtractTest, PlainMembersAreUnpackedIntoTheFolder) {
  WriteZip(archive, {{"202612131400.shp", "shape"}, {"202612131400.dbf", std::string(1000, 'x')}});
  const ZipExtractResult r = ExtractZipSafely(archive, out);
  ASSERT_TRUE(r.ok) << r.error;
  // Written paths are listed in member order, each joined to the output folder.
  EXPECT_EQ(r.written, (std::vector<std::string>{out + "/202612131400.shp", out + "/202612131400.dbf"}));
  std::ifstream f(out + "/202612131400.shp");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "shape");
}

TEST_F(ZipExtractTest, AnyUnsafeMemberRefusesTheWholeArchive) {
  const Member good{"a.shp", "ok"};
  struct Case {
    const char* what;
    std::vector<Member> members;
    // Each case puts a good member first, so a refusal must also undo or skip that member. The
    // last two cases test the limits: 3 members against a limit of 2, and a 5000-byte member
    // against a 4096-byte cap.
    ZipExtractLimits limits;
  } cases[] = {
      {"parent folder", {good, {"../evil.shp", "x"}}, {}},
      {"absolute path", {good, {"/tmp/evil.shp", "x"}}, {}},
      {"sub folder", {good, {"sub/evil.shp", "x"}}, {}},
      {"backslash", {good, {"..\\evil.shp", "x"}}, {}},
      {"hidden name", {good, {".evil", "x"}}, {}},
      {"directory entry", {good, {"d/", ""}}, {}},
      {"symbolic link", {good, {"link.shp", "/etc/passwd", S_IFLNK | 0777}}, {}},
      {"device", {good, {"dev.shp", "", S_IFCHR | 0644}}, {}},
      {"name repeated", {good, {"a.shq", "again"}}, {}},
      {"the archive's own name", {good, {"202612131400.anzNXR", "x"}}, {}},
      {"too many members", {good, {"b", "x"}, {"c", "x"}}, {std::int64_t{1} << 20, 2}},
      {"larger than the cap", {good, {"b", std::string(5000, 'y')}}, {4096, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recreates the folder each round so files from an earlier case cannot hide a write.
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    WriteZip(archive, c.members);
    // Runs for every case, but only the "name repeated" case holds "a.shq", which turns it into a
    // second "a.shp".
    RenameInZip(archive, "a.shq", "a.shp");
    const ZipExtractResult r = ExtractZipSafely(archive, out, c.limits);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{"202612131400.anzNXR"});
    // Nothing may land beside the output folder either, as "../evil.shp" would.
    EXPECT_EQ(FilesIn(root), std::vector<std::string>{"Temp"});
  }
}

// A link already in the folder under a member's name points to a file outside it. Extraction must
// replace the link with a plain file and leave the linked file's content as it was.
TEST_F(ZipExtractTest, ALinkInTheFolderIsReplacedNotFollowed) {
  const std::string victim = root + "/victim";
  { std::ofstream(victim) << "keep"; }
  std::filesystem::create_symlink(victim, out + "/a.shp");
  WriteZip(archive, {{"a.shp", "new"}});
  ASSERT_TRUE(ExtractZipSafely(archive, out).ok);
  std::ifstream f(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(out + "/a.shp"));
}

TEST_F(ZipExtractTest, NotAZipIsRefused) {
  { std::ofstream(archive) << "<html>not found</html>"; }
  const ZipExtractResult r = ExtractZipSafely(archive, out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"202612131400.anzNXR"});
}

TEST(PlainFileName, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"202612131400.anzNXR", true}, {"a-b_c.D", true}, {"", false}, {".x", false}, {"a/b", false},
      {"a b", false}, {"a?b", false}, {"\xc3\xa9", false},
  };
  // Letters, digits, '-', '_' and '.' pass, while an empty name, a leading dot, '/', a space and
  // '?' fail.
  for (const auto& [name, ok] : cases) EXPECT_EQ(IsPlainFileName(name), ok) << name;
  // 100 characters is the longest name accepted; 101 is refused.
  EXPECT_TRUE(IsPlainFileName(std::string(100, 'a')));
  EXPECT_FALSE(IsPlainFileName(std::string(101, 'a')));
}

}  // namespace
}  // namespace skyloom
