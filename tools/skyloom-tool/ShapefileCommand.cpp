// skyloom-tool shapefile import FILE.shp -o OUT.dat   import into a fresh globe, save the new layer
//   prints progress<TAB>TYPE<TAB>TEXT and message<TAB>TEXT; exit 0 read to the end, 3 ended early, 1 error
// skyloom-tool dbf dump FILE.dbf                      header, fields and live records of a dBase table
#include <cstdio>
#include <string>

#include "ToolCommand.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/ReadDBF.h"
#include "globe/engine/ShapefileImport.h"
#include "platform/Stream.h"

namespace skyloom::tool {
namespace {

int Import(const std::string& file, const std::string& out) {
  TDuded3 globe;
  globe.OnProgress = [](TDuded3&, int type, const std::string& text, bool&) {
    std::printf("progress\t%d\t%s\n", type, text.c_str());
  };
  const TShapefileImportResult result = ImportShapefile(
      file, globe, [](const std::string& text) { std::printf("message\t%s\n", text.c_str()); });
  std::fflush(stdout);
  if (result.Layer) result.Layer->SaveToFile(out);
  return result.Complete ? 0 : 3;
}

int RunShapefile(const Args& args) {
  if (args.size() == 4 && args[0] == "import" && args[2] == "-o") return Import(args[1], args[3]);
  return Fail("usage: shapefile import FILE.shp -o OUT.dat");
}

int Dump(const std::string& file) {
  std::string bytes;
  if (std::string why = ReadArgFile(file, bytes, "dBase file"); !why.empty()) return Fail(why);
  MemoryStream stream(std::move(bytes));
  TDBF dbf(stream);
  std::printf("version 0x%02x records %u header %u length %u fields %d\n", dbf.Version(), dbf.RecordCount(),
              dbf.HeaderLength(), dbf.RecordLength(), dbf.FieldCount());
  for (int i = 0; i < dbf.FieldCount(); ++i)
    std::printf("field\t%d\t%s\t%u\t%u\n", i, dbf.FieldName(i).c_str(), dbf.Field(i).Start, dbf.Field(i).Length());
  while (dbf.NextRecord()) {
    std::string line = "record\t" + std::to_string(dbf.RecordNumber() - 1);
    for (int i = 0; i < dbf.FieldCount(); ++i) line += "\t" + dbf.FieldValue(i);
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

int RunDbf(const Args& args) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  return Fail("usage: dbf dump FILE.dbf");
}

Registrar regShapefile({"shapefile", "shapefile import FILE.shp -o OUT.dat", RunShapefile});
Registrar regDbf({"dbf", "dbf dump FILE.dbf", RunDbf});

}  // namespace
}  // namespace skyloom::tool
