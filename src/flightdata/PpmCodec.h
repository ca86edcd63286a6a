#pragma once
// The PPM compressor of the container's modes 6, 3 and 4: finite-context modelling of bytes in the family of
// PPMd (a context trie with suffix links, escape estimation, full exclusion, update exclusion) driving a
// range coder. The model is deterministic and lives within a memory budget: when it is used up, the model
// starts afresh, on both sides at the same byte.
//
// Stream: uncompressed length (4 bytes, little-endian), then the range coder's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flightdata/ContainerCodec.h"

namespace skyloom {

struct PpmParams {
  int order = 5;                    // longest context, in bytes
  std::size_t memory = 25u << 20;   // model memory budget, in bytes
};

std::string PpmCompress(const PpmParams& params, std::string_view data);

DecodeStatus PpmDecompress(const PpmParams& params, const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                           std::size_t outSize);

}  // namespace skyloom
