// ParseDecimal: plain decimals take a short way of their own, everything else the general one; both must give
// the correctly rounded value bit for bit and refuse the same texts.
#include <gtest/gtest.h>

#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace skyloom {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DecimalText, PlainAndOtherFormsGiveTheExactValueOrNothing) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"-99.9999", true, -99.9999},
      {"+47.25", true, 47.25},
      {"0.1", true, 0.1},
      {"-0.0", true, -0.0},  // the sign of zero stays
      {"5.", true, 5.0},
      {".5", true, 0.5},
      {"-.5", true, -0.5},
      {"123456789012345", true, 123456789012345.0},
      {"0.000000000000001", true, 1e-15},
      {"1234567890.12345678", true, 1234567890.12345678},  // more digits than the short way takes
      {"1e3", true, 1000.0},
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1.2.3", false, 0},
      {"--1", false, 0},
      {"++1", false, 0},
      {"1-", false, 0},
      {" 1", false, 0},
      {"nan", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = ParseDecimal(c.text);
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_TRUE(SameBits(*v, c.value)) << c.text << " gave " << *v;
    }
  }
}

// Coordinates as the records carry them, with every count of decimals: the short way must agree with
// from_chars (a division that rounds twice would be off in the last bit now and then).
TEST(DecimalText, CoordinatesAgreeWithTheGeneralConversion) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> degrees(-180, 180);
  int differing = 0;
  for (int n = 0; n < 200000; ++n) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", n % 12, degrees(rng));
    double expected = 0;
    std::from_chars(text, text + std::strlen(text), expected);
    const auto v = ParseDecimal(text);
    if (!v || !SameBits(*v, expected)) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace skyloom
