#pragma once
// The tips file "data/V008.dat": section "General" key "number" gives the number of tips; the lines of tip k
// are the key names of section "tip" + k in file order (a line without "=" is a key name as a whole). Read by
// its own reader: a general INI reader sorts or merges keys, which would scramble the lines of a tip.
#include <map>
#include <string>
#include <vector>

namespace skyloom {

struct TipsFile {
  int count = 1;  // at least 1, whatever the file says
  std::map<int, std::vector<std::string>> tips;

  const std::vector<std::string>& Lines(int k) const;
};

// A missing or unreadable file gives one empty tip.
TipsFile ReadTipsFile(const std::string& path);
TipsFile ParseTipsFile(const std::string& text);

// Tip k + 1 (after the last comes 1) and k - 1 (before 1 comes the last) of `count` tips.
int NextTip(int k, int count);
int PreviousTip(int k, int count);

}  // namespace skyloom
