// Reading and writing the comma-separated reference table text, and the table type's index look-ups.
#include <gtest/gtest.h>

#include <algorithm>

#include "refdata/Csv.h"
#include "refdata/MemTable.h"
#include "refdata/ReferenceFiles.h"

namespace skyloom {
namespace {

std::vector<CsvRecord> ReadAll(std::string_view text) {
  CsvReader reader(text);
  std::vector<CsvRecord> records;
  CsvRecord r;
  while (reader.Next(r)) records.push_back(r);
  return records;
}

using Fields = std::vector<std::string>;

// The same records read as views, copied out.
std::vector<CsvRecord> ReadAllViews(std::string_view text) {
  CsvReader reader(text);
  std::vector<CsvRecord> records;
  CsvRecord r;
  std::vector<std::string_view> views;
  while (reader.NextViews(r, views)) {
    CsvRecord copy;
    copy.fields.assign(views.begin(), views.end());
    copy.wellFormed = r.wellFormed;
    copy.line = r.line;
    records.push_back(copy);
  }
  return records;
}

TEST(CsvReaderTest, FieldsQuotesAndLineEnds) {
  struct Case {
    std::string text;
    std::vector<Fields> records;
    std::vector<bool> wellFormed;
  } cases[] = {
      {"a,b,c\r\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}, {true, true}},
      {"a,,\n", {{"a", "", ""}}, {true}},
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}, {true}},
      {"\"two\nlines\",z", {{"two\nlines", "z"}}, {true}},
      {"\n\r\na\n\n", {{"a"}}, {true}},
      {"a\rb,c", {{"a\rb", "c"}}, {true}},  // a lone CR is text
      {"\xEF\xBB\xBFh1,h2\n", {{"h1", "h2"}}, {true}},
      {"\"\"", {{""}}, {true}},
      {"\"ab\"cd,e\nf\n", {{"abcd", "e"}, {"f"}}, {false, true}},  // text after the closing quote
      {"ab\"c,d\n", {{"ab\"c", "d"}}, {false}},                   // a quote inside an unquoted field
      {"1,\"open\n2,ok\n", {{}, {"2", "ok"}}, {false, true}},      // a quote never closed costs one line
      {"1,\"open", {{}}, {false}},
      {"a,b\r", {{"a", "b"}}, {true}},                      // a CR at the very end ends the line
      {"x\r\r\ny\n,", {{"x\r"}, {"y"}, {"", ""}}, {true, true, true}},
  };
  for (const auto& c : cases) {
    const auto records = ReadAll(c.text);
    ASSERT_EQ(records.size(), c.records.size()) << c.text;
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].wellFormed, c.wellFormed[i]) << c.text << " record " << i;
      if (c.wellFormed[i]) {
        EXPECT_EQ(records[i].fields, c.records[i]) << c.text << " record " << i;
      }
    }
    // Views give the same records, lines and faults.
    const auto views = ReadAllViews(c.text);
    ASSERT_EQ(views.size(), records.size()) << c.text;
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i].wellFormed, records[i].wellFormed) << c.text << " record " << i;
      EXPECT_EQ(views[i].line, records[i].line) << c.text << " record " << i;
      EXPECT_EQ(views[i].fields, records[i].fields) << c.text << " record " << i;
    }
  }
  const auto lines = ReadAll("a\n\"b\nc\"\nd\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].line, 4);
}

TEST(CsvReaderTest, WrittenLinesReadBack) {
  const Fields fields = {"plain", "with, comma", "quote \"q\"", " blank", "", "line\nbreak"};
  const auto records = ReadAll(CsvLine(fields) + CsvLine({"x"}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fields, fields);
  EXPECT_EQ(CsvLine({"a", "b"}), "a,b\r\n");
}

TEST(ReferenceFilesTest, TableFromCsvSkipsBadRowsAndRoundTrips) {
  MemTable table(AirportFields());
  const int skipped = FillTableFromCsv(table,
                                       "lat,long,ident4,ident3,name,city,state,country,fac,extra\n"
                                       "51.5,-0.46,EGLL,LHR,Heathrow,London,,UK,APT,x\n"
                                       "50,8.5,EDDF,FRA,Frankfurt\n"
                                       "1e400,0,XXXX,,Huge,,,,APT,\n"
                                       ",,ZERO,,Blank Coordinates,,,,VOR,\n",
                                       "D004.dat");
  EXPECT_EQ(skipped, 2);
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Text(0, "IDENT4"), "EGLL");
  EXPECT_DOUBLE_EQ(table.Float(0, "LONG"), -0.46);
  EXPECT_DOUBLE_EQ(table.Float(1, "LAT"), 0.0);

  MemTable again(AirportFields());
  EXPECT_EQ(FillTableFromCsv(again, TableToCsv(table), "D004.dat"), 0);
  ASSERT_EQ(again.RowCount(), 2);
  for (int f = 0; f < table.FieldCount(); ++f) EXPECT_EQ(again.Text(0, f), table.Text(0, f));
}

TEST(ReferenceFilesTest, TextFilesAndRuleLines) {
  const auto lines = SplitTextLines("GERMANY\r\nUSA\nNEW ZEALAND\n");
  EXPECT_EQ(lines, (Fields{"GERMANY", "USA", "NEW ZEALAND"}));
  EXPECT_EQ(DaylightRuleLine(lines, "Germany"), "GERMANY");
  EXPECT_EQ(DaylightRuleLine(lines, "Zealand"), "NEW ZEALAND");
  EXPECT_EQ(DaylightRuleLine(lines, "France"), "");
  EXPECT_EQ(DaylightRuleLine(lines, " "), "");
  const auto fixture = ReadTextLines(std::string(SKYLOOM_SOURCE_DIR) + "/tests/refdata/fixtures/D007.dat");
  EXPECT_EQ(DaylightRuleLine(fixture, "United Kingdom"), "UNITED KINGDOM");
}

TEST(MemTableTest, IndexesFindFirstEqualKeyAndPrefixes) {
  MemTable t({{"CODE", FieldType::String, 0}, {"N", FieldType::Float, 0}});
  for (auto [code, n] : {std::pair{"B", "1"}, {"a", "2"}, {"B", "3"}, {"AB", "4"}, {"", "5"}}) {
    ASSERT_TRUE(t.AppendRow({code, n}));
  }
  EXPECT_FALSE(t.AppendRow({"C"}));
  EXPECT_FALSE(t.AppendRow({"C", "x"}));
  t.AddIndex("exact", "code");
  t.AddIndex("nocase", "CODE", true);
  t.RebuildIndexes();
  EXPECT_EQ(t.FindKey("exact", "B"), 0);  // equal keys: the earlier row
  EXPECT_EQ(t.FindKey("exact", "A"), std::nullopt);
  EXPECT_EQ(t.FindKey("NOCASE", "A"), 1);
  EXPECT_EQ(t.FindKey("exact", ""), 4);
  EXPECT_EQ(t.FindPrefix("nocase", "a"), 1);
  EXPECT_EQ(t.FindPrefix("nocase", "ab"), 3);
  EXPECT_EQ(t.FindPrefix("exact", "a"), 1);
  EXPECT_EQ(t.FindPrefix("exact", "c"), std::nullopt);
  EXPECT_EQ(t.RowsInOrder("nocase"), (std::vector<int>{4, 1, 3, 0, 2}));
  t.SetFilter([](const MemTable& m, int row) { return m.Float(row, "N") > 1; });
  EXPECT_EQ(t.FindKey("exact", "B"), 2);
  EXPECT_EQ(t.RowsInOrder("exact"), (std::vector<int>{4, 3, 2, 1}));  // byte order: capitals first
  EXPECT_THROW(t.FindKey("missing", "B"), std::out_of_range);
  const MemTable sorted = t.SortedCopy("CODE", true);
  EXPECT_EQ(sorted.Text(0, 0), "");
  EXPECT_EQ(sorted.Text(1, 0), "a");
  EXPECT_FALSE(sorted.Filtered());
}

// Index order is byte order of the whole key, equal keys in row order; keys that share their first eight
// bytes, differ only past them, hold zero bytes or are shorter than eight bytes all sort as plain texts do.
TEST(MemTableTest, IndexOrderMatchesTextOrder) {
  using namespace std::string_literals;
  const std::vector<std::string> keys = {
      "ABCDEFGHJ", "ABCDEFGH",  "ABCDEFGHI", ""s,         "A\0"s,      "A",        "ABCDEFGH\0"s, "abcdefghi",
      "ABCDEFGHI", "B",         "",          "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOA", "\xFF", "ZZ", "A\0B"s,
      "abcdefgha", "A",         "b"};
  MemTable t({{"K", FieldType::String, 0}});
  for (const auto& k : keys) ASSERT_TRUE(t.AppendRow(std::vector<std::string>{k}));
  t.AddIndex("exact", "K");
  t.AddIndex("nocase", "K", true);
  t.RebuildIndexes();
  for (const bool nocase : {false, true}) {
    std::vector<int> expected(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) expected[i] = static_cast<int>(i);
    auto key = [&](int r) {
      std::string k = keys[static_cast<std::size_t>(r)];
      if (nocase)
        for (char& c : k) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      return k;
    };
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return key(a) < key(b); });
    EXPECT_EQ(t.RowsInOrder(nocase ? "nocase" : "exact"), expected) << (nocase ? "case-insensitive" : "exact");
  }
  const MemTable sorted = t.SortedCopy("K");
  for (int r = 1; r < sorted.RowCount(); ++r) EXPECT_LE(sorted.Text(r - 1, 0), sorted.Text(r, 0));
}

}  // namespace
}  // namespace skyloom
