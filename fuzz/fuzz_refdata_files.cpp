// The reference file readers on arbitrary bytes: the CSV table form (airports, the widest schema), the
// Mode-S block and position source text forms, and the table look-ups over what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "refdata/MemTable.h"
#include "refdata/RefDataError.h"
#include "refdata/ReferenceFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skyloom;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MemTable airports(AirportFields());
  airports.AddIndex("iIDENT4", "IDENT4");
  airports.AddIndex("iCITY", "CITY", true);
  try {
    FillTableFromCsv(airports, text, "D004.dat");
  } catch (const RefDataError&) {
  }
  airports.RebuildIndexes();
  if (airports.RowCount() > 0) {
    airports.FindKey("iIDENT4", airports.Text(0, 0));
    airports.FindPrefix("iCITY", text.substr(0, 3));
    MemTable again(AirportFields());
    FillTableFromCsv(again, TableToCsv(airports), "D004.dat");
    if (again.RowCount() != airports.RowCount()) __builtin_trap();
  }
  MemTable modes(ModesCountryFields());
  FillModesCountriesFromText(modes, text);
  MemTable sources(SourceFields());
  FillSourcesFromText(sources, text);
  return 0;
}
