#pragma once
// The PPM compressor of the container's modes 6, 3 and 4: finite-context modelling of bytes in the family of
// PPMd (a context trie with suffix links, learnt escape estimation, inherited counts, full exclusion, update
// exclusion) driving a range coder. For text made of lines the model may also try, before the byte contexts,
// a context made of the line's first byte and the column: fixed-column records are predicted far better by
// it. The compressor keeps whichever variant came out smaller and says so in the stream.
// The model is deterministic and lives within a memory budget: when it is used up, the model starts afresh,
// on both sides at the same byte.
//
// Stream: uncompressed length (4 bytes, little-endian), variant (1 byte: 0 byte contexts only, 1 with line
// contexts), then the range coder's bytes.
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
