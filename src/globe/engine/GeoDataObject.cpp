// Point sets, polylines and polygons: the point list with its growth rule and messages, extent, drawing
// without presenter, and the compact record with 16-bit minutes and delta coding.
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ObjectArena.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace skyloom {

void TGeoDataObject::ReplacePoints(TGlobePoint* fresh, bool inArena) {
  if (!pointsInArena_) std::free(points_);
  points_ = fresh;
  pointsInArena_ = inArena;
}

TGeoDataObject::TGeoDataObject(TGlobeLayer* layer) : TGlobeObject(layer) { ClipCode = 255; }

TGeoDataObject::~TGeoDataObject() { ReplacePoints(nullptr, false); }

void TGeoDataObject::BadIndex(const char* op, std::int32_t i) {
  throw EGlobeException(std::string("PointList.") + op + ": Bad Index " + std::to_string(i));
}

TGlobePoint TGeoDataObject::Get(std::int32_t i) const {
  if (i < 0) BadIndex("Get", i);
  if (i >= count_) return {};
  return points_[i];
}

void TGeoDataObject::Put(std::int32_t i, const TGlobePoint& p) {
  if (i < 0) BadIndex("Put", i);
  if (i >= count_) SetCount(i + 1);
  points_[i] = p;
  Changed();
}

void TGeoDataObject::Delete(std::int32_t i) {
  if (i < 0 || i >= count_) BadIndex("Delete", i);
  std::memmove(&points_[i], &points_[i + 1], sizeof(TGlobePoint) * static_cast<std::size_t>(count_ - i - 1));
  --count_;
  Changed();
}

void TGeoDataObject::SetCount(std::int32_t n) {
  if (n < 0 || n > MaxCount) throw EGlobeException("PointList.SetCount: Bad Count " + std::to_string(n));
  if (n > capacity_) SetCapacity(n);
  if (n != count_) DropReadExtent();
  for (std::int32_t i = count_; i < n; ++i) points_[i] = {};
  count_ = n;
}

void TGeoDataObject::SetCapacity(std::int32_t n) {
  if (n < count_ || n > MaxCount) throw EGlobeException("PointList.SetCapacity: Bad Size " + std::to_string(n));
  if (n == capacity_) return;
  TGlobePoint* fresh = nullptr;
  if (n > 0) {
    // TGlobePoint is an aggregate of three integers: raw storage holds points without running constructors.
    fresh = static_cast<TGlobePoint*>(std::malloc(sizeof(TGlobePoint) * static_cast<std::size_t>(n)));
    if (!fresh) throw std::bad_alloc();
    if (count_ > 0) std::memcpy(fresh, points_, sizeof(TGlobePoint) * static_cast<std::size_t>(count_));
  }
  ReplacePoints(fresh, false);
  capacity_ = n;
}

void TGeoDataObject::Grow() {
  std::int64_t delta;
  if (capacity_ > 64) delta = capacity_ / 4;
  else if (capacity_ > 8) delta = 16;
  else if (capacity_ <= 0) delta = 1;
  else delta = 4;
  const std::int64_t wanted = capacity_ + delta;
  if (wanted > MaxCount) throw EGlobeException("PointList.SetCapacity: Bad Size " + std::to_string(wanted));
  SetCapacity(static_cast<std::int32_t>(wanted));
}

std::int32_t TGeoDataObject::Add(const TGlobePoint& p) {
  if (count_ == capacity_) Grow();
  points_[count_] = p;
  ++count_;
  Changed();
  return count_ - 1;
}

void TGeoDataObject::SetPoints(std::span<const TGlobePoint> points) {
  if (points.size() > static_cast<std::size_t>(MaxCount))
    throw EGlobeException("PointList.SetCount: Bad Count " + std::to_string(points.size()));
  const auto n = static_cast<std::int32_t>(points.size());
  count_ = 0;
  DropReadExtent();
  SetCapacity(n);
  if (n > 0) std::memcpy(points_, points.data(), sizeof(TGlobePoint) * points.size());
  count_ = n;
  Changed();
}

void TGeoDataObject::ClearPoints() {
  ReplacePoints(nullptr, false);
  count_ = 0;
  capacity_ = 0;
  Changed();
}

void TGeoDataObject::CalcExtent() {
  if (readExtentPending_ && count_ > 1 && Globe()) {
    readExtentPending_ = false;
    SettleKnownExtent((readExtentBits_ & 1) != 0, (readExtentBits_ & 2) != 0);
    return;
  }
  DropReadExtent();
  CalcPointExtent(points_, count_);
}

void TGeoDataObject::DropReadExtent() {
  // Before the box was read in, the extent was empty (only fresh objects take it in).
  if (readExtentPending_) extent_ = {};
  readExtentPending_ = false;
}

void TGeoDataObject::Renew() {
  TGlobeObject::Renew();
  // The point buffer stays for the points to come (only the capacity tells it from a new object's).
  if (pointsInArena_) {
    points_ = nullptr;
    capacity_ = 0;
    pointsInArena_ = false;
  }
  count_ = 0;
  ClipCode = 255;
}

void TGeoDataObject::Changed() {
  DropReadExtent();
  TGlobeObject::Changed();
}

bool TGeoDataObject::IsVisible() {
  if (!TGlobeObject::IsVisible()) return false;
  TDuded3* globe = Globe();
  if (!globe) return false;
  return globe->Model().ExtentVisible(extent_, this, &ClipCode);
}

void TGeoDataObject::Render() {
  if (presenter_) return presenter_->RenderObject(*this);
  TDuded3* globe = Globe();
  if (!globe || count_ < 1) return;
  TGlobeCanvas& canvas = globe->Canvas();
  canvas.Pen = {globe->DefaultPen.Color, globe->DefaultPen.Width, globe->DefaultPen.Style};
  canvas.Refresh();
  if (count_ == 1) {
    if (!globe->Model().PointLLToXY(points_[0], 0)) return;
    const TPoint c = PointBuffer1()[0];
    canvas.Painter().drawEllipse(c, 3, 3);
  } else {
    globe->DrawPolyline(*this);
  }
}

void TGeoDataObject::MoveBy(std::int32_t dLong, std::int32_t dLat) {
  if (dLong != 0 || dLat != 0) {
    for (std::int32_t i = 0; i < count_; ++i) {
      TGlobePoint& p = points_[i];
      p.Long = WrapLong(std::int64_t{p.Long} + dLong);
      p.Lat = static_cast<std::int32_t>(std::int64_t{p.Lat} + dLat);
    }
  }
  Changed();
}

TGlobePoint TGeoDataObject::Centroid() {
  if (count_ == 0) return {};
  double sumLong = 0, sumLat = 0;
  for (std::int32_t i = 0; i < count_; ++i) {
    sumLong += points_[i].Long;
    sumLat += points_[i].Lat;
  }
  return {RoundGU(sumLong / count_), RoundGU(sumLat / count_), 0};
}

void TGeoDataObject::Assign(const TGlobePersistent& source) {
  DropReadExtent();
  TGlobeObject::Assign(source);
  const auto* other = dynamic_cast<const TGeoDataObject*>(&source);
  if (!other) return;
  // A box the other object holds from reading is not yet its extent, which was empty until then.
  if (other->readExtentPending_) extent_ = {};
  SetCapacity(std::max(other->count_, count_));
  count_ = other->count_;
  if (count_ > 0) std::memcpy(points_, other->points_, sizeof(TGlobePoint) * static_cast<std::size_t>(count_));
  ClipCode = other->ClipCode;
}

// ---- stream ----

namespace {

// A little-endian integer at any alignment.
template <typename T>
T LoadLe(const char* p) {
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (std::size_t k = 0; k < sizeof(T); ++k) v |= static_cast<U>(static_cast<U>(static_cast<std::uint8_t>(p[k])) << (8 * k));
  return static_cast<T>(v);
}

struct DeltaCoding {
  std::int32_t step;
  std::int32_t escape;
};

DeltaCoding CodingOf(std::uint8_t flags) {
  return (flags & sfMinutes) ? DeltaCoding{GU_MINUTE, 127} : DeltaCoding{1, 32767};
}

}  // namespace

void TGeoDataObject::WriteToStream(TGlobeStreamWriter& out) {
  // Flags from the points (last to first); runs of equal points shrink to one, except that the second point
  // always stays. The height is part of the minute test too: a height that is not a whole number of minutes
  // (a segment code or a circle radius) would otherwise be cut to 0.
  std::uint8_t flags = sfMinutes;
  for (std::int32_t i = count_ - 1; i >= 0; --i) {
    const TGlobePoint& p = points_[i];
    if (p.Height != 0) flags |= sfHeight;
    if (p.Long % GU_MINUTE != 0 || p.Lat % GU_MINUTE != 0 || p.Height % GU_MINUTE != 0)
      flags &= static_cast<std::uint8_t>(~sfMinutes);
  }
  if (count_ > 2) {
    std::int32_t kept = 2;
    for (std::int32_t i = 2; i < count_; ++i)
      if (!(points_[i] == points_[i - 1])) points_[kept++] = points_[i];
    // Compacting never overwrites the predecessor before it is compared, so each point is compared with
    // its original predecessor, as walking from the last point down would.
    if (kept != count_) {
      count_ = kept;
      Changed();
    }
  }
  const DeltaCoding coding = CodingOf(flags);
  if (count_ > 1) {
    std::int64_t estimate = 8;
    for (std::int32_t i = 1; i < count_; ++i) {
      const TGlobePoint& a = points_[i - 1];
      const TGlobePoint& b = points_[i];
      estimate += 4;
      if (std::llabs(std::int64_t{b.Long / coding.step} - a.Long / coding.step) >= coding.escape ||
          std::llabs(std::int64_t{b.Lat / coding.step} - a.Lat / coding.step) >= coding.escape ||
          std::llabs(std::int64_t{b.Height / coding.step} - a.Height / coding.step) >= coding.escape)
        estimate += 6;
    }
    if (estimate < 8 * std::int64_t{count_}) flags |= sfDelta;
  } else {
    flags |= sfSinglePoint;
  }
  if (count_ > 65535) flags |= sfLongCount;
  StreamFlags = flags;
  TGlobeObject::WriteToStream(out);

  if (!(flags & sfSinglePoint)) {
    if (flags & sfLongCount) out.Int32(count_);
    else out.UInt16(static_cast<std::uint16_t>(count_));
  }
  WritePointForm(out, count_ > 0 ? points_[0] : TGlobePoint{}, flags);
  if (count_ < 2) return;
  if (!(flags & sfDelta)) {
    for (std::int32_t i = 1; i < count_; ++i) WritePointForm(out, points_[i], flags);
    return;
  }
  const bool height = (flags & sfHeight) != 0;
  const bool bytes = (flags & sfMinutes) != 0;
  std::int64_t a = points_[0].Long / coding.step, b = points_[0].Lat / coding.step, c = points_[0].Height / coding.step;
  for (std::int32_t i = 1; i < count_; ++i) {
    const TGlobePoint& p = points_[i];
    const std::int64_t a2 = p.Long / coding.step, b2 = p.Lat / coding.step, c2 = p.Height / coding.step;
    if (std::llabs(a2 - a) < coding.escape && std::llabs(b2 - b) < coding.escape && std::llabs(c2 - c) < coding.escape) {
      if (bytes) {
        out.Int8(static_cast<std::int8_t>(a2 - a));
        out.Int8(static_cast<std::int8_t>(b2 - b));
        if (height) out.Int8(static_cast<std::int8_t>(c2 - c));
      } else {
        out.Int16(static_cast<std::int16_t>(a2 - a));
        out.Int16(static_cast<std::int16_t>(b2 - b));
        if (height) out.Int16(static_cast<std::int16_t>(c2 - c));
      }
    } else {
      if (bytes) out.Int8(static_cast<std::int8_t>(coding.escape));
      else out.Int16(static_cast<std::int16_t>(coding.escape));
      WritePointForm(out, p, flags);
    }
    a = a2;
    b = b2;
    c = c2;
  }
}

void TGeoDataObject::ReadFromStream(TGlobeStreamReader& in) {
  TGlobeObject::ReadFromStream(in);
  const std::uint8_t flags = StreamFlags;
  std::int64_t count;
  if (flags & sfSinglePoint) count = 1;
  else if (flags & sfLongCount) count = in.Int32();
  else count = in.UInt16();
  if (count < 0 || count > MaxCount) throw EGlobeException("PointList.SetCount: Bad Count " + std::to_string(count));
  // Every point after the first takes at least two bytes: a count beyond that cannot be real, and is refused
  // before the list is allocated.
  if (count > 1 && static_cast<std::uint64_t>(count - 1) > in.Remaining() / 2) ThrowGlobeStreamReadError();
  DropReadExtent();
  count_ = 0;
  const auto capacity = static_cast<std::int32_t>(std::max<std::int64_t>(count, 1));
  if (arena_ && capacity_ == 0) {
    // A fresh object read from a layer file: its points go beside it.
    ReplacePoints(static_cast<TGlobePoint*>(arena_->Allocate(sizeof(TGlobePoint) * static_cast<std::size_t>(capacity))),
                  true);
    capacity_ = capacity;
  } else {
    SetCapacity(capacity);
  }
  count_ = static_cast<std::int32_t>(count);
  const bool keepBox = count_ > 1 && extent_.Empty() && !squareExtent_;
  try {
    ReadPointForm(in, flags, points_[0]);
    ReadPoints(in, flags, keepBox);
  } catch (...) {
    // A damaged record leaves no half-read (or never written) points behind in the layer.
    count_ = 0;
    throw;
  }
  State &= static_cast<std::uint16_t>(~osExtentValid);
  if (!presenter_ && layer_) {
    if (TGlobePresenter* p = layer_->FindPresenter(nullptr, count_ < 2 ? -1 : -2)) {
      presenter_ = p;
      FeatureID = p->FeatureID;
    }
  }
}

namespace {

// The points after the first, written whole in the given form. The caller checked the room for all of them.
// Returns false, at once, when a point lies outside what a point can hold.
template <bool Minutes, bool Height>
bool DecodeWholePoints(const char* src, TGlobePoint* pts, std::int32_t count, TPointExtentScan& scan) {
  constexpr std::size_t item = Minutes ? 2 : 4;
  constexpr std::size_t size = item * (Height ? 3 : 2);
  for (std::int32_t i = 1; i < count; ++i, src += size) {
    std::int64_t lon, lat, height = 0;
    if constexpr (Minutes) {
      lon = std::int64_t{LoadLe<std::int16_t>(src)} * GU_MINUTE;
      lat = std::int64_t{LoadLe<std::int16_t>(src + 2)} * GU_MINUTE;
      if constexpr (Height) height = std::int64_t{LoadLe<std::int16_t>(src + 4)} * GU_MINUTE;
    } else {
      lon = LoadLe<std::int32_t>(src);
      lat = LoadLe<std::int32_t>(src + 4);
      if constexpr (Height) height = LoadLe<std::int32_t>(src + 8);
    }
    lon = WrapLong64(lon);
    // A branch that is never taken costs less here than a flag carried from point to point.
    if (StreamPointOutOfRange(lon, lat, height)) [[unlikely]]
      return false;
    TGlobePoint& p = pts[i];
    p = {static_cast<std::int32_t>(lon), static_cast<std::int32_t>(lat), static_cast<std::int32_t>(height)};
    scan.Add(p);
  }
  return true;
}

// Differences from the point before, in steps of a minute (8 bits) or of one unit (16 bits); the escape value
// in the first item announces a whole point instead. Runs while the longest record (escape and whole point)
// still fits before `end`, with no further checks, and returns the index of the first point not decoded;
// `src` moves past what was read. A point outside what a point can hold sets `bad` and ends the run.
template <bool Minutes, bool Height>
std::int32_t DecodeDeltaRun(const char*& src, const char* end, TGlobePoint* pts, std::int32_t count,
                            std::int64_t& runA, std::int64_t& runB, std::int64_t& runC, TPointExtentScan& scan,
                            bool& bad) {
  using Item = std::conditional_t<Minutes, std::int8_t, std::int16_t>;
  constexpr std::int32_t step = Minutes ? GU_MINUTE : 1;
  constexpr std::int32_t escape = Minutes ? 127 : 32767;
  constexpr std::size_t item = sizeof(Item);
  constexpr std::size_t delta = item * (Height ? 3 : 2);
  constexpr std::size_t whole = (Minutes ? 2 : 4) * (Height ? 3 : 2);
  constexpr std::size_t longest = item + whole;
  if (static_cast<std::size_t>(end - src) < longest) return 1;
  const char* const last = end - longest;  // a record starting at or before this fits
  const char* p = src;
  // Running values in locals, so they stay in registers; without heights the third stays 0.
  std::int64_t a = runA, b = runB, c = runC;
  std::int32_t i = 1;
  for (; i < count && p <= last; ++i) {
    const std::int32_t first = LoadLe<Item>(p);
    TGlobePoint& out = pts[i];
    if (first == escape) [[unlikely]] {
      // Raw values, before the longitude wrap, so the differences that follow add up as written.
      std::int64_t rl, rt, rh = 0;
      if constexpr (Minutes) {
        rl = std::int64_t{LoadLe<std::int16_t>(p + 1)} * GU_MINUTE;
        rt = std::int64_t{LoadLe<std::int16_t>(p + 3)} * GU_MINUTE;
        if constexpr (Height) rh = std::int64_t{LoadLe<std::int16_t>(p + 5)} * GU_MINUTE;
      } else {
        rl = LoadLe<std::int32_t>(p + 2);
        rt = LoadLe<std::int32_t>(p + 6);
        if constexpr (Height) rh = LoadLe<std::int32_t>(p + 10);
      }
      a = rl / step;
      b = rt / step;
      c = rh / step;
      const std::int64_t wrapped = WrapLong64(rl);
      if (StreamPointOutOfRange(wrapped, rt, rh)) {
        bad = true;
        break;
      }
      out = {static_cast<std::int32_t>(wrapped), static_cast<std::int32_t>(rt), static_cast<std::int32_t>(rh)};
      p += longest;
    } else {
      a += first;
      b += LoadLe<Item>(p + item);
      if constexpr (Height) c += LoadLe<Item>(p + 2 * item);
      const std::int64_t lon = WrapLong64(step * a), lat = step * b, height = Height ? step * c : 0;
      if (StreamPointOutOfRange(lon, lat, height)) [[unlikely]] {
        bad = true;
        break;
      }
      out.Long = static_cast<std::int32_t>(lon);
      out.Lat = static_cast<std::int32_t>(lat);
      out.Height = static_cast<std::int32_t>(height);
      p += delta;
    }
    scan.Add(out);
  }
  src = p;
  runA = a;
  runB = b;
  runC = c;
  return i;
}

}  // namespace

inline void TGeoDataObject::KeepReadExtent(const TPointExtent& box, bool keep) {
  // Stored here, straight from the registers the scan ends in: the box handed back through memory and
  // copied on would be reloaded in one piece from stores of its parts, which stalls the load.
  if (!keep) return;
  extent_ = box.extent;
  readExtentBits_ = static_cast<std::uint8_t>((box.crossesDateLine ? 1 : 0) | (box.oddCrossings ? 2 : 0));
  readExtentPending_ = true;
}

void TGeoDataObject::ReadPoints(TGlobeStreamReader& in, std::uint8_t flags, bool keepBox) {
  TGlobePoint* pts = points_;
  TPointExtentScan scan;
  scan.Start(pts[0]);
  const bool height = (flags & sfHeight) != 0;
  const bool minutes = (flags & sfMinutes) != 0;
  if (!(flags & sfDelta)) {
    const std::size_t size = (minutes ? 2u : 4u) * (height ? 3u : 2u);
    if (count_ > 1 && static_cast<std::uint64_t>(count_ - 1) > in.Remaining() / size) ThrowGlobeStreamReadError();
    if (count_ > 1) {
      bool fits;
      if (minutes) {
        fits = height ? DecodeWholePoints<true, true>(in.Here(), pts, count_, scan)
                      : DecodeWholePoints<true, false>(in.Here(), pts, count_, scan);
      } else {
        fits = height ? DecodeWholePoints<false, true>(in.Here(), pts, count_, scan)
                      : DecodeWholePoints<false, false>(in.Here(), pts, count_, scan);
      }
      if (!fits) ThrowGlobeStreamReadError();
      in.Skip(size * static_cast<std::size_t>(count_ - 1));
    }
    return KeepReadExtent(scan.Finish(pts, count_), keepBox);
  }
  const DeltaCoding coding = CodingOf(flags);
  // Running values in steps; the reference after an escape is the full point as stored.
  std::int64_t a = pts[0].Long / coding.step, b = pts[0].Lat / coding.step, c = pts[0].Height / coding.step;
  const char* const begin = in.Here();
  const char* src = begin;
  const char* const end = begin + in.Remaining();
  std::int32_t i;
  bool bad = false;
  if (minutes) {
    i = height ? DecodeDeltaRun<true, true>(src, end, pts, count_, a, b, c, scan, bad)
               : DecodeDeltaRun<true, false>(src, end, pts, count_, a, b, c, scan, bad);
  } else {
    i = height ? DecodeDeltaRun<false, true>(src, end, pts, count_, a, b, c, scan, bad)
               : DecodeDeltaRun<false, false>(src, end, pts, count_, a, b, c, scan, bad);
  }
  if (bad) ThrowGlobeStreamReadError();
  in.Skip(static_cast<std::size_t>(src - begin));
  // The last few records, near the end of the data, go through the checked reads.
  const std::size_t deltaSize = (minutes ? 1u : 2u) * (height ? 3u : 2u);
  for (; i < count_; ++i) {
    TGlobePoint& p = pts[i];
    if (in.Remaining() < deltaSize) {
      // Only an escape (one item) followed by a full point can still fit; let the checked reads decide.
      if (in.Remaining() < (minutes ? 1u : 2u)) ThrowGlobeStreamReadError();
    }
    const std::int32_t first = minutes ? in.Int8At(0) : in.Int16At(0);
    if (first == coding.escape) {
      in.Skip(minutes ? 1 : 2);
      std::int64_t rl, rt, rh = 0;
      if (minutes) {
        rl = std::int64_t{in.Int16()} * GU_MINUTE;
        rt = std::int64_t{in.Int16()} * GU_MINUTE;
        if (height) rh = std::int64_t{in.Int16()} * GU_MINUTE;
      } else {
        rl = in.Int32();
        rt = in.Int32();
        if (height) rh = in.Int32();
      }
      a = rl / coding.step;
      b = rt / coding.step;
      c = rh / coding.step;
      const std::int64_t wrapped = WrapLong64(rl);
      if (StreamPointOutOfRange(wrapped, rt, rh)) ThrowGlobeStreamReadError();
      p = {static_cast<std::int32_t>(wrapped), static_cast<std::int32_t>(rt), static_cast<std::int32_t>(rh)};
    } else {
      if (in.Remaining() < deltaSize) ThrowGlobeStreamReadError();
      if (minutes) {
        a += first;
        b += in.Int8At(1);
        if (height) c += in.Int8At(2);
      } else {
        a += first;
        b += in.Int16At(2);
        if (height) c += in.Int16At(4);
      }
      in.Skip(deltaSize);
      const std::int64_t lon = WrapLong64(coding.step * a), lat = coding.step * b, h = height ? coding.step * c : 0;
      if (StreamPointOutOfRange(lon, lat, h)) ThrowGlobeStreamReadError();
      p.Long = static_cast<std::int32_t>(lon);
      p.Lat = static_cast<std::int32_t>(lat);
      p.Height = static_cast<std::int32_t>(h);
    }
    scan.Add(p);
  }
  return KeepReadExtent(scan.Finish(pts, count_), keepBox);
}

}  // namespace skyloom
