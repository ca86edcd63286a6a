// Runs `skyloom-tool flights` on the sample file and on a blocked-list reply, and `flights` and
// `container decode` on damaged containers, as a user would.
#include <gtest/gtest.h>

#include "tests/platform/RunCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RecordBuilder.h"
#include "flightdata/ContainerFormat.h"
#include "flightdata/ContainerWriter.h"
#include "flightdata/ServerInterface.h"
#include "platform/Text.h"

using namespace skyloom;

namespace {

// Outcome of one tool run: the exit code, both output streams, and standard output split into
// rows.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::vector<std::string>> rows;  // lines split at tabs
};

// Standard error is sent to a temporary file named by the process id, read back whole and then
// removed. Standard output is split into lines and then into tab-separated cells.
ToolRun RunTool(const std::string& args) {
  const auto errPath = std::filesystem::temp_directory_path() / ("skyloom-tooltest-stderr-" + std::to_string(getpid()));
  const std::string cmd = std::string(SKYLOOM_BINARY_DIR) + "/skyloom-tool " + args + " 2>" + errPath.string();
  ToolRun run;
  const skyloom::test::CommandRun command = skyloom::test::RunCommand(cmd);
  run.exitCode = command.exitCode;
  run.out = command.out;
  std::ifstream errFile(errPath, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(errFile), {});
  std::filesystem::remove(errPath);
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) run.rows.push_back(Split(line, '\t'));
  return run;
}

// Written in binary mode so the tool reads the exact bytes; the file is left in the temporary
// directory.
std::string TempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("skyloom-tooltest-" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

const std::string kSample = std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt";

}  // namespace

// Row 0 holds the data time, row 1 the counts, row 2 the 26 column headers, and each following row
// one record, so 11 records give 3 + 11 rows.
TEST(FlightsTool, SampleFileRows) {
  const ToolRun run = RunTool("flights " + kSample);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.rows.size(), 3u + 11u);
  EXPECT_EQ(run.rows[0], (std::vector<std::string>{"DataTime", "2026-12-13 10:15:00"}));
  EXPECT_EQ(run.rows[1][0], "Total: 11    In-flight: 6    Landed: 1    Planned: 1");
  ASSERT_EQ(run.rows[2].size(), 26u);
  EXPECT_EQ(run.rows[2][0], "Index");
  EXPECT_EQ(run.rows[2][25], "TimeToArrival");
  const auto& baw = run.rows[3];
  ASSERT_EQ(baw.size(), 26u);
  EXPECT_EQ(baw[2], "BAW117");
  EXPECT_EQ(baw[9], "-40.123400");
  EXPECT_EQ(baw[15], "-");
  EXPECT_EQ(baw[22], "-1") << "no map window open";
  EXPECT_EQ(baw[24], "01:03");
  EXPECT_EQ(baw[25], "05:50");
  // The fifth record is blocked: column 2 reads "BLOCKED" and column 16 is empty.
  EXPECT_EQ(run.rows[3 + 4][2], "BLOCKED");
  EXPECT_EQ(run.rows[3 + 4][16], "");
  EXPECT_EQ(run.rows[3 + 5][10], "0.000000") << "-99.99 latitude";
  EXPECT_EQ(run.rows[3 + 5][23], "0");
  EXPECT_EQ(run.rows[3 + 6][11], "A321") << "planned record type from the short layout";
  EXPECT_EQ(run.rows.back()[1], "C") << "the '#' line before the trailer is gone";
}

// The blocked reply is encoded like a server reply: permitted identifiers end at ';' and record
// lines follow it. Permitting N77XY unblocks the fifth record. The extra N55 record becomes a
// twelfth flight, counted as in flight. With the map window open, column 22 shows the map index.
TEST(FlightsTool, MapOpenAndBlockedReply) {
  test::Record extra;
  extra.id = "N55";
  extra.registration = "N55";
  const std::string reply = TempFile("blocked", EncodeReply("N77XY,;" + extra.Line()));
  const ToolRun run = RunTool("flights --map-open --blocked " + reply + " " + kSample);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.rows.size(), 3u + 12u);
  EXPECT_EQ(run.rows[1][0], "Total: 12    In-flight: 7    Landed: 1    Planned: 1");
  EXPECT_EQ(run.rows[3 + 4][2], "N77XY");
  EXPECT_EQ(run.rows[3 + 4][22], "4");
  EXPECT_EQ(run.rows.back()[2], "N55");
  EXPECT_EQ(run.rows.back()[22], "6");
}

TEST(FlightsTool, UnreadableFileFails) {
  const ToolRun run = RunTool("flights /nonexistent/flights.txt");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty());
}

namespace {

// Reads the little-endian 32-bit value at byte offset at.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  return ReadLe32(reinterpret_cast<const std::uint8_t*>(b.data() + at));
}
// Stores v little-endian, lowest byte first, at offset at.
void PutLe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A container of four 2,000-byte blocks of the sample flight data and the offsets of its block headers.
struct Blocks {
  std::string text;
  std::string bytes;
  std::vector<std::size_t> offsets;
};

// The sample is doubled until it reaches 8000 bytes and then cut to exactly 8000, so 2000-byte
// blocks give four blocks. The first block header sits at 128, and each following one at the
// 32-bit value stored 12 bytes into the previous header.
Blocks FourBlocks() {
  Blocks b;
  std::ifstream in(kSample, std::ios::binary);
  b.text.assign(std::istreambuf_iterator<char>(in), {});
  while (b.text.size() < 8000) b.text += b.text;
  b.text.resize(8000);
  b.bytes = WriteContainer(b.text, {2, 2000, FlightDataPassword()});
  for (std::size_t pos = 128, i = 0; i < 4; ++i, pos = Le32(b.bytes, pos + 12)) b.offsets.push_back(pos);
  return b;
}

struct Damage {
  const char* name;
  std::string bytes;
  std::string decoded;                  // what `container decode` writes
  std::vector<std::string> named;       // what it names on standard error
};

// Three damages. bad_blocks flips one payload byte in blocks 1 and 3, so decode stops after block
// 0 (2000 bytes) yet names both blocks. cut_block_list ends the file 40 bytes into block 2's
// header. zero_next_offset clears block 1's next offset. Both of the last two keep blocks 0 and 1,
// i.e. 4000 bytes.
std::vector<Damage> Damages() {
  const Blocks b = FourBlocks();
  std::string badBlocks = b.bytes;
  badBlocks[b.offsets[1] + 16 + 3] ^= 0x21;
  badBlocks[b.offsets[3] + 16 + 3] ^= 0x21;
  std::string zeroNext = b.bytes;
  PutLe32(zeroNext, b.offsets[1] + 12, 0);
  return {
      {"bad_blocks", badBlocks, b.text.substr(0, 2000), {"block 1: ", "block 3: "}},
      {"cut_block_list", b.bytes.substr(0, b.offsets[2] + 40), b.text.substr(0, 4000),
       {"the block list is cut short after block 2 of 4"}},
      {"zero_next_offset", zeroNext, b.text.substr(0, 4000),
       {"the block list ends after block 2 of 4: its next-block offset does not lead forward"}},
  };
}

}  // namespace

// `flights` rejects every damaged file whole: exit 1, nothing on standard output, and a message on
// standard error. The intact container built the same way must load, so the failures come from the
// damage.
TEST(FlightsTool, DamagedContainerLoadsNothing) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    const ToolRun run = RunTool("flights " + TempFile(std::string("damaged-") + d.name, d.bytes));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << "no partial traffic printed";
    EXPECT_NE(run.err.find("is damaged, nothing loaded: "), std::string::npos) << run.err;
  }
  const ToolRun intact = RunTool("flights " + TempFile("intact", FourBlocks().bytes));
  EXPECT_EQ(intact.exitCode, 0) << intact.err;
}

// `container decode` exits 2 on damage, writes the bytes readable up to the first break and names
// each damage on standard error. An intact container exits 0, returns the exact text and mentions
// no damage.
TEST(ContainerTool, DecodeWritesWhatTheStreamReadsAndNamesEveryDamage) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    const ToolRun run = RunTool("container decode " + TempFile(std::string("decode-") + d.name, d.bytes));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, d.decoded);
    for (const std::string& text : d.named) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
  }
  const Blocks intact = FourBlocks();
  const ToolRun run = RunTool("container decode " + TempFile("decode-intact", intact.bytes));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, intact.text);
  EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
}
