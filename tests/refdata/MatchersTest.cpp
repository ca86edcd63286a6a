// The pattern matchers: globs with "*" and "?", the name/extension split, case, airport codes with "-".
#include <gtest/gtest.h>

#include <string>

#include "refdata/Matchers.h"

namespace skyloom {
namespace {

// One row of a matcher table: the pattern, the text it is tried on and whether a match is
// expected. The text is a std::string so rows can build long texts such as std::string(100, 'A').
struct MatchCase {
  const char* pattern;
  std::string text;
  bool match;
};

const MatchCase kWildcardCases[] = {
    // Flight identifiers and aircraft types.
    {"AAL1*", "AAL123", true},
    {"AAL1*", "AAL1", true},
    {"AAL1*", "AAL9", false},
    {"*23", "AAL123", true},
    {"aal1*", "AAL123", true},
    {"AAL1*", "aal123", true},
    {"A3*", "A319", true},
    {"A3*", "A320", true},
    {"A3*", "A343", true},
    {"A3*", "B733", false},
    {"B77?", "B772", true},
    {"B77?", "B77", true},
    {"B77?", "B7723", false},
    {"B77??", "B77", true},
    // A chunk after "*" found anywhere, not just from the start; the whole text must be used.
    {"*1", "AAL101", true},
    {"*1", "AAL10", false},
    {"A*A", "A", false},
    {"A*A", "AA", true},
    {"A*A", "ABBA", true},
    {"A*A", "ABAB", false},
    {"*A*A*B", "AAAB", true},
    {"*A*A*B", "AAB", true},
    {"*A*A*B", "AB", false},
    {"A**1", "AAL101", true},
    {"AAL*", "AAL", true},
    {"*AAL", "AAL", true},
    {"A?L", "AAL", true},
    {"A?L", "AL", false},
    {"?", "", true},
    {"*", "", true},
    {"", "", true},
    {"", "A", false},
    // Name and extension at the last ".".
    {"*", "N1.X", true},
    {"AAL*", "AAL.12", true},
    {"*.DAT", "file.dat", true},
    {"*.DAT", "FILE", false},
    {"A.B", "A.B.B", false},
    {"*.B", "A.B.B", true},
    {"A.", "A.", true},
    {"A.", "A.X", false},
    // Blanks are characters like any other; only ASCII letters change case.
    {"AAL 1*", "AAL 12", true},
    {"AAL1*", " AAL12", false},
    {"\xe9*", "\xc9T\xc9", false},
    {"\xe9*", "\xe9t\xe9", true},
    // The worst case for a glob that tries every split.
    {"*A*A*A*A*A*A*A*A*B", std::string(100, 'A'), false},
    {"*A*A*A*A*A*A*A*A*B", std::string(100, 'A') + "B", true},
};

TEST(MatchersTest, WildcardMatchAndItsCompiledForm) {
  for (const auto& c : kWildcardCases) {
    // Each row is checked three ways: through the free function, through a CompiledWildcard built
    // from the same pattern, and that the compiled object hands back its pattern unchanged.
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << "'" << c.pattern << "' on '" << c.text << "'";
    const CompiledWildcard compiled(c.pattern);
    EXPECT_EQ(compiled.Matches(c.text), c.match) << "compiled '" << c.pattern << "' on '" << c.text << "'";
    EXPECT_EQ(compiled.Pattern(), c.pattern);
  }
  // One compiled pattern over many texts keeps no state between calls.
  const CompiledWildcard aal("AAL1*");
  // Two rounds over a match, a miss and a lower-case match, so a result left over from one call
  // would show up in the next.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(aal.Matches("AAL123"));
    EXPECT_FALSE(aal.Matches("AAL9"));
    EXPECT_TRUE(aal.Matches("aal1"));
  }
  // A default-built CompiledWildcard acts like the empty pattern: it matches only the empty text.
  const CompiledWildcard empty;
  EXPECT_TRUE(empty.Matches(""));
  EXPECT_FALSE(empty.Matches("AAL1"));
}

TEST(MatchersTest, PatternsThatMatchEverything) {
  // In these rows MatchesEverything holds for "*", "**", "*.*" and "**.**", but not for "*.",
  // ".*", "*?" or "*.*.*".
  const struct {
    const char* pattern;
    bool everything;
  } cases[] = {{"*", true},   {"**", true},  {"*.*", true}, {"**.**", true}, {"", false},
               {"*.", false}, {".*", false}, {"*?", false}, {"A*", false},   {"*.*.*", false}};
  const char* texts[] = {"", "AAL1", "A.B", ".X", "X.", "A.B.C"};
  for (const auto& c : cases) {
    const CompiledWildcard compiled(c.pattern);
    EXPECT_EQ(compiled.MatchesEverything(), c.everything) << c.pattern;
    // A pattern that claims to match everything must then match every sample text. The samples
    // include the empty text, texts with a leading or trailing "." and one with two dots.
    if (c.everything) {
      for (const char* text : texts) EXPECT_TRUE(compiled.Matches(text)) << c.pattern << " on " << text;
    }
  }
}

// Unlike WildcardMatch, MaskMatch compares case exactly, so "a*" misses "ABC". A chunk after "*"
// is still found anywhere, as "*1" on "AAL101" shows.
TEST(MatchersTest, MaskMatchIsCaseSensitiveAndKnowsNoExtension) {
  EXPECT_TRUE(MaskMatch("A*", "ABC"));
  EXPECT_FALSE(MaskMatch("a*", "ABC"));
  EXPECT_TRUE(MaskMatch("*.X", "A.X"));
  EXPECT_FALSE(MaskMatch("*.X", "A.B"));
  EXPECT_TRUE(MaskMatch("*1", "AAL101"));
  EXPECT_FALSE(MaskMatch("A*A", "A"));
}

TEST(MatchersTest, AirportCodeMatch) {
  // A three-letter code matches a four-letter one that ends in it, either way round ("JFK"/"KJFK",
  // "EDDF"/"DDF"), but two letters do not ("JF" on "KJF"), and case matters. A leading "-" inverts
  // the match: "-KJFK" accepts "KLAX" and the empty text, "-" alone accepts any non-empty text,
  // and "--KJFK" accepts "KJFK".
  const MatchCase cases[] = {
      {"JFK", "KJFK", true},   {"KJFK", "JFK", true},   {"KJFK", "KJFK", true},  {"JFK", "JFK", true},
      {"EDDF", "DDF", true},   {"KJFK", "XJFK", false}, {"JFKX", "JFK", false},  {"JF", "KJF", false},
      {"kjfk", "KJFK", false}, {"-KJFK", "KJFK", false}, {"-JFK", "KJFK", false}, {"-KJFK", "KLAX", true},
      {"-KJFK", "", true},     {"", "", true},          {"-", "", false},        {"-", "KJFK", true},
      {"KJFK", "", false},     {"--KJFK", "KJFK", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AirportCodeMatch(c.pattern, c.text), c.match) << "'" << c.pattern << "' on '" << c.text << "'";
  // Negated reports the leading "-", and Matches applies the inversion.
  const CompiledAirportCode notJfk("-JFK");
  EXPECT_TRUE(notJfk.Negated());
  EXPECT_FALSE(notJfk.Matches("KJFK"));
  EXPECT_TRUE(notJfk.Matches("KLAX"));
}

TEST(MatchersTest, AirportAtEitherEnd) {
  // A plain pattern matches when either end does. A negated one matches only when neither end
  // does, so "-KJFK" fails on KJFK-KLAX, KLAX-KJFK and KJFK-KJFK alike.
  struct Case {
    const char* pattern;
    const char* origin;
    const char* destination;
    bool match;
  } cases[] = {
      {"KJFK", "KJFK", "KLAX", true},   {"KJFK", "KLAX", "KJFK", true},   {"KJFK", "KLAX", "KORD", false},
      {"JFK", "KLAX", "KJFK", true},    {"KJFK", "KJFK", "KJFK", true},   {"-KJFK", "KJFK", "KLAX", false},
      {"-KJFK", "KLAX", "KJFK", false}, {"-KJFK", "KJFK", "KJFK", false}, {"-KJFK", "KLAX", "KORD", true},
      {"-JFK", "KLAX", "KJFK", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AirportAtEitherEnd(c.pattern, c.origin, c.destination), c.match)
        << c.pattern << " " << c.origin << "-" << c.destination;
    // The compiled form must agree with AirportAtEitherEnd on every row.
    EXPECT_EQ(CompiledAirportCode(c.pattern).MatchesEitherEnd(c.origin, c.destination), c.match)
        << "compiled " << c.pattern << " " << c.origin << "-" << c.destination;
  }
}

}  // namespace
}  // namespace skyloom
