#include "flightdata/PpmCodec.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <vector>

namespace skyloom {
namespace {

// ---- Range coder (carry-propagating, 32-bit range, byte output) ------------------------------------------

constexpr std::uint32_t kTop = 1u << 24;

class RangeEncoder {
 public:
  explicit RangeEncoder(std::string& out) : out_(out) {}
  void Encode(std::uint32_t cum, std::uint32_t freq, std::uint32_t total) {
    const std::uint32_t r = range_ / total;
    low_ += std::uint64_t{r} * cum;
    range_ = r * freq;
    while (range_ < kTop) {
      range_ <<= 8;
      ShiftLow();
    }
  }
  void Flush() {
    for (int i = 0; i < 5; ++i) ShiftLow();
  }

 private:
  void ShiftLow() {
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
      const auto carry = static_cast<std::uint8_t>(low_ >> 32);
      std::uint8_t temp = cache_;
      do {
        out_.push_back(static_cast<char>(static_cast<std::uint8_t>(temp + carry)));
        temp = 0xFF;
      } while (--cacheSize_ != 0);
      cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    ++cacheSize_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
  }

  std::string& out_;
  std::uint64_t low_ = 0;
  std::uint32_t range_ = 0xFFFFFFFFu;
  std::uint8_t cache_ = 0;
  std::uint64_t cacheSize_ = 1;
};

class RangeDecoder {
 public:
  RangeDecoder(const std::uint8_t* in, std::size_t size) : p_(in), end_(in + size) {
    for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | Next();
  }
  // The cumulative frequency the next symbol falls at; garbage input is clamped into range.
  std::uint32_t GetFreq(std::uint32_t total) {
    r_ = range_ / total;
    const std::uint32_t v = code_ / r_;
    return v < total ? v : total - 1;
  }
  void Decode(std::uint32_t cum, std::uint32_t freq) {
    code_ -= cum * r_;
    range_ = r_ * freq;
    while (range_ < kTop) {
      code_ = (code_ << 8) | Next();
      range_ <<= 8;
    }
  }
  // Bytes asked for beyond the end of the input (a few are normal at the very end).
  std::size_t Overrun() const { return overrun_; }

 private:
  std::uint32_t Next() {
    if (p_ < end_) return *p_++;
    ++overrun_;
    return 0;
  }
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  std::uint32_t code_ = 0;
  std::uint32_t range_ = 0xFFFFFFFFu;
  std::uint32_t r_ = 1;
  std::size_t overrun_ = 0;
};

// ---- Context model --------------------------------------------------------------------------------------

struct State {
  std::uint8_t symbol;
  std::uint16_t freq;
  std::uint32_t successor;  // context for this context's text followed by symbol; 0 = not yet made
};

struct Context {
  std::uint32_t suffix;  // the context one byte shorter; 0 for the empty context
  std::uint32_t states;  // first state in the state arena
  std::uint16_t count;   // number of states
  std::uint8_t capacityLog;
  std::uint8_t order;
  std::uint32_t sum;  // sum of the states' frequencies
};

constexpr std::uint32_t kRoot = 1;
// Keeps every coded total below 2^16 so that the coder's range divided by it stays at least 2^8.
constexpr std::uint32_t kMaxSum = 60000;
constexpr std::uint16_t kIncrement = 2;
constexpr std::uint16_t kNewFreq = 1;
constexpr std::uint16_t kMaxInherited = 4;
constexpr int kSeeBits = 15;
constexpr std::uint32_t kSeeTotal = 1u << kSeeBits;
constexpr std::uint32_t kSeeLimit = 60;

class PpmModel {
 public:
  explicit PpmModel(const PpmParams& params) : order_(std::clamp(params.order, 1, 64)) {
    // Room for the growth of one byte's updates on top of the budget check made before each byte.
    const std::size_t budget = std::max<std::size_t>(params.memory, 1u << 16);
    const std::size_t perByte = (order_ + 2) * (sizeof(Context) + 512 * sizeof(State));
    limit_ = budget > 2 * perByte ? budget - perByte : budget / 2;
    Reset();
  }

  void Encode(RangeEncoder& rc, std::uint8_t c) {
    Prepare();
    std::uint32_t ctx = cur_;
    while (ctx != 0) {
      const Context& x = contexts_[ctx];
      std::uint32_t total = 0, cum = 0, found = UINT32_MAX, visible = 0, top = 0;
      for (std::uint32_t i = 0; i < x.count; ++i) {
        const State& s = states_[x.states + i];
        if (excluded_[s.symbol] == generation_) continue;
        if (s.symbol == c) {
          cum = total;
          found = x.states + i;
        }
        total += s.freq;
        top = std::max<std::uint32_t>(top, s.freq);
        ++visible;
      }
      if (visible > 0) {
        SeeCell& see = See(x, visible, total, top);
        const std::uint32_t pEsc = see.Probability();
        if (found != UINT32_MAX) {
          rc.Encode(pEsc, kSeeTotal - pEsc, kSeeTotal);
          see.Learn(false);
          rc.Encode(cum, states_[found].freq, total);
          Inherit(states_[found].freq, total, pEsc);
          Update(ctx, found, c);
          return;
        }
        rc.Encode(0, pEsc, kSeeTotal);
        see.Learn(true);
      }
      Exclude(ctx);
      ctx = x.suffix;
    }
    std::uint32_t below = 0;
    for (int s = 0; s < c; ++s) below += excluded_[s] != generation_;
    rc.Encode(below, 1, 256 - excludedCount_);
    Inherit(1, 256 - excludedCount_, 0);
    Update(0, UINT32_MAX, c);
  }

  // Returns the symbol, or -1 when the input cannot be a stream of this model.
  int Decode(RangeDecoder& rc) {
    Prepare();
    std::uint32_t ctx = cur_;
    while (ctx != 0) {
      const Context& x = contexts_[ctx];
      std::uint32_t total = 0, visible = 0, top = 0;
      for (std::uint32_t i = 0; i < x.count; ++i) {
        const State& s = states_[x.states + i];
        if (excluded_[s.symbol] == generation_) continue;
        total += s.freq;
        top = std::max<std::uint32_t>(top, s.freq);
        ++visible;
      }
      if (visible > 0) {
        SeeCell& see = See(x, visible, total, top);
        const std::uint32_t pEsc = see.Probability();
        if (rc.GetFreq(kSeeTotal) >= pEsc) {
          rc.Decode(pEsc, kSeeTotal - pEsc);
          see.Learn(false);
          const std::uint32_t target = rc.GetFreq(total);
          std::uint32_t cum = 0;
          for (std::uint32_t i = 0; i < x.count; ++i) {
            const State& s = states_[x.states + i];
            if (excluded_[s.symbol] == generation_) continue;
            if (target < cum + s.freq) {
              rc.Decode(cum, s.freq);
              Inherit(s.freq, total, pEsc);
              const std::uint8_t c = s.symbol;
              Update(ctx, x.states + i, c);
              return c;
            }
            cum += s.freq;
          }
          return -1;  // unreachable: GetFreq stays below total
        }
        rc.Decode(0, pEsc);
        see.Learn(true);
      }
      Exclude(ctx);
      ctx = x.suffix;
    }
    if (excludedCount_ >= 256) return -1;  // every byte was ruled out: damaged input
    const std::uint32_t target = rc.GetFreq(256 - excludedCount_);
    std::uint32_t seen = 0;
    int c = 0;
    for (;; ++c) {
      if (excluded_[c] == generation_) continue;
      if (seen == target) break;
      ++seen;
    }
    rc.Decode(target, 1);
    Inherit(1, 256 - excludedCount_, 0);
    Update(0, UINT32_MAX, static_cast<std::uint8_t>(c));
    return c;
  }

 private:
  // Secondary escape estimation: the chance that a context does not hold the next byte is learnt from what
  // happened in contexts that look alike (order, number and spread of the symbols still in play, the kind
  // of the byte before), rather than fixed by a formula.
  struct SeeCell {
    std::uint32_t p = 1u << 30;  // escape probability, 32-bit fixed point
    std::uint32_t n = 0;
    std::uint32_t Probability() const {
      const std::uint32_t q = p >> (32 - kSeeBits);
      return std::clamp<std::uint32_t>(q, 1, kSeeTotal - 1);
    }
    void Learn(bool escaped) {
      const std::int64_t target = escaped ? 0xFFFFFFFFll : 0;
      p = static_cast<std::uint32_t>(p + (target - static_cast<std::int64_t>(p)) / static_cast<std::int64_t>(n + 2));
      if (n < kSeeLimit) ++n;
    }
  };

  static int Bucket(std::uint32_t v, std::initializer_list<std::uint32_t> bounds) {
    int b = 0;
    for (std::uint32_t bound : bounds) {
      if (v < bound) return b;
      ++b;
    }
    return b;
  }

  SeeCell& See(const Context& x, std::uint32_t visible, std::uint32_t total, std::uint32_t top) {
    const int order = std::min<int>(x.order, 7);
    const int count = Bucket(visible, {2, 3, 4, 6, 9, 16, 40});                          // 8
    const int spread = Bucket(total / visible, {2, 3, 5, 9, 17, 40});                    // 7
    const int dominance = Bucket(top * 4 / total, {2, 3, 4});                            // 4
    const int excluded = excludedCount_ > 0 ? 1 : 0;                                     // 2
    const std::size_t key = ((((order * 8 + count) * 7 + spread) * 4 + dominance) * 2 + excluded) * 4 + lastClass_;
    return see_[key];
  }

  static int ByteClass(std::uint8_t c) {
    if (c >= '0' && c <= '9') return 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    if (c == ' ') return 2;
    return 3;
  }

  // A symbol new to a longer context starts with about the probability it had where it was found, so that
  // a context seen once does not have to relearn what its shorter contexts already know.
  // freq / total is the symbol's share among the states coded, pEsc the escape chance in kSeeTotal units.
  void Inherit(std::uint32_t freq, std::uint32_t total, std::uint32_t pEsc) {
    foundFreq_ = std::uint64_t{freq} * (kSeeTotal - pEsc);
    foundTotal_ = std::uint64_t{total} * kSeeTotal;
  }

  std::uint16_t InitialFreq(const Context& x) const {
    const std::uint64_t rest = foundTotal_ > foundFreq_ ? foundTotal_ - foundFreq_ : 1;
    const std::uint64_t f = foundFreq_ * (x.sum + x.count + 1) / rest;
    return static_cast<std::uint16_t>(std::clamp<std::uint64_t>(f, kNewFreq, kMaxInherited));
  }

  void Prepare() {
    if (MemoryUsed() > limit_) Reset();
    if (++generation_ == 0) {
      excluded_.fill(0);
      generation_ = 1;
    }
    excludedCount_ = 0;
    escaped_.clear();
  }

  void Exclude(std::uint32_t ctx) {
    const Context& x = contexts_[ctx];
    for (std::uint32_t i = 0; i < x.count; ++i) {
      const std::uint8_t s = states_[x.states + i].symbol;
      if (excluded_[s] != generation_) {
        excluded_[s] = generation_;
        ++excludedCount_;
      }
    }
    escaped_.push_back(ctx);
  }

  std::size_t MemoryUsed() const {
    return contexts_.size() * sizeof(Context) + states_.size() * sizeof(State);
  }

  void Reset() {
    contexts_.clear();
    states_.clear();
    for (auto& f : free_) f.clear();
    contexts_.push_back(Context{});  // index 0: none
    contexts_.push_back(Context{0, 0, 0, 0, 0, 0});
    cur_ = kRoot;
  }

  // A state array of 2^log entries, reused from freed arrays when possible.
  std::uint32_t Allocate(int log) {
    auto& list = free_[log];
    if (!list.empty()) {
      const std::uint32_t at = list.back();
      list.pop_back();
      return at;
    }
    const auto at = static_cast<std::uint32_t>(states_.size());
    states_.resize(states_.size() + (std::size_t{1} << log));
    return at;
  }

  void AddState(std::uint32_t ctx, std::uint8_t c) {
    Context& x = contexts_[ctx];
    if (x.count == 0) {
      x.states = Allocate(0);
      x.capacityLog = 0;
    } else if (x.count == (1u << x.capacityLog)) {
      const int log = x.capacityLog + 1;
      const std::uint32_t at = Allocate(log);
      Context& y = contexts_[ctx];
      std::copy_n(states_.begin() + y.states, y.count, states_.begin() + at);
      free_[y.capacityLog].push_back(y.states);
      y.states = at;
      y.capacityLog = static_cast<std::uint8_t>(log);
    }
    Context& z = contexts_[ctx];
    const std::uint16_t f = InitialFreq(z);
    states_[z.states + z.count] = State{c, f, 0};
    ++z.count;
    z.sum += f;
    if (z.sum > kMaxSum) Rescale(ctx);
  }

  std::uint32_t FindState(std::uint32_t ctx, std::uint8_t c) const {
    const Context& x = contexts_[ctx];
    for (std::uint32_t i = 0; i < x.count; ++i)
      if (states_[x.states + i].symbol == c) return x.states + i;
    return UINT32_MAX;
  }

  void Rescale(std::uint32_t ctx) {
    Context& x = contexts_[ctx];
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < x.count; ++i) {
      State& s = states_[x.states + i];
      s.freq = static_cast<std::uint16_t>((s.freq + 1) / 2);
      sum += s.freq;
    }
    x.sum = sum;
  }

  // After coding c: count it where it was found, add it to every context that escaped, and move to the
  // context of the text that now ends with c.
  void Update(std::uint32_t foundCtx, std::uint32_t foundState, std::uint8_t c) {
    if (foundCtx != 0) {
      states_[foundState].freq = static_cast<std::uint16_t>(states_[foundState].freq + kIncrement);
      contexts_[foundCtx].sum += kIncrement;
      if (contexts_[foundCtx].sum > kMaxSum) Rescale(foundCtx);
    }
    for (std::uint32_t e : escaped_) AddState(e, c);
    lastClass_ = ByteClass(c);
    const std::uint32_t base = contexts_[cur_].order < order_ ? cur_ : contexts_[cur_].suffix;
    cur_ = Successor(base, c);
  }

  std::uint32_t Successor(std::uint32_t ctx, std::uint8_t c) {
    // Walk towards the empty context until a context already knows where c leads.
    missing_.clear();
    std::uint32_t next = kRoot;
    for (std::uint32_t x = ctx; x != 0; x = contexts_[x].suffix) {
      const std::uint32_t s = FindState(x, c);
      if (s != UINT32_MAX && states_[s].successor != 0) {
        next = states_[s].successor;
        break;
      }
      missing_.push_back(x);
    }
    // Then make the missing ones, shortest first, each linked to the one below it.
    for (auto it = missing_.rbegin(); it != missing_.rend(); ++it) {
      const std::uint32_t x = *it;
      const auto made = static_cast<std::uint32_t>(contexts_.size());
      contexts_.push_back(Context{next, 0, 0, 0, static_cast<std::uint8_t>(contexts_[x].order + 1), 0});
      const std::uint32_t s = FindState(x, c);
      if (s != UINT32_MAX) states_[s].successor = made;
      next = made;
    }
    return next;
  }

  int order_;
  std::size_t limit_;
  std::vector<Context> contexts_;
  std::vector<State> states_;
  std::array<std::vector<std::uint32_t>, 10> free_;
  std::uint32_t cur_ = kRoot;
  std::array<std::uint32_t, 256> excluded_{};
  std::uint32_t generation_ = 0;
  std::uint32_t excludedCount_ = 0;
  std::vector<std::uint32_t> escaped_;
  std::vector<std::uint32_t> missing_;
  std::uint64_t foundFreq_ = 1;
  std::uint64_t foundTotal_ = 256;
  std::vector<SeeCell> see_ = std::vector<SeeCell>(8 * 8 * 7 * 4 * 2 * 4);
  int lastClass_ = 0;
};

}  // namespace

std::string PpmCompress(const PpmParams& params, std::string_view data) {
  std::string out;
  out.reserve(data.size() / 3 + 16);
  const auto n = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  PpmModel model(params);
  RangeEncoder rc(out);
  for (char ch : data) model.Encode(rc, static_cast<std::uint8_t>(ch));
  rc.Flush();
  return out;
}

DecodeStatus PpmDecompress(const PpmParams& params, const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                           std::size_t outSize) {
  if (inSize < 4) return DecodeStatus::Failed;
  const std::uint32_t n = std::uint32_t{in[0]} | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16) |
                          (std::uint32_t{in[3]} << 24);
  if (n != outSize) return DecodeStatus::WrongSize;
  PpmModel model(params);
  RangeDecoder rc(in + 4, inSize - 4);
  for (std::size_t i = 0; i < outSize; ++i) {
    const int c = model.Decode(rc);
    if (c < 0) return DecodeStatus::Failed;
    out[i] = static_cast<std::uint8_t>(c);
    // The coder reads at most its 4 look-ahead bytes past the data; more means the input is cut or damaged.
    if (rc.Overrun() > 4) return DecodeStatus::Failed;
  }
  return DecodeStatus::Ok;
}

}  // namespace skyloom
