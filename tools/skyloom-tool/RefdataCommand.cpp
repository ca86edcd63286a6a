// skyloom-tool refdata [--rows N] [--lookup CODE]... DATADIR
// Loads the reference files of a data folder as the client does at start and prints the size of every table
// and image list, the first rows of each table, and the look-ups of the given codes.
#include <cstdio>
#include <string>

#include "ToolCommand.h"
#include "platform/Text.h"
#include "refdata/FlightIdRules.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

// Prints the row count, then at most rows rows, each as name=value fields joined by " | ". With
// rows 3 and a table of 10 rows, only rows 0 to 2 are printed; with rows 0, only the count is
// printed.
void PrintTable(const char* title, const MemTable& table, int rows) {
  std::printf("%s: %d rows\n", title, table.RowCount());
  for (int r = 0; r < table.RowCount() && r < rows; ++r) {
    std::string line = "  ";
    for (int f = 0; f < table.FieldCount(); ++f) {
      if (f) line += " | ";
      line += table.Field(f).name + "=" + std::string(table.Text(r, f));
    }
    std::printf("%s\n", line.c_str());
  }
}

int RunRefdata(const Args& args) {
  // Three rows per table are printed unless --rows says otherwise.
  int rows = 3;
  std::vector<std::string> codes;
  std::string dir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option without a following value fails the length check here and falls through to the
    // unknown-option error.
    if (args[i] == "--rows" && i + 1 < args.size()) {
      const auto n = ParseInteger(args[++i]);
      if (!n || *n < 0) return Fail("refdata: --rows needs a number");
      rows = static_cast<int>(*n);
    } else if (args[i] == "--lookup" && i + 1 < args.size()) {
      codes.push_back(args[++i]);
    } else if (!args[i].empty() && args[i][0] == '-') {
      return Fail("refdata: unknown option '" + args[i] + "'");
    } else if (dir.empty()) {
      dir = args[i];
    } else {
      return Fail("refdata: more than one folder given");
    }
  }
  if (dir.empty()) return Fail("usage: refdata [--rows N] [--lookup CODE]... DATADIR");

  ReferenceData ref(dir);
  // Unlike the pointer command, load exceptions are not caught here and end the command.
  ref.DataModuleCreate();
  PrintTable("airlines (D003.dat)", ref.kbmMemTable3(), rows);
  PrintTable("airports and navaids (D004.dat)", ref.kbmMemTable4(), rows);
  PrintTable("aircraft types (D005.dat)", ref.kbmMemTable5(), rows);
  PrintTable("Mode-S blocks (D008.dat)", ref.kbmMemTableModesCountries(), rows);
  PrintTable("position sources (d015.dat)", ref.kbmMemTableATCSources(), rows);
  PrintTable("flags", ref.kbmMemTableFlags(), rows);
  PrintTable("logos", ref.kbmMemTableAirlineLogos(), rows);
  PrintTable("silhouettes", ref.kbmMemTableSilhouettes(), rows);
  std::printf("image lists: %d flags, %d logos, %d silhouettes\n", ref.ImageListFlags().Count(),
              ref.ImageListAirlineLogos().Count(), ref.ImageListSilhouettes().Count());

  // The four-letter ident is worked out first from the code, then used for the place text; every
  // other look-up takes the code as given.
  for (const auto& code : codes) {
    const std::string ident4 = ref.Ident4OfIdent3(code);
    std::printf("%s: general aviation=%s airline=\"%s\" three-code=\"%s\" aircraft=\"%s\" source=\"%s\" "
                "airport=\"%s\" place=\"%s\"\n",
                code.c_str(), IsGeneralAviationId(code) ? "yes" : "no", ref.AirlineNameOfFlight(code).c_str(),
                ref.AirlineThreeCode(code).c_str(), ref.AircraftName(code).c_str(), ref.SourceName(code).c_str(),
                ident4.c_str(), ref.AirportPlaceText(ident4, true).c_str());
  }
  return 0;
}

Registrar reg({"refdata", "refdata [--rows N] [--lookup CODE]... DATADIR", RunRefdata});

}  // namespace
}  // namespace skyloom::tool
