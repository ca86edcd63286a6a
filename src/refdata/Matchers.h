#pragma once
// The pattern matchers shared by the flight search, the airline/airport filter, Fleet Watch, the aircraft
// filter and the place search.
//
// A mask is a glob over the whole text: "*" matches any run of characters (the empty one too, and a run of
// "*" acts as one), "?" matches one character or, once the text is used up, nothing (so "B77?" matches "B77").
// Matching backtracks to the last "*" only, so it takes at most pattern length x text length steps.
//
// The compiled forms split and upper-case a pattern once; their Matches() allocate nothing, for loops over
// the whole store. Upper-casing is ASCII only, whatever the locale.
#include <string>
#include <string_view>

namespace skyloom {

// Glob of `mask` over `text`, case-sensitive.
bool MaskMatch(std::string_view mask, std::string_view text);

// Pattern and text are each split at their last "." into name and extension (a pattern without "." has the
// extension pattern "*", a text without "." an empty extension); both halves must match, ignoring ASCII case.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// A leading "-" means "not". The rest matches a code that equals it, or a 3-letter code equal to the last three
// characters of a 4-letter rest, or a 4-letter code whose last three characters equal a 3-letter rest (so JFK
// and KJFK match each other). Exact and case-sensitive.
bool AirportCodeMatch(std::string_view pattern, std::string_view code);

// The airport criterion of the search and of the filter: without "-" a flight matches when its origin or its
// destination matches; with "-" when neither does ("-KJFK": touching KJFK at neither end).
bool AirportAtEitherEnd(std::string_view pattern, std::string_view origin, std::string_view destination);

// ASCII upper case of one character.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiUpper(std::string_view s);

// WildcardMatch with the pattern prepared once.
class CompiledWildcard {
 public:
  // The empty pattern: matches a text that is empty or has only an extension ("" or ".X").
  CompiledWildcard() : CompiledWildcard(std::string_view()) {}
  explicit CompiledWildcard(std::string_view pattern);

  bool Matches(std::string_view text) const;
  // Whether every text matches ("*", "*.*", "**"...), so a caller may skip reading the text.
  bool MatchesEverything() const;
  const std::string& Pattern() const { return pattern_; }

 private:
  std::string pattern_;  // as given
  std::string name_;     // upper-cased name pattern
  std::string ext_;      // upper-cased extension pattern
};

// AirportCodeMatch with the "-" taken off once.
class CompiledAirportCode {
 public:
  CompiledAirportCode() = default;
  explicit CompiledAirportCode(std::string_view pattern);

  bool Matches(std::string_view code) const { return CodeMatches(code) != negated_; }
  bool MatchesEitherEnd(std::string_view origin, std::string_view destination) const {
    return (CodeMatches(origin) || CodeMatches(destination)) != negated_;
  }
  bool Negated() const { return negated_; }

 private:
  bool CodeMatches(std::string_view code) const;

  std::string code_;  // the pattern without its "-"
  bool negated_ = false;
};

}  // namespace skyloom
