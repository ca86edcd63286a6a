// Runs `skyloom-tool shapefile import` and `dbf dump` on small files, as the checks outside the suite do.
#include "GlobeObjectsTestSupport.h"
#include "ShapefileTestSupport.h"

#include "tests/platform/RunCommand.h"

#include "platform/Text.h"

#include <QTemporaryDir>

#include <sstream>

namespace skyloom::objtest {
namespace {

using shptest::ShpBuilder;

// The outcome of one tool run: the exit code and the standard output, with each line split at tabs
// into one row; exitCode stays -1 only if never set from a run.
struct ToolRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> rows;
};

// Runs the built tool with the given arguments and drops standard error, so the rows hold only
// what the tool prints to standard output.
ToolRun RunTool(const std::string& args) {
  const test::CommandRun command =
      test::RunCommand(std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>/dev/null");
  ToolRun run{command.exitCode, {}};
  std::istringstream in(command.out);
  for (std::string line; std::getline(in, line);) run.rows.push_back(Split(line, '\t'));
  return run;
}

using Rows = std::vector<std::vector<std::string>>;

// Each test gets its own temporary directory, removed with the fixture, so files written through
// Path never meet those of another test.
class ShapefileToolTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGui(); }
  std::string Path(const std::string& name) { return tmp.path().toStdString() + "/" + name; }
  QTemporaryDir tmp;
};

TEST_F(ShapefileToolTest, ImportPrintsProgressAndSavesTheLayer) {
  // Three records (a point, a null shape, and a type 5 shape whose two parts start at points 0 and
  // 2) beside a table named with an upper-case .DBF extension, which the tool still finds, since
  // the titles below come from it.
  shptest::WriteFile(Path("w.shp"), ShpBuilder().Point(1, 1).Null().Parts(5, {0, 2}, {{0, 0}, {1, 1}, {2, 2}}).Bytes());
  shptest::WriteFile(Path("w.DBF"), shptest::TitleTable(3));
  const ToolRun run = RunTool("shapefile import " + Path("w.shp") + " -o " + Path("out.dat"));
  EXPECT_EQ(run.exitCode, 0);
  // The null record is counted too: three objects are reported and saved, and the third gets the
  // third title.
  EXPECT_EQ(run.rows, (Rows{{"progress", "0", "Imported 0 objects"},
                            {"progress", "0", "Imported 3 objects"},
                            {"progress", "2", "SHP Import Finished"}}));
  TDuded3 globe;
  TGlobeLayer* layer = globe.AddLayer();
  layer->SetFilename(Path("out.dat"));
  ASSERT_EQ(layer->ObjectCount(), 3);
  EXPECT_EQ(layer->GetObject(2)->Title(), "t3");
  EXPECT_EQ(layer->GetObject(2)->FeatureID, -3);
}

TEST_F(ShapefileToolTest, ExitCodesTellAnEarlyEndFromAnError) {
  // A refused record: exit 3, the layer read so far is saved.
  std::string bad = ShpBuilder().Point(1, 1).Point(2, 2).Bytes();
  // Offset 100 skips the file header, 28 the first record (8 bytes of record header, 4 of type, 16
  // of coordinates) and 12 the second record's header and type; byte 7 of the little-endian X is
  // its sign and exponent byte.
  bad[100 + 28 + 12 + 7] = 0x7F;  // the second point's X becomes a huge number
  shptest::WriteFile(Path("bad.shp"), bad);
  ToolRun run = RunTool("shapefile import " + Path("bad.shp") + " -o " + Path("bad.dat"));
  EXPECT_EQ(run.exitCode, 3);
  ASSERT_GE(run.rows.size(), 2u) << "no output from the tool";
  // No table lies beside bad.shp, so the first row names the path without its extension plus
  // ".DBF".
  EXPECT_EQ(run.rows.front(), (std::vector<std::string>{"message", Path("bad") + ".DBF file not found."}));
  // The refusal is the second-to-last row and names record 2, the first one that fails.
  EXPECT_EQ(run.rows[run.rows.size() - 2], (std::vector<std::string>{"progress", "-1", "Invalid record 2 in SHP file"}));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("bad.dat"))));

  // A bad header: exit 3, no layer, nothing saved.
  shptest::WriteFile(Path("hdr.shp"), ShpBuilder().Point(1, 1).Bytes(1234));
  // The header was written with file code 1234 in place of 9994.
  run = RunTool("shapefile import " + Path("hdr.shp") + " -o " + Path("hdr.dat"));
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("hdr.dat"))));

  // A damaged attribute table or a missing file: exit 1.
  std::string dbf = shptest::TitleTable(1);
  // Bytes 8 and 9 hold the table's header length, little-endian: 10 is less than the 32-byte fixed
  // header.
  dbf[8] = 10;  // header length below the fixed part
  dbf[9] = 0;
  shptest::WriteFile(Path("d.shp"), ShpBuilder().Point(1, 1).Bytes());
  shptest::WriteFile(Path("d.dbf"), dbf);
  EXPECT_EQ(RunTool("shapefile import " + Path("d.shp") + " -o " + Path("d.dat")).exitCode, 1);
  // No none.shp is ever written, so this is the missing-file case.
  EXPECT_EQ(RunTool("shapefile import " + Path("none.shp") + " -o " + Path("n.dat")).exitCode, 1);
}

TEST_F(ShapefileToolTest, DbfDumpListsFieldsAndLiveRecords) {
  // Record length 1 + 5 + 3 = 9 and header 32 + 2 × 32 + 1 = 97; the field offsets 1 and 6 count
  // the deletion-flag byte. The "*DEL*" row is flagged deleted, so only records 1 and 3 are
  // listed, keeping their numbers; " 45" prints without its padding, and "cd e" keeps its inner
  // space.
  shptest::WriteFile(Path("t.dbf"), shptest::DbfBytes({{"NAME", 5}, {"VALUE", 3}},
                                                       {{"ab", " 45"}, {"*DEL*x", "1"}, {"cd e", "7"}}));
  const ToolRun run = RunTool("dbf dump " + Path("t.dbf"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.rows, (Rows{{"version 0x03 records 3 header 97 length 9 fields 2"},
                            {"field", "0", "NAME", "1", "5"},
                            {"field", "1", "VALUE", "6", "3"},
                            {"record", "1", "ab", "45"},
                            {"record", "3", "cd e", "7"}}));
}

}  // namespace
}  // namespace skyloom::objtest
