// Textured rectangles and triangles, written straight into the canvas image.
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/TextureData.h"

#include <algorithm>
#include <cmath>

namespace skyloom {

// Splits the rectangle along the diagonal from (Left, Top) to the opposite corner into two
// textured triangles. The corner sums are taken in 64 bits so a rectangle near the top of int does
// not overflow before narrowing. A zero width or height draws nothing.
void TGlobeCanvas::DrawTextureRect(const TGlobeExtent& r, const TTextureData& texture) {
  if (r.Width == 0 || r.Height == 0) return;
  const std::int32_t right = static_cast<std::int32_t>(static_cast<std::int64_t>(r.Left) + r.Width - 1);
  const std::int32_t top1 = static_cast<std::int32_t>(static_cast<std::int64_t>(r.Top) + r.Height - 1);
  const std::int32_t top = static_cast<std::int32_t>(static_cast<std::int64_t>(r.Top) + r.Height);
  DrawTexturedTriangle({r.Left, r.Top, 0}, {right, r.Top, 0}, {right, top1, 0}, texture);
  DrawTexturedTriangle({r.Left, r.Top, 0}, {r.Left, top, 0}, {right, top1, 0}, texture);
}

// Draws only when the texture holds pixels and all three corners share a side of the longitude
// opposite the central meridian. That is where the wrapped longitude of PointLLToXY jumps from one
// end of the map to the other.
void TGlobeCanvas::DrawTexturedTriangle(const TGlobePoint& p0, const TGlobePoint& p1, const TGlobePoint& p2,
                                        const TTextureData& texture) {
  if (!texture.Loaded() || texture.Width() <= 0 || texture.Height() <= 0) return;
  TPrjModel& model = globe_->Model();
  // The line opposite the central meridian, brought back within range by WrapLong.
  const std::int64_t edge = WrapLong(static_cast<std::int64_t>(model.CentralMeridian()) + GU_180);
  auto side = [edge](const TGlobePoint& p) {
    const std::int64_t d = p.Long - edge;
    // Gives -1, 0 or 1, so a corner lying exactly on the line counts as its own side, and a mix
    // with the other corners also drops the triangle.
    return (d > 0) - (d < 0);
  };
  if (side(p1) != side(p0) || side(p2) != side(p0)) return;
  // Each corner lands in its own slot 0, 1 or 2 of PointBuffer1 and is read back below; a corner
  // outside the model's extent drops the whole triangle.
  if (!model.PointLLToXY(p0, 0) || !model.PointLLToXY(p1, 1) || !model.PointLLToXY(p2, 2)) return;
  const TPoint* buf = PointBuffer1();
  int xy[3][2];
  for (int i = 0; i < 3; ++i) {
    xy[i][0] = buf[i].x();
    xy[i][1] = buf[i].y();
  }
  const int minX = std::min({xy[0][0], xy[1][0], xy[2][0]}), maxX = std::max({xy[0][0], xy[1][0], xy[2][0]});
  const int minY = std::min({xy[0][1], xy[1][1], xy[2][1]}), maxY = std::max({xy[0][1], xy[1][1], xy[2][1]});
  // The bounding box lies wholly off the canvas.
  if (maxX < 0 || maxY < 0 || minX >= width_ || minY >= height_) return;
  const TGlobeExtent& tr = texture.Rect;
  double uv[3][2];
  const TGlobePoint* p[3] = {&p0, &p1, &p2};
  for (int i = 0; i < 3; ++i) {
    // Texture coordinates are the corner's fraction across texture.Rect times the texture size,
    // rounded. A corner halfway across Rect gets u at half of RowStride.
    uv[i][0] = std::nearbyint((static_cast<double>(p[i]->Long) - tr.Left) / tr.Width * texture.RowStride());
    uv[i][1] = std::nearbyint((static_cast<double>(p[i]->Lat) - tr.Top) / tr.Height * (texture.Height() - 1));
  }
  RasterTriangle(xy, uv, texture);
}

// Scan lines from the top vertex down, x, u and v interpolated along the edges and across each span.
void TGlobeCanvas::RasterTriangle(const int (&xy)[3][2], const double (&uv)[3][2], const TTextureData& texture) {
  // Only the indices are sorted, so a is the top vertex and c the bottom one while xy and uv stay
  // in their order.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int b) { return xy[a][1] < xy[b][1]; });
  const int a = order[0], b = order[1], c = order[2];
  const double ya = xy[a][1], yb = xy[b][1], yc = xy[c][1];
  // A triangle of zero height has no scan line and would divide by zero below.
  if (yc == ya) return;
  const int yStart = std::max(0, xy[a][1]);
  const int yEnd = std::min(height_ - 1, xy[c][1]);
  const int bytesPerPixel = image_.depth() / 8;
  const QImage::Format fmt = image_.format();
  const bool rgb32 = fmt == QImage::Format_RGB32 || fmt == QImage::Format_ARGB32 ||
                     fmt == QImage::Format_ARGB32_Premultiplied;
  const bool bgr = fmt == QImage::Format_BGR888;
  // Other layouts (RGBX8888 and the like) go through QImage's own pixel writer.
  const bool generic = !rgb32 && fmt != QImage::Format_RGB888 && !bgr;
  (void)bytesPerPixel;
  const auto& pal = texture.PaletteArgb();
  const int trans = texture.TransparentIndex;
  const int maxU = texture.Width() - 1, maxV = texture.Height() - 1;
  auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
  for (int y = yStart; y <= yEnd; ++y) {
    // Long edge a-c and the short edge a-b or b-c.
    const double tl = (y - ya) / (yc - ya);
    double x1 = lerp(xy[a][0], xy[c][0], tl), u1 = lerp(uv[a][0], uv[c][0], tl), v1 = lerp(uv[a][1], uv[c][1], tl);
    double x2, u2, v2;
    // Above b the short edge is a-b, below it b-c; when yb equals yc the whole triangle uses a-b,
    // which avoids dividing by yc - yb = 0. With ya 0, yb 10, yc 20 and y 15: tl is 0.75 and t is
    // 0.5 along b-c.
    if (y < yb || yb == yc) {
      const double t = yb == ya ? 1.0 : (y - ya) / (yb - ya);
      x2 = lerp(xy[a][0], xy[b][0], t);
      u2 = lerp(uv[a][0], uv[b][0], t);
      v2 = lerp(uv[a][1], uv[b][1], t);
    } else {
      const double t = (y - yb) / (yc - yb);
      x2 = lerp(xy[b][0], xy[c][0], t);
      u2 = lerp(uv[b][0], uv[c][0], t);
      v2 = lerp(uv[b][1], uv[c][1], t);
    }
    // Spans run left to right, and u and v travel with their end.
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(u1, u2);
      std::swap(v1, v2);
    }
    const int xs = static_cast<int>(std::lround(x1));
    const int xe = static_cast<int>(std::lround(x2));
    const int from = std::max(0, xs), to = std::min(width_ - 1, xe);
    if (from > to) continue;
    // A one-pixel span uses 1 so the steps stay finite.
    const double span = xe > xs ? static_cast<double>(xe - xs) : 1.0;
    const double du = (u2 - u1) / span, dv = (v2 - v1) / span;
    // When the span is clipped at the left edge, u and v start from the clipped pixel, not from
    // xs.
    double u = u1 + du * (from - xs), v = v1 + dv * (from - xs);
    uchar* line = image_.scanLine(y);
    for (int x = from; x <= to; ++x, u += du, v += dv) {
      // Truncation picks the texel, and the clamp keeps rounding at the texture's borders in
      // range.
      const int tu = std::clamp(static_cast<int>(u), 0, maxU);
      const int tv = std::clamp(static_cast<int>(v), 0, maxV);
      const int idx = texture.Texel(tu, tv);
      // Pixels whose texel is the transparent index keep what is already drawn.
      if (idx == trans) continue;
      const std::uint32_t argb = pal[static_cast<std::size_t>(idx)];
      if (generic) {
        image_.setPixel(x, y, argb);
      } else if (rgb32) {
        // The 32-bit formats take the ARGB word as stored.
        reinterpret_cast<std::uint32_t*>(line)[x] = argb;
      } else {
        // The 24-bit formats get bytes R, G, B, or B, G, R for BGR888.
        uchar* px = line + x * 3;
        const uchar r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
        px[0] = bgr ? bl : r;
        px[1] = g;
        px[2] = bgr ? r : bl;
      }
    }
  }
}

}  // namespace skyloom
