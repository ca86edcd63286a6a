#pragma once
// The decoder link's byte stream, as the client reads it: first the answer "OK\n" to the advise request, then
// frames "DATA <n>\n" followed by n bytes of Latin-1 text. Anything else ends the stream: a header that is not
// "DATA ", one to ten digits and a line feed, or a frame longer than kMaxItemSize. Pure: it only turns bytes
// into events, however the bytes are split into reads.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace skyloom {

class DecoderFrameParser {
 public:
  static constexpr std::size_t kMaxItemSize = 65536;

  struct Event {
    enum class Kind { Ok, Item, Error };
    Kind kind;
    std::string text;  // the item's bytes, or what was wrong
    bool operator==(const Event&) const = default;
  };

  // Appends the events the bytes complete. After an Error the rest of the stream is ignored.
  void Feed(std::string_view bytes, std::vector<Event>& events);
  bool Failed() const { return stage_ == Stage::Failed; }

 private:
  enum class Stage { AwaitingOk, Header, Body, Failed };
  void Fail(std::string reason, std::vector<Event>& events);
  void HeaderByte(char c, std::vector<Event>& events);

  Stage stage_ = Stage::AwaitingOk;
  std::string pending_;  // the answer or header bytes so far, or the body so far
  std::size_t bodySize_ = 0;
};

}  // namespace skyloom
