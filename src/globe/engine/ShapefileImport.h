#pragma once
// Import of an ESRI shapefile (".shp" and, when present, its dBase attribute file) into a new layer of a globe:
// points, polylines, polygons and multipoints become TGeoDataObjects presented by the globe's global presenters,
// titled with the first attribute of their record. Progress and failures of the file go through the globe's
// Progress (type -1 for a failure, 0 while importing, 2 at the end); the one message meant for the user (no
// attribute file) goes to the host's callback, as the engine has no widgets of its own.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace skyloom {

class TDBF;
class TDuded3;
class TGlobeLayer;

struct TShapefileImportResult {
  // The layer the import added to the globe (it keeps the objects read before an early end); nullptr when the
  // file was refused before a layer was made.
  TGlobeLayer* Layer = nullptr;
  // Whether the records were read to their end (false: bad header, bad record type or damaged record).
  bool Complete = false;
};

using TShapefileMessage = std::function<void(const std::string& text)>;

// Imports `fileName`. A file that cannot be read raises EGlobeException; a damaged attribute table raises
// EDBFException (no layer is made then). "SHP Import Finished" is reported in every case.
TShapefileImportResult ImportShapefile(const std::string& fileName, TDuded3& globe,
                                       const TShapefileMessage& showMessage = {});

// The import proper over a main file already in memory and an open attribute table (nullptr: none), into a
// new layer named `layerName`; the defaults, the cursor and the messages about files are the caller's. Raises
// only what the table reader raises.
TShapefileImportResult ImportShapefileData(const std::string& layerName, std::string_view shp, TDBF* dbf,
                                           TDuded3& globe);

// DecimalDegreesToGU as the importer computes it (two values at a time where the processor allows); the same
// globe units for every input.
std::int32_t ShapefileDegreesToGU(double degrees);

// The attribute file that goes with a shapefile: the same name with ".dbf" in any letter case; empty when
// there is none.
std::string FindShapefileAttributes(const std::string& shpFileName);

}  // namespace skyloom
