#include "refdata/PlaceSearch.h"

#include "refdata/Matchers.h"

namespace skyloom {
namespace {

// Title "ident<LF>rest": the part before and after the line feed (a trailing CR of the ident dropped).
struct SplitTitle {
  std::string_view head, tail;
};

SplitTitle Split(std::string_view title) {
  const auto lf = title.find('\n');
  std::string_view head = title.substr(0, lf);
  if (!head.empty() && head.back() == '\r') head.remove_suffix(1);
  const std::string_view tail = lf == std::string_view::npos ? std::string_view() : title.substr(lf + 1);
  return {head, tail};
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A wildcard pattern with a quick test of the first character: when the pattern starts with a literal
// character, a text's name part (which starts where the text starts) must start with it too. Most titles fail
// there, so the search over the fix layer rarely reaches the full match.
class SearchPattern {
 public:
  explicit SearchPattern(const std::string& pattern) : wildcard_(pattern) {
    if (!pattern.empty() && pattern.front() != '*' && pattern.front() != '?' && pattern.front() != '.')
      first_ = AsciiUpper(pattern.front());
  }
  bool Matches(std::string_view text) const {
    if (first_ != 0 && (text.empty() || AsciiUpper(text.front()) != first_)) return false;
    return wildcard_.Matches(text);
  }

 private:
  CompiledWildcard wildcard_;
  char first_ = 0;
};

}  // namespace

const char* PlaceKindName(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Airport: return "Airport";
    case PlaceKind::City: return "City";
    case PlaceKind::VOR: return "VOR";
    case PlaceKind::NDB: return "NDB";
    case PlaceKind::FIX: return "FIX";
  }
  return "";
}

std::vector<PlaceHit> PlaceSearch(PlaceLayers& layers, std::string_view text) {
  std::vector<PlaceHit> hits;
  const std::string t(text);
  const SearchPattern plain(t), withK("K" + t), withP("P" + t), withC("C" + t);
  const bool mayStop = !HasWildcard(text);

  for (const PlaceObject& o : layers.Objects(PlaceKind::Airport)) {
    const SplitTitle s = Split(o.title);
    const std::string_view name = s.tail.substr(0, 100);
    if (plain.Matches(s.head) || withK.Matches(s.head) || withP.Matches(s.head) || withC.Matches(s.head)) {
      hits.push_back({std::string(name), std::string(s.head), PlaceKind::Airport, o.position});
      if (mayStop) return hits;
    } else if (plain.Matches(name)) {
      hits.push_back({std::string(name), std::string(s.head), PlaceKind::Airport, o.position});
    }
  }
  for (const PlaceObject& o : layers.Objects(PlaceKind::City)) {
    const std::string_view title = o.title;
    const std::string_view name = title.substr(0, title.find(';'));
    if (plain.Matches(name)) hits.push_back({std::string(name), {}, PlaceKind::City, o.position});
  }
  for (PlaceKind kind : {PlaceKind::VOR, PlaceKind::NDB}) {
    for (const PlaceObject& o : layers.Objects(kind)) {
      const SplitTitle s = Split(o.title);
      if (plain.Matches(s.head) || plain.Matches(s.tail))
        hits.push_back({std::string(s.tail), std::string(s.head), kind, o.position});
    }
  }
  for (const PlaceObject& o : layers.Objects(PlaceKind::FIX)) {
    const SplitTitle s = Split(o.title);
    if (plain.Matches(s.head) || plain.Matches(s.tail))
      hits.push_back({std::string(s.head), {}, PlaceKind::FIX, o.position});
  }
  return hits;
}

std::string PlaceSearchStatus(const std::vector<PlaceHit>& hits) {
  if (hits.empty()) return "No Locations found";
  if (hits.size() == 1)
    return "Location found. Map Center: " + hits.front().name + " " + PlaceKindName(hits.front().kind);
  return std::to_string(hits.size()) + " Locations found";
}

}  // namespace skyloom
