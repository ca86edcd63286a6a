#pragma once
// Decoder for the polygon features of a geobuf (protocol-buffer GeoJSON) block, the form in which the
// time-zone package stores its boundaries, one block per cell of a quadtree.
#include <string>
#include <string_view>
#include <vector>

#include "LayerKit.h"

namespace skyloom::geodata {

struct GeobufPolygon {
  std::string property;     // value of the requested string property ("tzid")
  std::vector<Ring> rings;  // outer ring first, then holes; rings are closed (last point = first)
};

// Every polygon (multipolygons split into their polygons) of a FeatureCollection block. Throws
// std::runtime_error on malformed input.
std::vector<GeobufPolygon> DecodeGeobufPolygons(std::string_view bytes, const std::string& property);

}  // namespace skyloom::geodata
