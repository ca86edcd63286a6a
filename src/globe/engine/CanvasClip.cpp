// Clipping of screen point lists to the canvas (Sutherland-Hodgman, one edge per pass).
#include "globe/engine/GlobeCanvas.h"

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

inline TPoint Cross(Edge e, const TPoint& a, const TPoint& b, int w, int h) {
  const int x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  switch (e) {
    case Edge::Top: return TPoint(x2 + MulDiv(-1 - y2, x1 - x2, y1 - y2), -1);
    case Edge::Bottom: return TPoint(x2 + MulDiv(h - y2, x1 - x2, y1 - y2), h);
    case Edge::Right: return TPoint(w, y2 + MulDiv(w - x2, y1 - y2, x1 - x2));
    case Edge::Left: return TPoint(-1, y2 + MulDiv(-1 - x2, y1 - y2, x1 - x2));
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
