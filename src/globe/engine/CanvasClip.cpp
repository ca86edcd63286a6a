// Clipping of screen point lists to the canvas (Sutherland-Hodgman, one edge per pass).
#include "globe/engine/GlobeCanvas.h"

#include <cstdint>
#include <limits>

namespace skyloom {

namespace {

enum class Edge { Top, Right, Bottom, Left };

inline bool Inside(Edge e, const TPoint& p, int w, int h) {
  switch (e) {
    case Edge::Top: return p.y() >= 0;
    case Edge::Right: return p.x() <= w;
    case Edge::Bottom: return p.y() <= h;
    case Edge::Left: return p.x() >= 0;
  }
  return true;
}

// x2 + a * b / c rounded half away from zero, as the platform's MulDiv does (-1 for c = 0). A view zoomed far in
// projects points near the ends of int, so the differences are taken in 64 bits, the product in 128, and the
// crossing (which lies on the edge's line) saturates at the ends of int instead of wrapping.
inline int Along(int base, std::int64_t a, std::int64_t b, std::int64_t c) {
  __int128 q = -1;
  if (c != 0) {
    const __int128 p = static_cast<__int128>(a) * b;
    q = p / c;
    const __int128 rem = p % c;
    const __int128 absRem = rem < 0 ? -rem : rem;
    const __int128 absC = c < 0 ? -static_cast<__int128>(c) : static_cast<__int128>(c);
    if (2 * absRem >= absC) q += ((p < 0) != (c < 0)) ? -1 : 1;
  }
  const __int128 v = base + q;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

inline TPoint Cross(Edge e, const TPoint& a, const TPoint& b, int w, int h) {
  const std::int64_t x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  switch (e) {
    case Edge::Top: return TPoint(Along(b.x(), -1 - y2, x1 - x2, y1 - y2), -1);
    case Edge::Bottom: return TPoint(Along(b.x(), h - y2, x1 - x2, y1 - y2), h);
    case Edge::Right: return TPoint(w, Along(b.y(), w - x2, y1 - y2, x1 - x2));
    case Edge::Left: return TPoint(-1, Along(b.y(), -1 - x2, y1 - y2, x1 - x2));
  }
  return b;
}

}  // namespace

int TGlobeCanvas::ClipPolygon(int count, bool closed) {
  if (count <= 0) return 0;
  // Passes alternate between the two buffers; four passes leave the result in the first.
  TPoint* src = PointBuffer1();
  TPoint* dst = PointBuffer2();
  const int w = width_, h = height_;
  const int limit = POINT_BUFFER_SIZE - 1;
  for (Edge e : {Edge::Top, Edge::Right, Edge::Bottom, Edge::Left}) {
    if (count <= 1) break;
    {
      if (count > limit) count = limit;
      src[count] = closed ? src[0] : src[count - 1];
      int n = 0;
      for (int i = 0; i < count && n < limit - 1; ++i) {
        const TPoint& a = src[i];
        const TPoint& b = src[i + 1];
        const bool ina = Inside(e, a, w, h);
        const bool inb = Inside(e, b, w, h);
        if (ina) dst[n++] = a;
        if (ina != inb) dst[n++] = Cross(e, a, b, w, h);
      }
      count = n;
    }
    std::swap(src, dst);
  }
  if (src != PointBuffer1())
    for (int i = 0; i < count; ++i) PointBuffer1()[i] = src[i];
  return count;
}

}  // namespace skyloom
