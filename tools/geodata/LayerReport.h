#pragma once
#include <string>

namespace skyloom::geodata {

// What one generated layer holds, for the summary the generator prints (and the README quotes).
struct LayerReport {
  std::string file;
  std::string content;
  std::string source;
  int objects = 0;
  long long points = 0;
  std::size_t bytes = 0;
};

}  // namespace skyloom::geodata
