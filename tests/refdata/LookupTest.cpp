// The look-up rules over the fixture tables: airline, airport, aircraft and source names, codes and positions.
#include <gtest/gtest.h>

#include "RefDataFixture.h"
#include "refdata/FlightIdRules.h"
#include "refdata/RefDataError.h"
#include "refdata/ReferenceData.h"
#include "platform/StatusSink.h"

namespace skyloom {
namespace {

using testing::DataFolder;

// The cases cover padding spaces, hyphens, letter case and digit positions; "xBLOCKEDx" shows the
// word counts anywhere in the id, and the empty id is not general aviation.
TEST(IsGeneralAviationIdTest, ExamplesAndCorners) {
  struct Case {
    const char* id;
    bool ga;
  } cases[] = {
      {"DABCD", true},     {"D-ABCD", true},   {"N123AB", true},  {"AAL123", false}, {"12345", false},
      {"BLOCKED", true},   {" DABCD ", true},  {"-----", true},   {"ab-c1", false}, {"ab-cd", true},  {"AB CD1", false},
      {"G-ABCD 1", true},  {"AB1CD", false},   {"1ABCD", true},   {"N1", false},     {"N12", true},
      {"NA123", false},    {"DLH400", false},  {"", false},       {"xBLOCKEDx", true}, {"abcde", true},
  };
  // The id is printed in quotes so leading and trailing spaces show in a failure.
  for (const auto& c : cases) EXPECT_EQ(IsGeneralAviationId(c.id), c.ga) << "'" << c.id << "'";
}

// Zeros go only when they open the digit run: "AA0012" becomes "AA12", "AA1002" keeps its inner
// zeros, and "U20004" stays as it is because its first digit is 2.
TEST(FlightIdRulesTest, NormalizeFlightNumberAndDecimalText) {
  EXPECT_EQ(NormalizeFlightNumber("AA0012"), "AA12");
  EXPECT_EQ(NormalizeFlightNumber("AA1002"), "AA1002");
  EXPECT_EQ(NormalizeFlightNumber("DLH"), "DLH");
  EXPECT_EQ(NormalizeFlightNumber("U20004"), "U20004");  // only a run that starts at the first digit goes
  EXPECT_DOUBLE_EQ(DecimalText(" -73.5 "), -73.5);
  // DecimalText takes only a point as the decimal mark and trims spaces; a comma or empty text
  // throws invalid_argument.
  EXPECT_THROW(DecimalText("12,5"), std::invalid_argument);
  EXPECT_THROW(DecimalText(""), std::invalid_argument);
}

// Records each status kind as an int and the busy cursor as "+" for on and "-" for off; ShowStatus
// returns true only for errors.
class RecordingHost : public StatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string& text, StatusKind kind) override {
    kinds.push_back(static_cast<int>(kind));
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel, const std::string&) override {}
  void SetBusyCursor(bool busy) override { cursor += busy ? "+" : "-"; }
  std::vector<int> kinds;
  std::string cursor;
};

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Passing the host makes loading report its status messages and cursor changes into it.
    ref = std::make_unique<ReferenceData>(folder.Dir(), &host);
    ref->DataModuleCreate();
  }
  DataFolder folder;
  RecordingHost host;
  std::unique_ptr<ReferenceData> ref;
};

TEST_F(LookupTest, StatusMessagesAndHourglassWhileTablesLoad) {
  // Loading gives six messages, and each busy-on is followed by a busy-off before the next one.
  EXPECT_EQ(host.kinds, (std::vector<int>{79, 85, 80, 85, 79, 85}));
  EXPECT_EQ(host.cursor, "+-+-+-");
  // Opening a table that is already open adds no message.
  ref->OpenReferenceTable(4);  // already open: nothing happens
  EXPECT_EQ(host.kinds.size(), 6u);
}

// General-aviation ids get the fixed name "General Aviation"; names holding commas or quotes come
// through whole from the quoted fields.
TEST_F(LookupTest, Airlines) {
  EXPECT_EQ(ref->AirlineNameOfFlight("N123AB"), "General Aviation");
  EXPECT_EQ(ref->AirlineNameOfFlight("DLH400"), "Lufthansa");
  EXPECT_EQ(ref->AirlineNameOfFlight("KLM1"), "KLM Royal Dutch Airlines, The");
  EXPECT_EQ(ref->AirlineNameOfFlight("QTR7"), "Qatar \"Q\" Airways");
  EXPECT_EQ(ref->AirlineNameOfFlight("XYZ123"), "");
  EXPECT_EQ(ref->AirlineNameOfFlight("  "), "");
  // Lines after a broken one are still read; the broken ones are not.
  EXPECT_EQ(ref->AirlineNameOfFlight("ACA88"), "Air Canada");
  EXPECT_EQ(ref->AirlineNameOfFlight("NAB1"), "");
  EXPECT_EQ(ref->AirlineNameOfFlight("BAD1"), "");
  EXPECT_EQ(ref->AirlineNameOfFlight("SHT1"), "");
  // Seven rows: only the lines that parsed.
  EXPECT_EQ(ref->kbmMemTable3().RowCount(), 7);

  // A known two-letter prefix becomes its three-letter code with the rest kept ("KL 7" gives "KLM
  // 7"); unknown, too short or empty input comes back unchanged.
  struct Case {
    const char* in;
    const char* out;
  } codes[] = {{"LH400", "DLH400"}, {"AA12", "AAL12"}, {"LH", "DLH"}, {"BAW", "BAW"},  {"ZZ9", "ZZ9"},
               {"XX123", "XX123"},  {"L", "L"},        {"", ""},      {"QR12", "QTR12"}, {"QR1", "QR1"},
               // A letter in third place is a three-letter code already.
               {"DLH400", "DLH400"}, {"AAL12", "AAL12"}, {"BAWX", "BAWX"}, {"AA12X", "AAL12X"}, {"KL 7", "KLM 7"}};
  for (const auto& c : codes) EXPECT_EQ(ref->AirlineThreeCode(c.in), c.out) << c.in;
}

TEST_F(LookupTest, AircraftAndSources) {
  EXPECT_EQ(ref->AircraftName("B738"), "Boeing 737-800");
  EXPECT_EQ(ref->AircraftName("A320"), "Airbus A320");
  // Types match only in the table's case: "b738" finds nothing.
  EXPECT_EQ(ref->AircraftName("b738"), "");
  EXPECT_EQ(ref->AircraftName("ZZZZ"), "");
  EXPECT_EQ(ref->SourceName("ZKNW"), "Zeltar receiver network");
  // The name keeps any commas that follow the code's field.
  EXPECT_EQ(ref->SourceName("ASDI"), "FAA traffic feed, with a comma");
  EXPECT_EQ(ref->SourceName("no comma here"), "");
  EXPECT_EQ(ref->SourceName(""), "");
  EXPECT_EQ(ref->kbmMemTableATCSources().RowCount(), 3);
  // Mode-S blocks: only lines of exactly three fields.
  const MemTable& modes = ref->kbmMemTableModesCountries();
  ASSERT_EQ(modes.RowCount(), 2);
  // FindKey looks up a row by index name and exact key and gives no row when the key is absent.
  const auto de = modes.FindKey("iNAME_ModesCountries", "3C0000");
  ASSERT_TRUE(de);
  EXPECT_EQ(modes.Text(*de, "Country"), "Germany");
}

// FindAirport keys on the four-letter ident only, while Ident4OfIdent3 maps a known three-letter
// code and returns any other input unchanged.
TEST_F(LookupTest, AirportsByIdent4Only) {
  auto jfk = ref->FindAirport("KJFK");
  ASSERT_TRUE(jfk);
  EXPECT_EQ(jfk->ident3, "JFK");
  EXPECT_EQ(jfk->city, "New York");
  EXPECT_DOUBLE_EQ(jfk->lon, -73.778925);
  EXPECT_FALSE(ref->FindAirport("JFK"));  // a three-letter code is not an IDENT4
  EXPECT_FALSE(ref->FindAirport(""));
  EXPECT_EQ(ref->Ident4OfIdent3("JFK"), "KJFK");
  EXPECT_EQ(ref->Ident4OfIdent3("KJFK"), "KJFK");
  EXPECT_EQ(ref->Ident4OfIdent3("QQQ"), "QQQ");
  EXPECT_EQ(ref->Ident4OfIdent3("LH"), "LH");
  EXPECT_EQ(ref->AirportIdent4("EGLL"), "EGLL");
  EXPECT_EQ(ref->AirportIdent4("LHR"), "");
  // round(degrees x 5,400,000)
  EXPECT_EQ(ref->AirportPosition("KJFK"), (GUPoint{-398406195, 219454655, 0}));
  EXPECT_EQ(ref->AirportPosition("NONE"), (GUPoint{0, 0, 0}));
  // A row whose latitude is no number is skipped; a long name is cut to the field's 50 characters.
  EXPECT_FALSE(ref->FindAirport("XBAD"));
  // The name is cut to exactly 50 characters, not dropped.
  EXPECT_EQ(ref->FindAirport("XLNG")->name.size(), 50u);
}

// The long form is "City - Name, State (Country)" and the short form "City, State"; XNAM shows its
// name where a city would go, and an unknown ident gives "".
TEST_F(LookupTest, AirportPlaceText) {
  EXPECT_EQ(ref->AirportPlaceText("CYYZ", true), "Toronto - Toronto Pearson Intl, ON (Canada)");
  EXPECT_EQ(ref->AirportPlaceText("CYYZ", false), "Toronto, ON");
  EXPECT_EQ(ref->AirportPlaceText("EDDF", true), "Frankfurt - Frankfurt Main (Germany)");
  EXPECT_EQ(ref->AirportPlaceText("EDDF", false), "Frankfurt");
  EXPECT_EQ(ref->AirportPlaceText("XNAM", false), "Name Only Strip, TX");
  EXPECT_EQ(ref->AirportPlaceText("XNAM", true), "Name Only Strip, TX (United States)");
  EXPECT_EQ(ref->AirportPlaceText("XZER", true), "Nowhere - Null Island Field");
  EXPECT_EQ(ref->AirportPlaceText("YYZ", true), "");
}

// FindPrefix matches without regard to case and gives the first match in index order, so "lon"
// finds London before Lonely Bay; no match gives no row.
TEST_F(LookupTest, FinderLocatesByPrefixIgnoringCaseWithinItsFilter) {
  MemTable& airports = ref->kbmMemTable41();
  auto cityOf = [&](std::optional<int> row) { return row ? std::string(airports.Text(*row, "CITY")) : std::string("-"); };
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "lon")), "London");  // sorts before "Lonely Bay"
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "LONE")), "Lonely Bay");
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "los")), "Los Angeles");
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "q")), "-");
  // The finder copy is sorted by city.
  EXPECT_EQ(airports.Text(0, "CITY"), "");
  EXPECT_EQ(airports.Text(1, "CITY"), "Frankfurt");

  // Under this filter London drops out while Mexico City stays, and the empty city still sorts
  // first.
  airports.SetFilter(ReferenceData::UsCanadaAirportsFilter());
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "lon")), "Lonely Bay");  // London lies outside
  EXPECT_EQ(cityOf(airports.FindPrefix("iCITY", "t")), "Toronto");
  std::vector<std::string> cities;
  for (int r : airports.RowsInOrder("iCITY")) cities.emplace_back(airports.Text(r, "CITY"));
  EXPECT_EQ(cities, (std::vector<std::string>{"", "Lonely Bay", "Los Angeles", "Mexico City", "New York", "Toronto"}));
  // Clearing the filter lets later look-ups on this table see every row again.
  airports.ClearFilter();

  MemTable& airlines = ref->kbmMemTable31();
  // The filter hides Qatar; after ClearFilter the same prefix finds it.
  airlines.SetFilter(ReferenceData::MainAirlinesFilter());
  EXPECT_FALSE(airlines.FindPrefix("iAIRLINE", "qat"));
  ASSERT_TRUE(airlines.FindPrefix("iAIRLINE", "air c"));
  airlines.ClearFilter();
  const auto qatar = airlines.FindPrefix("iAIRLINE", "qat");
  ASSERT_TRUE(qatar);
  EXPECT_EQ(airlines.Text(*qatar, "THREECODE"), "QTR");
}

TEST(ReferenceDataTest, MissingTableFileIsAnErrorNamingTheFile) {
  // A fresh folder for each name, so exactly one required file is missing each time and the error
  // must name it.
  for (const char* name : {"D003.dat", "D004.dat", "D005.dat", "D008.dat"}) {
    DataFolder folder;
    std::filesystem::remove(folder.Dir() + name);
    ReferenceData ref(folder.Dir());
    try {
      ref.DataModuleCreate();
      ADD_FAILURE() << "no error without " << name;
    } catch (const RefDataError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST(ReferenceDataTest, OptionalFilesMissingLeaveEmptyTables) {
  DataFolder folder;
  // The optional source file and the flags folder may be absent: their tables stay empty while the
  // aircraft table still loads.
  std::filesystem::remove(folder.Dir() + "d015.dat");
  std::filesystem::remove_all(folder.Dir() + "flags");
  ReferenceData ref(folder.Dir());
  ref.DataModuleCreate();
  EXPECT_EQ(ref.SourceName("ZKNW"), "");
  EXPECT_EQ(ref.ImageListFlags().Count(), 0);
  EXPECT_EQ(ref.AircraftName("C172"), "Cessna 172 Skyhawk");
}

TEST(ReferenceDataTest, FirstLineMustNameEveryField) {
  DataFolder folder;
  // The header lacks NAME, so loading fails with an error naming both the file and the missing
  // field.
  testing::WriteText(folder.Dir() + "D005.dat", "ICAOCODE,TITLE\nB738,Boeing\n");
  ReferenceData ref(folder.Dir());
  try {
    ref.DataModuleCreate();
    FAIL() << "no error";
  } catch (const RefDataError& e) {
    EXPECT_NE(std::string(e.what()).find("D005.dat"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("NAME"), std::string::npos);
  }
}

// The inner scope ends the first instance before the second one loads, so anything it wrote back
// is on disk by then.
TEST(ReferenceDataTest, MaintenanceSavesWriteTablesBack) {
  DataFolder folder;
  {
    ReferenceData ref(folder.Dir());
    ref.DataModuleCreate();
    ref.OpenReferenceTable(30);
    // After this the airport table is empty and stays empty after a reload, while airlines, with
    // their commas and quotes, and aircraft survive intact.
    ref.OpenReferenceTable(40);  // empties the airport table first
    EXPECT_FALSE(ref.FindAirport("KJFK"));
  }
  ReferenceData again(folder.Dir());
  again.DataModuleCreate();
  EXPECT_EQ(again.kbmMemTable3().RowCount(), 7);
  EXPECT_EQ(again.AirlineNameOfFlight("KLM1"), "KLM Royal Dutch Airlines, The");
  EXPECT_EQ(again.AirlineNameOfFlight("QTR7"), "Qatar \"Q\" Airways");
  EXPECT_EQ(again.kbmMemTable4().RowCount(), 0);
  EXPECT_EQ(again.AircraftName("B738"), "Boeing 737-800");
}

// Nothing is read before DataModuleCreate: look-ups find nothing and AirlineThreeCode returns its
// input.
TEST(ReferenceDataTest, LookupsBeforeLoadingFindNothing) {
  ReferenceData ref("/nonexistent/");
  EXPECT_EQ(ref.AirlineNameOfFlight("DLH1"), "");
  EXPECT_EQ(ref.AirlineThreeCode("LH1"), "LH1");
  EXPECT_FALSE(ref.FindAirport("EDDF"));
  EXPECT_EQ(ref.SourceName("ZKNW"), "");
  EXPECT_FALSE(ref.kbmMemTable41().FindPrefix("iCITY", "L"));
}

}  // namespace
}  // namespace skyloom
