/*
 * Feed runs a state machine over AwaitingOk, Header and Body that keeps partial answers, headers
 * and bodies in pending_ between calls, so any split of the stream gives the same events. Fail
 * moves to Failed, after which Feed drops all input.
 */
#include "platform/DecoderFrameParser.h"

#include <algorithm>

namespace skyloom {

namespace {
constexpr std::string_view kAnswer = "OK\n";
constexpr std::string_view kHeaderStart = "DATA ";
// "DATA " and ten digits at most: a longer length could only be an oversize frame or garbage.
constexpr std::size_t kMaxDigits = 10;
}  // namespace

void DecoderFrameParser::Fail(std::string reason, std::vector<Event>& events) {
  stage_ = Stage::Failed;
  pending_.clear();
  events.push_back({Event::Kind::Error, std::move(reason)});
}

void DecoderFrameParser::HeaderByte(char c, std::vector<Event>& events) {
  // pending_ holds the matched "DATA " prefix, then the digits; for "DATA 12\n" the line feed sees
  // digits = 2.
  const std::size_t at = pending_.size();
  if (at < kHeaderStart.size()) {
    if (c != kHeaderStart[at]) return Fail("malformed frame header", events);
    pending_ += c;
    return;
  }
  const std::size_t digits = at - kHeaderStart.size();
  if (c == '\n') {
    if (digits == 0) return Fail("malformed frame header", events);
    unsigned long long n = 0;
    // At most ten digits, so n cannot overflow before the size check; "DATA 65537\n" fails here.
    for (std::size_t i = kHeaderStart.size(); i < pending_.size(); ++i) n = n * 10 + (pending_[i] - '0');
    if (n > kMaxItemSize)
      return Fail("frame of " + pending_.substr(kHeaderStart.size()) + " bytes is larger than " +
                      std::to_string(kMaxItemSize),
                  events);
    pending_.clear();
    bodySize_ = static_cast<std::size_t>(n);
    // A zero-length frame yields an empty Item at once and stays in Header, since no body follows.
    if (bodySize_ == 0) {
      events.push_back({Event::Kind::Item, {}});
      return;
    }
    stage_ = Stage::Body;
    return;
  }
  if (c < '0' || c > '9' || digits == kMaxDigits) return Fail("malformed frame header", events);
  pending_ += c;
}

void DecoderFrameParser::Feed(std::string_view bytes, std::vector<Event>& events) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    switch (stage_) {
      case Stage::Failed:
        return;
      case Stage::AwaitingOk: {
        const char c = bytes[i++];
        // Matched one byte at a time, so "OK\n" split across reads still passes.
        if (c != kAnswer[pending_.size()]) {
          Fail("the decoder did not answer OK", events);
          return;
        }
        pending_ += c;
        if (pending_.size() == kAnswer.size()) {
          pending_.clear();
          stage_ = Stage::Header;
          events.push_back({Event::Kind::Ok, {}});
        }
        break;
      }
      case Stage::Header:
        HeaderByte(bytes[i++], events);
        break;
      case Stage::Body: {
        // Takes as much of the remaining body as this read holds: one append per read, not per
        // byte.
        const std::size_t take = std::min(bodySize_ - pending_.size(), bytes.size() - i);
        pending_.append(bytes.data() + i, take);
        i += take;
        if (pending_.size() == bodySize_) {
          events.push_back({Event::Kind::Item, std::move(pending_)});
          // Clears the moved-from string so the next header starts empty.
          pending_.clear();
          stage_ = Stage::Header;
        }
        break;
      }
    }
  }
}

}  // namespace skyloom
