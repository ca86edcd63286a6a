// The decoder link's stream as a hostile decoder might send it: the answer, frame headers and bodies, fed in
// two reads split where the first byte says, must give the same events as one read, never an item over the
// limit nor more item bytes than arrived, and nothing after an error. Every item then goes through the
// identifier rule of the item handler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lists/DecoderItem.h"
#include "platform/DecoderFrameParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  using skyloom::DecoderFrameParser;
  using Kind = DecoderFrameParser::Event::Kind;

  std::vector<DecoderFrameParser::Event> whole, split;
  DecoderFrameParser one;
  one.Feed(bytes, whole);
  DecoderFrameParser two;
  const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  two.Feed(bytes.substr(0, cut), split);
  two.Feed(bytes.substr(cut), split);
  if (whole != split) __builtin_trap();

  std::size_t itemBytes = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const auto& e = whole[i];
    if (e.kind == Kind::Error && i + 1 != whole.size()) __builtin_trap();
    if (e.kind == Kind::Ok && i != 0) __builtin_trap();
    if (e.kind == Kind::Item) {
      if (e.text.size() > DecoderFrameParser::kMaxItemSize) __builtin_trap();
      itemBytes += e.text.size();
      const std::string id = skyloom::DecoderFlightId(e.text, nullptr);
      if (id.size() > 6) __builtin_trap();
    }
  }
  if (itemBytes > bytes.size()) __builtin_trap();
  // The identifier rule on the raw bytes too: a text need not come in frames to be hostile.
  (void)skyloom::DecoderFlightId(bytes, nullptr);
  return 0;
}
