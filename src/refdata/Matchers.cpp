#include "refdata/Matchers.h"

namespace skyloom {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The glob of MaskMatch. With `foldText` the text's characters are upper-cased as they are read (the mask is
// upper case already), so a compiled pattern needs no copy of the text.
//
// Only the last "*" is ever returned to: a later "*" can absorb whatever an earlier one would, so moving an
// earlier one never finds a match the later one misses. Each return moves that star's start one character on,
// which bounds the work by mask length x text length.
template <bool foldText>
bool Glob(std::string_view mask, std::string_view text) {
  const std::size_t m = mask.size(), n = text.size();
  std::size_t i = 0, j = 0;
  std::size_t star = kNone;  // mask position just after the last run of "*"
  std::size_t mark = 0;      // text position where that run's match ends for now
  for (;;) {
    if (i < m && mask[i] == '*') {
      while (i < m && mask[i] == '*') ++i;
      if (i == m) return true;
      star = i;
      mark = j;
      continue;
    }
    if (i == m) {
      if (j == n) return true;
    } else if (mask[i] == '?') {
      ++i;
      if (j < n) ++j;
      continue;
    } else if (j < n && mask[i] == (foldText ? AsciiUpper(text[j]) : text[j])) {
      ++i;
      ++j;
      continue;
    }
    if (star == kNone || mark >= n) return false;
    ++mark;
    i = star;
    j = mark;
  }
}

// Name and extension at the last "."; `noDotExt` is the extension when there is no ".".
void SplitAtLastDot(std::string_view s, std::string_view noDotExt, std::string_view& name, std::string_view& ext) {
  const std::size_t dot = s.rfind('.');
  if (dot == kNone) {
    name = s;
    ext = noDotExt;
  } else {
    name = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

bool CodesMatch(std::string_view rest, std::string_view code) {
  if (rest == code) return true;
  if (rest.size() == 4 && code.size() == 3) return rest.substr(1) == code;
  if (rest.size() == 3 && code.size() == 4) return code.substr(1) == rest;
  return false;
}

}  // namespace

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

bool MaskMatch(std::string_view mask, std::string_view text) { return Glob<false>(mask, text); }

bool WildcardMatch(std::string_view pattern, std::string_view text) { return CompiledWildcard(pattern).Matches(text); }

bool AirportCodeMatch(std::string_view pattern, std::string_view code) {
  return CompiledAirportCode(pattern).Matches(code);
}

bool AirportAtEitherEnd(std::string_view pattern, std::string_view origin, std::string_view destination) {
  return CompiledAirportCode(pattern).MatchesEitherEnd(origin, destination);
}

CompiledWildcard::CompiledWildcard(std::string_view pattern) : pattern_(pattern) {
  std::string_view name, ext;
  SplitAtLastDot(pattern, "*", name, ext);
  name_ = AsciiUpper(name);
  ext_ = AsciiUpper(ext);
}

bool CompiledWildcard::Matches(std::string_view text) const {
  std::string_view name, ext;
  SplitAtLastDot(text, {}, name, ext);
  return Glob<true>(name_, name) && Glob<true>(ext_, ext);
}

bool CompiledWildcard::MatchesEverything() const {
  auto allStars = [](const std::string& mask) {
    return !mask.empty() && mask.find_first_not_of('*') == std::string::npos;
  };
  return allStars(name_) && allStars(ext_);
}

CompiledAirportCode::CompiledAirportCode(std::string_view pattern) {
  negated_ = !pattern.empty() && pattern.front() == '-';
  code_ = pattern.substr(negated_ ? 1 : 0);
}

bool CompiledAirportCode::CodeMatches(std::string_view code) const { return CodesMatch(code_, code); }

}  // namespace skyloom
