// Where the decoder link's socket lives, and the check of the shared /tmp fallback folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/DecoderSocketPath.h"

namespace skyloom {
namespace {

TEST(DecoderSocketPath, OverrideThenRuntimeFolderThenPrivateTmpFolder) {
  struct Case {
    const char* overridePath;
    const char* runtimeDir;
    std::string path, privateFolder;
  } cases[] = {
      {"/home/u/acars.sock", "/run/user/1000", "/home/u/acars.sock", ""},
      {"", "/run/user/1000", "/run/user/1000/skyloom-acars", ""},
      {nullptr, "/run/user/1000/", "/run/user/1000/skyloom-acars", ""},
      {nullptr, "/", "/skyloom-acars", ""},
      // A relative runtime folder is no runtime folder; the fallback is the user's own folder in /tmp.
      {nullptr, "run/user", "/tmp/skyloom-1000/skyloom-acars", "/tmp/skyloom-1000"},
      {nullptr, "", "/tmp/skyloom-1000/skyloom-acars", "/tmp/skyloom-1000"},
      {nullptr, nullptr, "/tmp/skyloom-1000/skyloom-acars", "/tmp/skyloom-1000"},
  };
  for (const Case& c : cases) {
    const DecoderSocketPlace place = DecoderSocketPlaceFor(c.overridePath, c.runtimeDir, 1000);
    EXPECT_EQ(place.path, c.path) << (c.overridePath ? c.overridePath : "-") << " " << (c.runtimeDir ? c.runtimeDir : "-");
    EXPECT_EQ(place.privateFolder, c.privateFolder) << c.path;
  }
}

TEST(DecoderSocketPath, PrivateFolderIsMadeClosedAndOthersAreRefused) {
  namespace fs = std::filesystem;
  QTemporaryDir temp;
  const std::string base = temp.path().toStdString();

  const std::string made = base + "/made";
  EXPECT_EQ(CheckPrivateFolder(made, false).empty(), false) << "a missing folder is not made without create";
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(CheckPrivateFolder(made, true), "");
  struct stat st {};
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(CheckPrivateFolder(made, false), "");

  const std::string open = base + "/open";
  fs::create_directory(open);
  chmod(open.c_str(), 0755);
  EXPECT_NE(CheckPrivateFolder(open, true).find("may be entered by other users"), std::string::npos);

  // A link to a private folder is not the folder: whoever made the link chose where it points.
  const std::string link = base + "/link";
  fs::create_directory_symlink(made, link);
  EXPECT_NE(CheckPrivateFolder(link, true).find("is not a folder"), std::string::npos);

  const std::string file = base + "/file";
  std::ofstream(file) << "x";
  EXPECT_NE(CheckPrivateFolder(file, true).find("is not a folder"), std::string::npos);

  // Only root can give a folder away; elsewhere the owner check is left to the sockets' peer check.
  if (geteuid() == 0) {
    const std::string theirs = base + "/theirs";
    fs::create_directory(theirs);
    chmod(theirs.c_str(), 0700);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_NE(CheckPrivateFolder(theirs, true).find("belongs to another user"), std::string::npos);
  }
}

}  // namespace
}  // namespace skyloom
