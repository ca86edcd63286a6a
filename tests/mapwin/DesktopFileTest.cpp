// The desktop file's records: written and read back, and what the reader makes of damaged input.
#include <gtest/gtest.h>

#include "mapwin/DesktopFile.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

DesktopRecord FullRecord(const std::string& file, DesktopWindowState state, DesktopGeometry g) {
  DesktopRecord r;
  r.mapFile = file;
  r.state = state;
  r.geometry = g;
  // The filter values are set by position and all differ from a default record, so the round trip
  // checks every field.
  r.filters = {"B7*", "51.5", "-0.4", true, false, true, true, false, true, false, 5000, 39000, 250};
  return r;
}

// Every line, the last one included, ends in CR LF, as FormatDesktop writes it.
std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A valid 19-line record. The tests rely on these indexes: 1 state, 2 to 5 geometry, 9
// altitudeDown, 10 rangeDown, 13 fleetWatch, 16 baseFeet, 17 topFeet (45000), 18 radiusNm.
std::vector<std::string> RecordLines(const std::string& file) {
  return {file, "0", "10", "20", "640", "480", "A3*", "", "", "-1", "0", "0", "0", "-1", "-1", "-1", "0", "45000", "0"};
}

TEST(DesktopFile, RecordsGoOutAndComeBackTheSame) {
  const std::vector<DesktopRecord> records = {
      FullRecord("/home/u/map/Default.ml3", DesktopWindowState::Maximised, {0, 0, 1024, 700}),
      FullRecord("/home/u/map/My Europe.ml3", DesktopWindowState::Normal, {-20, 35, 500, 300})};
  const std::string text = FormatDesktop(records);
  const DesktopContents back = ParseDesktop(text);
  EXPECT_FALSE(back.damaged);
  EXPECT_EQ(back.records, records);
  // The fixed layout: 19 lines per record, CR LF, switches as -1 and 0.
  const std::vector<std::string> lines = Split(text, '\n');
  // Splitting on '\n' leaves an empty piece after the final line end, so two records give 2 × 19 +
  // 1 = 39 pieces. Maximised is written as 2.
  ASSERT_EQ(lines.size(), 2 * 19 + 1u);
  EXPECT_EQ(lines[0], "/home/u/map/Default.ml3\r");
  EXPECT_EQ(lines[1], "2\r");
  EXPECT_EQ(lines[4], "1024\r");
  EXPECT_EQ(lines[6], "B7*\r");
  EXPECT_EQ(lines[9], "-1\r");
  EXPECT_EQ(lines[10], "0\r");
  EXPECT_EQ(lines[18], "250\r");
  EXPECT_EQ(lines[19], "/home/u/map/My Europe.ml3\r");
  EXPECT_EQ(lines[21], "-20\r");
}

TEST(DesktopFile, ReadsWhatOtherWritersLeave) {
  // LF only, no line end after the last line, blank trailing lines, any non-zero switch is on.
  std::vector<std::string> lines = RecordLines("/m/a.ml3");
  // "1" is neither -1 nor 0 and still reads as on.
  lines[9] = "1";
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  DesktopContents c = ParseDesktop(text);
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_FALSE(c.damaged);
  EXPECT_EQ(c.records[0].filters.altitudeDown, true);
  EXPECT_EQ(c.records[0].filters.topFeet, 45000);
  // A blank line and a line of spaces after the last record neither add a record nor count as
  // damage.
  c = ParseDesktop(Join(lines) + "\r\n  \r\n");
  EXPECT_EQ(c.records.size(), 1u);
  EXPECT_FALSE(c.damaged);
  EXPECT_TRUE(ParseDesktop("").records.empty());
  EXPECT_FALSE(ParseDesktop("").damaged);
}

TEST(DesktopFile, DamagedFieldsAreLeftOutAndTheRestStands) {
  struct Case {
    int line;
    std::string value;
    std::function<bool(const DesktopRecord&)> leftOut;
  };
  const Case cases[] = {
      {1, "7", [](const DesktopRecord& r) { return !r.state; }},
      {1, "max", [](const DesktopRecord& r) { return !r.state; }},
      {3, "twenty", [](const DesktopRecord& r) { return !r.geometry; }},
      {4, "0", [](const DesktopRecord& r) { return !r.geometry; }},
      {5, "99999999", [](const DesktopRecord& r) { return !r.geometry; }},
      {6, std::string("B7\x01", 3), [](const DesktopRecord& r) { return !r.filters.aircraftText; }},
      {10, "yes", [](const DesktopRecord& r) { return !r.filters.rangeDown; }},
      {13, "", [](const DesktopRecord& r) { return !r.filters.fleetWatch; }},
      {16, "1e3", [](const DesktopRecord& r) { return !r.filters.baseFeet; }},
      {18, "99999999999", [](const DesktopRecord& r) { return !r.filters.radiusNm; }},
      {0, std::string("/m/a\0.ml3", 9), [](const DesktopRecord& r) { return r.mapFile.empty(); }},
  };
  // Each case breaks one line of an otherwise valid record. The record is still read, the broken
  // field is left unset and damaged is set, for example a state of 7, a zero width, a control
  // character in text, "1e3" as a number, or a NUL in the path.
  for (const Case& c : cases) {
    std::vector<std::string> lines = RecordLines("/m/a.ml3");
    lines[static_cast<std::size_t>(c.line)] = c.value;
    const DesktopContents got = ParseDesktop(Join(lines));
    ASSERT_EQ(got.records.size(), 1u) << c.line;
    EXPECT_TRUE(got.damaged) << c.line;
    EXPECT_TRUE(c.leftOut(got.records[0])) << c.line;
    // One bad field takes nothing else with it.
    if (c.line != 0) EXPECT_EQ(got.records[0].mapFile, "/m/a.ml3");
    if (c.line != 17) EXPECT_EQ(got.records[0].filters.topFeet, 45000) << c.line;
  }
}

TEST(DesktopFile, OnlyCompleteRecordsAndOnlyAFewAreRead) {
  std::vector<std::string> lines = RecordLines("/m/a.ml3");
  const std::vector<std::string> second = RecordLines("/m/b.ml3");
  // The second record has 18 lines, so it is dropped and damage is reported, while the first
  // record stands.
  lines.insert(lines.end(), second.begin(), second.end() - 1);  // the second record lacks its last line
  DesktopContents c = ParseDesktop(Join(lines));
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_EQ(c.records[0].mapFile, "/m/a.ml3");
  EXPECT_TRUE(c.damaged);

  std::vector<std::string> many;
  for (int i = 0; i < kDesktopMaxRecords + 3; ++i) {
    const auto r = RecordLines("/m/" + std::to_string(i) + ".ml3");
    many.insert(many.end(), r.begin(), r.end());
  }
  c = ParseDesktop(Join(many));
  // Records beyond kDesktopMaxRecords are not read, and the cut counts as damage.
  EXPECT_EQ(c.records.size(), static_cast<std::size_t>(kDesktopMaxRecords));
  EXPECT_TRUE(c.damaged);

  // One byte over kDesktopMaxBytes makes the reader give up before reading any record.
  c = ParseDesktop(std::string(kDesktopMaxBytes + 1, 'x'));
  EXPECT_TRUE(c.records.empty());
  EXPECT_TRUE(c.damaged);
}

TEST(DesktopFile, WhatARecordLackedIsWrittenSoThatItReadsBackAsMissing) {
  DesktopRecord r;
  r.mapFile = "/m/a.ml3";
  const DesktopContents c = ParseDesktop(FormatDesktop({r}));
  ASSERT_EQ(c.records.size(), 1u);
  EXPECT_FALSE(c.damaged);
  // A record without geometry is written in a form that reads back as absent, not as a zero
  // rectangle, and without setting damaged.
  EXPECT_FALSE(c.records[0].geometry.has_value());
  EXPECT_EQ(c.records[0].state, DesktopWindowState::Normal);
  // One zero among numbers is still a bad size.
  std::vector<std::string> lines = RecordLines("/m/a.ml3");
  // This leaves x, y and width at 0 with height 480. That is not the all-missing form, so the zero
  // width counts as damage.
  lines[2] = lines[3] = lines[4] = "0";
  EXPECT_TRUE(ParseDesktop(Join(lines)).damaged);
}

TEST(DesktopFile, LineBreaksInsideTextsCannotShiftTheRecord) {
  DesktopRecord r = FullRecord("/m/a\r\nb.ml3", DesktopWindowState::Normal, {1, 2, 3, 4});
  r.filters.aircraftText = "B7\n47";
  const DesktopContents c = ParseDesktop(FormatDesktop({r, r}));
  ASSERT_EQ(c.records.size(), 2u);
  EXPECT_FALSE(c.damaged);
  // "\r\n" inside the path comes back as two spaces and "\n" in the text as one, so both records
  // keep 19 lines and the second parses cleanly.
  EXPECT_EQ(c.records[1].mapFile, "/m/a  b.ml3");
  EXPECT_EQ(c.records[1].filters.aircraftText, "B7 47");
  EXPECT_EQ(c.records[1].geometry, (DesktopGeometry{1, 2, 3, 4}));
}

}  // namespace
}  // namespace skyloom
