// Reading and writing the comma-separated reference table text, and the table type's index look-ups.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "platform/Text.h"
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

// The view reader walks lines in blocks of 16 bytes; whatever falls at or across a block's edge (line ends,
// commas, quotes, CRs, a text ending mid-block) it must read as the general reader does.
TEST(CsvReaderTest, ViewsMatchTheGeneralReaderAcrossBlockEdges) {
  std::mt19937 rng(7);
  const std::string alphabet = "abcdefgh,,,\"\r\n ";
  std::uniform_int_distribution<std::size_t> length(0, 70), pick(0, alphabet.size() - 1), rare(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t n = length(rng);
    // Mostly plain text, so that long unquoted lines come up often.
    for (std::size_t i = 0; i < n; ++i) text += rare(rng) < 30 ? static_cast<char>('a' + i % 7) : alphabet[pick(rng)];
    const auto records = ReadAll(text);
    const auto views = ReadAllViews(text);
    ASSERT_EQ(views.size(), records.size()) << text;
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i].wellFormed, records[i].wellFormed) << text << " record " << i;
      EXPECT_EQ(views[i].line, records[i].line) << text << " record " << i;
      EXPECT_EQ(views[i].fields, records[i].fields) << text << " record " << i;
    }
  }
  // A line of exactly 16 and of 17 bytes, commas on the block's last and first byte.
  const auto views = ReadAllViews("abcdefghijklmno\nabcdefghijklmno,p,\nx");
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].fields, (Fields{"abcdefghijklmno"}));
  EXPECT_EQ(views[1].fields, (Fields{"abcdefghijklmno", "p", ""}));
  EXPECT_EQ(views[2].fields, (Fields{"x"}));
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

// A number field takes exactly what the general decimal parser takes, to the last bit, whatever short cut the
// table uses for the common forms.
TEST(MemTableTest, NumberFieldsReadAsTheDecimalParserDoes) {
  const std::vector<std::string> texts = {
      "51.477500", "-0.461389", "0.1", "-0", "-0.000000", "007.25", "179.999999", "-179.999999", "0.000000001",
      "123456789012345", "1234567890123456", "12345678901234567890", "9007199254740993", "0.30000000000000004",
      "1e3", "1E-2", "+5", "++5", "5.", ".5", "-", ".", "1.2.3", "1-2", " 3.5 ", "3 5", "abc", "0x10", "inf",
      "1e400", "-.5", "33.284605", "69.807340", "-9.428000", "160.054993"};
  for (const auto& text : texts) {
    MemTable t({{"N", FieldType::Float, 0}});
    const auto expected = ParseDecimal(Trim(text));
    ASSERT_EQ(t.AppendRow({std::string_view(text)}), expected.has_value()) << text;
    if (!expected) continue;
    const double got = t.Float(0, 0);
    EXPECT_EQ(got, *expected) << text;
    EXPECT_EQ(std::signbit(got), std::signbit(*expected)) << text;
  }
}

// The tables read from a file keep the file's bytes and refer to their values there; what they hold must not
// differ from a table that copied every value, also for quoted values, values cut to their field's size,
// bad lines, rows appended afterwards and copies of the table.
TEST(ReferenceFilesTest, TableKeepingItsFileHoldsWhatACopyingTableHolds) {
  const std::string csv =
      "IDENT4,IDENT3,NAME,CITY,STATE,COUNTRY,FAC,LAT,LONG\r\n"
      "EGLL,LHR,Heathrow,London,,United Kingdom,APT,51.4775,-0.461389\r\n"
      "KJFK,JFK,\"Kennedy, John F.\",\"New \"\"York\"\"\",NY,USA,APT,40.639751,-73.778925\r\n"
      "ABCDE,ABCD,A name much longer than fifty characters and cut at its field size,City,,X,APTX,1,2\r\n"
      "EDDF,FRA,Frankfurt,Frankfurt,,Germany,APT,50.033333,8.570556\r\n"
      "SHRT,,Short,\r\n"
      ",,\"Quoted \"\"only\"\"\",Zurich,,,VOR,,\r\n"
      "BAD,,\"never closed,,,,,,,\r\n";
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/D004.dat";
  std::ofstream(path, std::ios::binary) << csv;

  MemTable kept(AirportFields()), copied(AirportFields());
  const int keptSkipped = LoadCsvTableFile(kept, path);
  EXPECT_EQ(FillTableFromCsv(copied, std::string(csv), "D004.dat"), keptSkipped);
  EXPECT_EQ(keptSkipped, 2);
  // Rows from elsewhere go on after the kept file, whether or not the store has to grow for them.
  for (MemTable* t : {&kept, &copied}) {
    ASSERT_TRUE(t->AppendRow({"LFPG", "CDG", std::string(4000, 'n'), "Paris", "", "France", "APT", "49.0", "2.5"}));
    ASSERT_TRUE(t->AppendRow({"LSZH", "ZRH", "Kloten", "Zurich", "", "Switzerland", "APT", "47.46", "8.55"}));
  }
  const MemTable keptCopy = kept.CopyRows();
  ASSERT_EQ(kept.RowCount(), 7);
  ASSERT_EQ(copied.RowCount(), kept.RowCount());
  for (const MemTable* t : {static_cast<const MemTable*>(&kept), &keptCopy}) {
    for (int r = 0; r < copied.RowCount(); ++r) {
      for (int f = 0; f < copied.FieldCount(); ++f) {
        EXPECT_EQ(t->Text(r, f), copied.Text(r, f)) << "row " << r << " field " << f;
        EXPECT_EQ(t->Float(r, f), copied.Float(r, f)) << "row " << r << " field " << f;
      }
    }
  }
  EXPECT_EQ(kept.Text(1, "NAME"), "Kennedy, John F.");
  EXPECT_EQ(kept.Text(1, "CITY"), "New \"York\"");
  EXPECT_EQ(kept.Text(2, "IDENT4"), "ABCD");
  EXPECT_EQ(kept.Text(2, "NAME").size(), 50u);
  EXPECT_EQ(kept.Text(4, "NAME"), "Quoted \"only\"");
  EXPECT_EQ(TableToCsv(kept), TableToCsv(copied));
}

// A copy sorted on a field that an exact index already orders comes out as one sorted anew.
TEST(MemTableTest, SortedCopyOnAnIndexedFieldMatchesAFreshSort) {
  MemTable indexed({{"CITY", FieldType::String, 0}, {"N", FieldType::String, 0}});
  for (auto [city, n] : {std::pair{"Paris", "0"}, {"berlin", "1"}, {"Paris", "2"}, {"", "3"}, {"Berlin", "4"},
                         {"Zurich", "5"}, {"Paris", "6"}}) {
    ASSERT_TRUE(indexed.AppendRow({city, n}));
  }
  MemTable plain = indexed.CopyRows();
  indexed.AddIndex("iCITY", "CITY");
  indexed.RebuildIndexes();
  // A row appended after the build empties the index: the copy must not take its stale order.
  MemTable stale = indexed.CopyRows();
  stale.AddIndex("iCITY", "CITY");
  stale.RebuildIndexes();
  ASSERT_TRUE(stale.AppendRow({"Amsterdam", "7"}));
  ASSERT_TRUE(plain.AppendRow({"Amsterdam", "7"}));
  auto order = [](const MemTable& t) {
    std::vector<std::string> rows;
    for (int r = 0; r < t.RowCount(); ++r) rows.push_back(std::string(t.Text(r, 0)) + "/" + std::string(t.Text(r, 1)));
    return rows;
  };
  const std::vector<std::string> expected = {"/3", "Berlin/4", "Paris/0", "Paris/2", "Paris/6", "Zurich/5", "berlin/1"};
  EXPECT_EQ(order(indexed.SortedCopy("CITY")), expected);
  EXPECT_EQ(order(stale.SortedCopy("CITY")), order(plain.SortedCopy("CITY")));
  EXPECT_EQ(order(stale.SortedCopy("CITY")).front(), "/3");
  EXPECT_EQ(order(stale.SortedCopy("CITY"))[1], "Amsterdam/7");
  EXPECT_EQ(order(indexed.SortedCopy("CITY", true)),
            (std::vector<std::string>{"/3", "berlin/1", "Berlin/4", "Paris/0", "Paris/2", "Paris/6", "Zurich/5"}));
}

// Copies of a table share its texts until one of them changes: appending to or clearing one leaves the others'
// rows as they were, and float fields keep their values in every copy.
TEST(MemTableTest, CopiesKeepTheirRowsWhenTheOriginalChanges) {
  MemTable original({{"CODE", FieldType::String, 0}, {"LAT", FieldType::Float, 0}, {"NAME", FieldType::String, 0}});
  ASSERT_TRUE(original.AppendRow({"B", "1.5", "Bravo"}));
  ASSERT_TRUE(original.AppendRow({"A", "-2.25", "Alpha"}));
  const MemTable rows = original.CopyRows();
  const MemTable sorted = original.SortedCopy("CODE");
  const MemTable plain = original;
  MemTable appended = original.CopyRows();
  ASSERT_TRUE(appended.AppendRow({"C", "3", std::string(10000, 'c')}));
  ASSERT_TRUE(original.AppendRow({"D", "4", std::string(10000, 'd')}));
  original.Clear();
  ASSERT_TRUE(original.AppendRow({"E", "5", "Echo"}));
  for (const MemTable* t : {&rows, &plain, static_cast<const MemTable*>(&appended)}) {
    EXPECT_EQ(t->Text(0, 2), "Bravo");
    EXPECT_EQ(t->Text(1, "CODE"), "A");
    EXPECT_EQ(t->Float(1, "LAT"), -2.25);
    EXPECT_EQ(t->Float(1, "NAME"), 0.0);  // a text field reads as 0
  }
  EXPECT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(appended.Text(2, 2), std::string(10000, 'c'));
  EXPECT_EQ(appended.Float(2, 1), 3.0);
  EXPECT_EQ(sorted.Text(0, 2), "Alpha");
  EXPECT_EQ(sorted.Float(0, 1), -2.25);
  EXPECT_EQ(sorted.Float(1, 1), 1.5);
  ASSERT_EQ(original.RowCount(), 1);
  EXPECT_EQ(original.Text(0, 2), "Echo");
  EXPECT_EQ(original.Float(0, 1), 5.0);

  // Rows taken from a kept text, appended to a copy that shares it, and then to the original.
  MemTable kept({{"CODE", FieldType::String, 0}, {"NAME", FieldType::String, 0}});
  const std::string_view text = kept.KeepText("KLM,Royal Dutch|SAS,Scandinavian", 0);
  MemTable copy = kept;
  ASSERT_TRUE(copy.AppendRow({text.substr(0, 3), text.substr(4, 11)}));
  ASSERT_TRUE(copy.AppendRow({std::string_view("SWR"), text.substr(0, 0)}));
  ASSERT_TRUE(kept.AppendRow({text.substr(16, 3), text.substr(20)}));
  ASSERT_EQ(copy.RowCount(), 2);
  EXPECT_EQ(copy.Text(0, 0), "KLM");
  EXPECT_EQ(copy.Text(0, 1), "Royal Dutch");
  EXPECT_EQ(copy.Text(1, 0), "SWR");
  EXPECT_EQ(copy.Text(1, 1), "");
  ASSERT_EQ(kept.RowCount(), 1);
  EXPECT_EQ(kept.Text(0, 0), "SAS");
  EXPECT_EQ(kept.Text(0, 1), "Scandinavian");
}

}  // namespace
}  // namespace skyloom
