// What a text pushed by the ACARS decoder selects: the identifier after "Flight id:", its flight number without
// leading zeros, the airline's three-letter code, and the status text of the look-up.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "lists/DecoderItem.h"
#include "refdata/ReferenceData.h"
#include "tests/lists/ListsTestSupport.h"
#include "tests/refdata/RefDataFixture.h"

namespace skyloom {
namespace {

// The fixture airlines (AA -> AAL, LH -> DLH, ...) and Delta (DL -> DAL).
class DecoderItem : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(data_.Dir() + "D003.dat", std::ios::app) << "DAL,DL,Delta Air Lines,1\r\n";
    reference_ = std::make_unique<ReferenceData>(data_.Dir());
    reference_->DataModuleCreate();
  }
  testing::DataFolder data_;
  std::unique_ptr<ReferenceData> reference_;
};

TEST_F(DecoderItem, IdentifierAfterTheLabel) {
  struct Case {
    const char* text;
    const char* id;  // empty: the text is ignored
  } cases[] = {
      {"Flight id: AA0012", "AAL12"},
      {"Flight id: DL0400", "DAL400"},
      {"Flight id: AA0000", "AAL"},
      {"Flight id: AA1002", "AAL1002"},        // only the zeros that lead the number go
      {"Flight id: LH400", "DLH400"},
      {"Flight id: BAW117", "BAW117"},         // a three-letter code stays
      {"Flight id: ZZ0012", "ZZ12"},           // unknown two-letter code: as it is, without the zeros
      {"ACARS mode 2\nFlight id: AA0012 ETA 1210\nlabel 5Z", "AAL12"},  // six characters, inside a longer text
      {"Flight id:\tAA0012", "AAL12"},         // any one separator
      {"Flight id:  AA12  ", "AAL12"},          // six characters from the eleventh, trimmed
      {"Flight id: AA12", "AAL12"},            // fewer than six characters at the end of the text
      {"Flight id: AA0012Flight id: DL0400", "AAL12"},  // the first label counts
      {"Flight id: N123AB", "N123AB"},
      // Ignored: blank, no label, the label at the very end, nothing left of the identifier.
      {"", ""},
      {" \r\n\t ", ""},
      {"FLIGHT ID: AA0012", ""},
      {"Flight id AA0012", ""},
      {"Flight id:", ""},
      {"ACARS Flight id: ", ""},
      {"Flight id:       ", ""},
      {"Flight id: 000000", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecoderFlightId(c.text, reference_.get()), c.id) << "'" << c.text << "'";
  // Without the airline table the identifier keeps its two-letter code.
  EXPECT_EQ(DecoderFlightId("Flight id: AA0012", nullptr), "AA12");
}

TEST_F(DecoderItem, LookUpAndStatusText) {
  Tfligmodu mod;
  test::Record aal = test::Flight('A', "AAL12");
  aal.type = "B738";
  aal.origin = "KJFK";
  aal.destination = "KLAX";
  test::Record blank = test::Flight('A', "");  // a record without identifier must never be found
  test::Fill(mod, {test::Flight('A', "BAW117"), blank, aal, test::Planned("DAL400")});
  const FlightStore& store = mod.Store;

  struct Case {
    const char* text;
    bool ignored;
    int record;
    const char* status;
  } cases[] = {
      {"Flight id: AA0012", false, 2, "Flight found. AAL12 (B738 from KJFK to KLAX)"},
      {"Flight id: DL0400", false, 3, "Flight found. DAL400 (A321 from EGLL to KJFK)"},
      {"Flight id: AA0013", false, -1, "Flight not found"},
      {"Flight id: AA0000", false, -1, "Flight not found"},
      {"Flight id: ", true, -1, ""},
      {"Flight id:", true, -1, ""},
      {"no flight here", true, -1, ""},
  };
  for (const Case& c : cases) {
    const DecoderItemOutcome o = HandleDecoderItem(c.text, store, reference_.get());
    EXPECT_EQ(o.ignored, c.ignored) << c.text;
    EXPECT_EQ(o.record, c.record) << c.text;
    EXPECT_EQ(o.statusText, c.status) << c.text;
  }
}

}  // namespace
}  // namespace skyloom
