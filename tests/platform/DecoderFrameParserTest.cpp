// The decoder link's byte stream: the answer, the frames and their limits, however the bytes arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DecoderFrameParser.h"

namespace skyloom {
namespace {

using Event = DecoderFrameParser::Event;
using Kind = Event::Kind;
using namespace std::string_literals;

Event Ok() { return {Kind::Ok, {}}; }
Event Item(std::string text) { return {Kind::Item, std::move(text)}; }
Event Error(std::string text) { return {Kind::Error, std::move(text)}; }

// A fresh parser gets the whole stream in one Feed, which is the unsplit baseline that
// AnySplitGivesTheSameEvents compares every cut against.
std::vector<Event> ParseWhole(const std::string& bytes) {
  DecoderFrameParser parser;
  std::vector<Event> events;
  parser.Feed(bytes, events);
  return events;
}

// Builds failure messages only: any kind other than Ok or Item prints as Error, and texts over 40
// bytes are cut to 40 plus "...", so the 65536-byte item shows as forty x's.
std::string Describe(const std::vector<Event>& events) {
  std::string s;
  for (const Event& e : events) {
    s += e.kind == Kind::Ok ? "Ok" : e.kind == Kind::Item ? "Item" : "Error";
    s += "(" + (e.text.size() > 40 ? e.text.substr(0, 40) + "..." : e.text) + ") ";
  }
  return s;
}

// One row: a label for messages, the raw bytes, and the events expected once all of them have been
// fed.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<Event> events;
};

std::vector<Case> Cases() {
  // big is exactly kMaxItemSize bytes, but "the largest item" writes its length as the literal
  // 65536, and the error rows also say 65536, so those rows hold only while the constant is 65536.
  const std::string big(DecoderFrameParser::kMaxItemSize, 'x');
  // The literal is split after \xC9 because a \x escape would otherwise swallow the hex digits
  // 006; the header below takes latin1.size() so the length matches the raw 8-bit bytes.
  const std::string latin1 = "Flight id: AF\xC9" "006 \xB0";
  return {
      {"answer only", "OK\n", {Ok()}},
      {"answer then two items", "OK\nDATA 5\nhelloDATA 3\nabc", {Ok(), Item("hello"), Item("abc")}},
      {"empty item", "OK\nDATA 0\nDATA 1\nz", {Ok(), Item(""), Item("z")}},
      {"line feeds, control and 8-bit bytes are text", "OK\nDATA 15\nFlight\nid:\r\n\xFF\x01\x00"s,
       {Ok(), Item("Flight\nid:\r\n\xFF\x01\x00"s)}},
      {"Latin-1 identifier", "OK\nDATA " + std::to_string(latin1.size()) + "\n" + latin1, {Ok(), Item(latin1)}},
      {"the largest item", "OK\nDATA 65536\n" + big, {Ok(), Item(big)}},
      {"leading zeros in the length", "OK\nDATA 0003\nabc", {Ok(), Item("abc")}},
      {"incomplete body waits", "OK\nDATA 5\nhel", {Ok()}},
      {"incomplete header waits", "OK\nDATA 12", {Ok()}},
      {"no answer yet", "O", {}},
      {"wrong answer", "NO\n", {Error("the decoder did not answer OK")}},
      {"answer without line feed", "OK\r\n", {Error("the decoder did not answer OK")}},
      {"frame before the answer", "DATA 1\nx", {Error("the decoder did not answer OK")}},
      {"one byte over the limit", "OK\nDATA 65537\n", {Ok(), Error("frame of 65537 bytes is larger than 65536")}},
      {"huge length", "OK\nDATA 9999999999\n", {Ok(), Error("frame of 9999999999 bytes is larger than 65536")}},
      {"eleven digits", "OK\nDATA 00000000001\nx", {Ok(), Error("malformed frame header")}},
      {"lower-case keyword", "OK\ndata 1\nx", {Ok(), Error("malformed frame header")}},
      {"no length", "OK\nDATA \n", {Ok(), Error("malformed frame header")}},
      {"negative length", "OK\nDATA -1\n", {Ok(), Error("malformed frame header")}},
      {"blank before the line feed", "OK\nDATA 1 \nx", {Ok(), Error("malformed frame header")}},
      {"carriage return", "OK\nDATA 1\r\nx", {Ok(), Error("malformed frame header")}},
      {"two blanks", "OK\nDATA  1\nx", {Ok(), Error("malformed frame header")}},
      {"item then garbage", "OK\nDATA 1\nxjunk\nDATA 1\ny", {Ok(), Item("x"), Error("malformed frame header")}},
      {"nothing after an error", "OK\nDATA 70000\nDATA 1\nx", {Ok(), Error("frame of 70000 bytes is larger than 65536")}},
  };
}

TEST(DecoderFrameParser, TableOfStreams) {
  for (const Case& c : Cases()) {
    // The stream is parsed a second time only to describe what came out when the comparison fails.
    EXPECT_EQ(ParseWhole(c.bytes), c.events) << c.name << ": got " << Describe(ParseWhole(c.bytes));
  }
}

// A local socket hands the bytes over in pieces of any size: every split gives the same events.
TEST(DecoderFrameParser, AnySplitGivesTheSameEvents) {
  for (const Case& c : Cases()) {
    // Longer cases, such as the largest item, are skipped because each of their cuts would reparse
    // the whole stream.
    if (c.bytes.size() > 200) continue;
    // The cut runs up to size inclusive, so an empty first feed and an empty last feed are both
    // tried.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      DecoderFrameParser parser;
      std::vector<Event> events;
      parser.Feed(std::string_view(c.bytes).substr(0, cut), events);
      parser.Feed(std::string_view(c.bytes).substr(cut), events);
      EXPECT_EQ(events, c.events) << c.name << " cut at " << cut << ": got " << Describe(events);
    }
    DecoderFrameParser parser;
    std::vector<Event> events;
    // Feeding one byte at a time splits the answer, the keyword, the length digits and the body at
    // every point in a single pass.
    for (char b : c.bytes) parser.Feed(std::string_view(&b, 1), events);
    EXPECT_EQ(events, c.events) << c.name << " byte by byte: got " << Describe(events);
  }
}

TEST(DecoderFrameParser, ErrorIsFinal) {
  DecoderFrameParser parser;
  std::vector<Event> events;
  // After OK, "DATA x" has a non-digit length, so the header is malformed and the parser enters
  // its failed state.
  parser.Feed("OK\nDATA x", events);
  EXPECT_TRUE(parser.Failed());
  // Clearing drops the Ok and Error from the first feed, so only what the second feed yields is
  // checked.
  events.clear();
  // A well-formed stream fed after the failure yields nothing, not even Ok, so a failed parser
  // stays failed.
  parser.Feed("OK\nDATA 1\nx", events);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace skyloom
