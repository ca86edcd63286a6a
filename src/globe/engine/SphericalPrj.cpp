// The orthographic globe: quaternion rotation matrices, forward and inverse projection, the thinned
// 3-D caches of objects and the globe surface (plain disc or textured octahedron).
#include "globe/engine/Duded3.h"
#include "globe/engine/Projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace skyloom {

namespace {
constexpr long double kRadius = GLOBE_RADIUS;
}  // namespace

TSphericalPrj::TSphericalPrj(TDuded3* globe) : TPrjModel(globe) {
  // The projected bounds are a square of ±GLOBE_RADIUS around the centre.
  Setup({-GLOBE_RADIUS, -GLOBE_RADIUS, GLOBE_RADIUS, GLOBE_RADIUS}, 36, 72, pcGlobe | pcTexture);
}

void TSphericalPrj::SetParameter(int index, std::int32_t value) {
  // X rotation is limited to ±90 degrees, while Y and Z rotations wrap like longitudes.
  if (index == ppXRotation) value = std::clamp(value, -GU_90, GU_90);
  else if (index == ppYRotation || index == ppZRotation) value = WrapLong(value);
  StoreParameter(index, value);
  // Reapplying the current scale rebuilds the matrices with the new rotation.
  SetScaleFactor(scale_);
}

void TSphericalPrj::SetScaleFactor(long double s) {
  scale_ = s;
  Rebuild();
  globe_->PanBy(0, 0);
}

void TSphericalPrj::Rebuild() {
  // rpix_ is the globe radius in pixels; its square is what XYToLL tests clicks against.
  rpix_ = scale_ * kRadius;
  rpix2_ = rpix_ * rpix_;
  const double k = kPi / kGUHalfCircle;
  // These are half-angles for a quaternion. An X rotation of 0 gives x = π/2, so the view is
  // tilted a quarter turn relative to the raw axes.
  const double x = (kPi - xRotation_ * k) / 2;
  const double y = yRotation_ * k / 2;
  const double z = zRotation_ * k / 2;
  const double sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
               cz = std::cos(z);
  const double a = sx * cy * cz - cx * sy * sz;  // q0
  const double c = sx * cy * sz + cx * sy * cz;  // q1
  const double d = cx * cy * sz - sx * sy * cz;  // q2
  const double b = cx * cy * cz + sx * sy * sz;  // q3
  double r[3][3];
  QuaternionToMatrix(a, c, d, b, r);
  // m_ is the scaled rotation, from globe to screen. n_ is its inverse, the transpose divided by
  // the scale, because a rotation's inverse is its transpose. A zero scale gives a zero inverse
  // instead of a division by zero.
  const double s = static_cast<double>(scale_);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m_[i][j] = s * r[i][j];
      n_[i][j] = s != 0 ? r[j][i] / s : 0;
    }
}

bool TSphericalPrj::PointLLToXY(const TGlobePoint& p, int index) { return Point3DToXY(LLToXYZ(p), index); }

bool TSphericalPrj::Point3DToXY(const TPoint3D& q, int index) {
  const double X = q.X, Y = q.Y, Z = q.Z;
  const double sx = m_[0][0] * X + m_[0][1] * Y + m_[0][2] * Z;
  const double sy = m_[1][0] * X + m_[1][1] * Y + m_[1][2] * Z;
  const double depth = m_[2][0] * X + m_[2][1] * Y + m_[2][2] * Z;
  PointBuffer1()[index] = TPoint(ToPixel(sx, XOrigin), ToPixel(sy, YOrigin));
  // The pixel is always written. The return value reports the side: depth ≤ 0 is the near side,
  // and the test is reversed while the far side is drawn.
  return globe_->DrawingFarSide ? depth > 0 : depth <= 0;
}

bool TSphericalPrj::XYToLL(int x, int y, int index) {
  const long double dx = static_cast<long double>(x) - XOrigin;
  const long double dy = static_cast<long double>(y) - YOrigin;
  // c is r² − dx² − dy². A negative value means the pixel lies outside the disc, and the negated
  // test also rejects NaN.
  const long double c = rpix2_ - dx * dx - dy * dy;
  if (!(c >= 0)) return false;
  // The click is lifted onto the near hemisphere (depth −√c), matching the near-side test of
  // Point3DToXY. Because n_ divides by the scale, the result comes out in globe units. For a click
  // exactly at the origin, w = (0, 0, −rpix).
  const double w[3] = {static_cast<double>(dx), static_cast<double>(dy), -static_cast<double>(std::sqrt(c))};
  const double gx = n_[0][0] * w[0] + n_[0][1] * w[1] + n_[0][2] * w[2];
  const double gy = n_[1][0] * w[0] + n_[1][1] * w[1] + n_[1][2] * w[2];
  const double gz = n_[2][0] * w[0] + n_[2][1] * w[1] + n_[2][2] * w[2];
  const double sinLat = gy / static_cast<double>(kRadius);
  // Rounding can push sinLat slightly past ±1, which asin would reject, so it is pinned to the
  // poles.
  const double lat = sinLat >= 1 ? kPi / 2 : (sinLat <= -1 ? -kPi / 2 : std::asin(sinLat));
  // Longitude is measured from +Z towards +X. The pair goes into the pixel buffer as a TPoint.
  PointBuffer1()[index] = TPoint(RoundGU(std::atan2(gx, gz) * GU_PER_RADIAN), RoundGU(lat * GU_PER_RADIAN));
  return true;
}

namespace {

// Screen offsets of 3-D points under the forward matrix; with `partly`, points on the hidden side are
// pushed radially onto the rim (radius rpix) so that hidden parts of lines and areas run along it.
void ScreenCoordinatesScalar(const TPoint3D* __restrict p3, int n, const double (&m)[3][3], double rpix, bool partly,
                       bool farSide, double* __restrict xs, double* __restrict ys) {
  const double m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
  const double m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
  const double m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
  if (!partly) {
    for (int i = 0; i < n; ++i) {
      const double X = p3[i].X, Y = p3[i].Y, Z = p3[i].Z;
      xs[i] = m00 * X + m01 * Y + m02 * Z;
      ys[i] = m10 * X + m11 * Y + m12 * Z;
    }
    return;
  }
  // Hidden is depth > 0, or depth <= 0 while the far side is drawn. The rim factor is computed for every
  // point and chosen without a branch (a hidden point at the very centre has offset 0 and keeps it).
  for (int i = 0; i < n; ++i) {
    const double X = p3[i].X, Y = p3[i].Y, Z = p3[i].Z;
    const double sx = m00 * X + m01 * Y + m02 * Z;
    const double sy = m10 * X + m11 * Y + m12 * Z;
    const double depth = m20 * X + m21 * Y + m22 * Z;
    const double rim = rpix / std::sqrt(sx * sx + sy * sy + 1e-300);
    const bool hidden = farSide ? !(depth > 0) : depth > 0;
    const double f = hidden ? rim : 1.0;
    xs[i] = sx * f;
    ys[i] = sy * f;
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same on four points at a time; the operations and their order are those of the scalar loop (no fused
// multiply-add), so both give the same pixels.
__attribute__((target("avx2"))) void ScreenCoordinatesAvx2(const TPoint3D* __restrict p3, int n,
                                                           const double (&m)[3][3], double rpix, bool partly,
                                                           bool farSide, double* __restrict xs,
                                                           double* __restrict ys) {
  const __m256d m00 = _mm256_set1_pd(m[0][0]), m01 = _mm256_set1_pd(m[0][1]), m02 = _mm256_set1_pd(m[0][2]);
  const __m256d m10 = _mm256_set1_pd(m[1][0]), m11 = _mm256_set1_pd(m[1][1]), m12 = _mm256_set1_pd(m[1][2]);
  const __m256d m20 = _mm256_set1_pd(m[2][0]), m21 = _mm256_set1_pd(m[2][1]), m22 = _mm256_set1_pd(m[2][2]);
  const __m256d rp = _mm256_set1_pd(rpix), one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd(),
                tiny = _mm256_set1_pd(1e-300);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const TPoint3D* q = p3 + i;
    // The 3-D points hold 32-bit integer components, which are widened to doubles four at a time.
    const __m256d X = _mm256_cvtepi32_pd(_mm_setr_epi32(q[0].X, q[1].X, q[2].X, q[3].X));
    const __m256d Y = _mm256_cvtepi32_pd(_mm_setr_epi32(q[0].Y, q[1].Y, q[2].Y, q[3].Y));
    const __m256d Z = _mm256_cvtepi32_pd(_mm_setr_epi32(q[0].Z, q[1].Z, q[2].Z, q[3].Z));
    __m256d sx = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m00, X), _mm256_mul_pd(m01, Y)), _mm256_mul_pd(m02, Z));
    __m256d sy = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m10, X), _mm256_mul_pd(m11, Y)), _mm256_mul_pd(m12, Z));
    if (partly) {
      const __m256d depth =
          _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m20, X), _mm256_mul_pd(m21, Y)), _mm256_mul_pd(m22, Z));
      const __m256d len2 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(sx, sx), _mm256_mul_pd(sy, sy)), tiny);
      const __m256d rim = _mm256_div_pd(rp, _mm256_sqrt_pd(len2));
      // The unordered "not greater" compare is true for NaN, like the scalar !(depth > 0); the
      // ordered "greater" compare is false for NaN, like depth > 0.
      const __m256d hidden = farSide ? _mm256_cmp_pd(depth, zero, _CMP_NGT_UQ) : _mm256_cmp_pd(depth, zero, _CMP_GT_OQ);
      const __m256d f = _mm256_blendv_pd(one, rim, hidden);
      sx = _mm256_mul_pd(sx, f);
      sy = _mm256_mul_pd(sy, f);
    }
    _mm256_storeu_pd(xs + i, sx);
    _mm256_storeu_pd(ys + i, sy);
  }
  // A tail of fewer than four points goes through the scalar loop.
  if (i < n) ScreenCoordinatesScalar(p3 + i, n - i, m, rpix, partly, farSide, xs + i, ys + i);
}
#endif

void ScreenCoordinates(const TPoint3D* p3, int n, const double (&m)[3][3], double rpix, bool partly, bool farSide,
                       double* xs, double* ys) {
#if defined(__x86_64__) && defined(__GNUC__)
  // The CPU is queried once; the static result serves every later call.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    ScreenCoordinatesAvx2(p3, n, m, rpix, partly, farSide, xs, ys);
    return;
  }
#endif
  ScreenCoordinatesScalar(p3, n, m, rpix, partly, farSide, xs, ys);
}

}  // namespace

const TPoint3D* TSphericalPrj::EveryPoint3D(IGlobeGeometry& object) {
  TPoint3DList& cache = Cache(object);
  const auto pts = object.GeoPoints();
  std::vector<TPoint3D>& every = cache.EveryPoint();
  // The full-precision list is rebuilt only when its size differs from the geometry's point count.
  if (every.size() != pts.size()) {
    every.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) every[i] = LLToXYZ(pts[i]);
  }
  return every.data();
}

TPoint3DList& TSphericalPrj::Cache(IGlobeGeometry& object) {
  std::unique_ptr<TPoint3DList>& cache = object.GeoCache();
  if (!cache) cache = std::make_unique<TPoint3DList>();
  if (!cache->Thinned()) {
    // One point per pixel at the scale of the moment is all a drawing can show; rotating and panning keep
    // the scale, so the thinned list serves every paint until the next extent calculation.
    cache->SetThinned();
    // t is the number of globe units in one pixel. At a scale of 1e-5 pixels per unit, t = 100000.
    // A scale of 0 gives t = 0, which keeps every point that differs at all and drops only exact
    // repeats.
    const std::int64_t t = scale_ > 0 ? RoundGU(1.0L / scale_) : 0;
    const auto pts = object.GeoPoints();
    bool first = true;
    std::int64_t lastLon = 0, lastLat = 0;
    for (const TGlobePoint& p : pts) {
      // Each point is compared with the last point kept, not the previous one, so slow drift
      // accumulates until it exceeds t on either axis.
      if (first || std::llabs(p.Long - lastLon) > t || std::llabs(p.Lat - lastLat) > t) {
        cache->Add(LLToXYZ(p));
        lastLon = p.Long;
        lastLat = p.Lat;
        first = false;
      }
    }
    // The capacity is trimmed to the number of points kept.
    cache->SetCapacity(cache->Count());
  }
  return *cache;
}

int TSphericalPrj::ProjectPoints(IGlobeGeometry& object) {
  const TPoint3DList* cache = &Cache(object);
  const std::uint16_t st = object.GeoState();
  // Hidden points are pushed onto the rim only for objects that are both partly hidden and partly
  // visible.
  const bool partly = (st & osPartlyHidden) && (st & osPartlyVisible);
  const bool farSide = globe_->DrawingFarSide;
  const double rpix = static_cast<double>(rpix_);
  const int xo = XOrigin, yo = YOrigin;
  TPoint* buf = PointBuffer1();
  // At most POINT_BUFFER_SIZE − 1 points are written; any remaining points of the object are
  // dropped.
  const int limit = POINT_BUFFER_SIZE - 1;
  const TPoint3D* p3 = cache->Data();
  const int n3 = cache->Count();
  // First the screen coordinates of every cached point, without branches so that the loop runs on vector
  // units; then the one-pixel deduplication over them.
  thread_local std::vector<double> xs, ys;
  if (static_cast<int>(xs.size()) < n3) {
    xs.resize(static_cast<std::size_t>(n3));
    ys.resize(static_cast<std::size_t>(n3));
  }
  ScreenCoordinates(p3, n3, m_, rpix, partly, farSide, xs.data(), ys.data());
  const double* px = xs.data();
  const double* py = ys.data();
  int k = 0;
  double lastX = 0, lastY = 0;
  for (int i = 0; i < n3; ++i) {
    const double sx = px[i], sy = py[i];
    // A point is kept when it moves at least one pixel on either axis from the last kept point.
    // For example, (10.2, 5.0) after (10.0, 5.3) is dropped.
    if (k == 0 || std::fabs(sx - lastX) >= 1 || std::fabs(sy - lastY) >= 1) {
      if (k >= limit) break;
      buf[k++] = TPoint(ToPixel(sx, xo), ToPixel(sy, yo));
      lastX = sx;
      lastY = sy;
    }
  }
  return k;
}

namespace {

struct Vec {
  double x, y, z;
};

// Returns the midpoint pushed back onto the unit sphere. If a and b are opposite, the sum has
// length 0 and is returned without normalising.
Vec Mid(const Vec& a, const Vec& b) {
  Vec m{a.x + b.x, a.y + b.y, a.z + b.z};
  const double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  if (len > 0) m = {m.x / len, m.y / len, m.z / len};
  return m;
}

TGlobePoint Corner(const Vec& v, bool west) {
  // Longitude is taken one unit below the atan2 value, and on west faces it is forced negative. A
  // vertex at −Z on a west face thus gets the negative of 180 degrees minus one unit.
  std::int32_t lon = RoundGU(std::atan2(v.x, v.z) * GU_PER_RADIAN) - 1;
  if (west) lon = -std::abs(lon);
  const double s = std::clamp(v.y, -1.0, 1.0);
  return {lon, RoundGU(std::asin(s) * GU_PER_RADIAN), 0};
}

}  // namespace

void TSphericalPrj::PaintSurface() {
  TGlobeCanvas& canvas = globe_->Canvas();
  if (globe_->TextureBackground() && (capabilities_ & pcTexture) && globe_->Texture().Loaded()) {
    constexpr double r = 0.99999999;
    const Vec px{r, 0, 0}, nx{-r, 0, 0}, py{0, r, 0}, ny{0, -r, 0}, pz{0, 0, r}, nz{0, 0, -r};
    struct Face {
      Vec a, b, c;
      bool west;
    };
    // These are the eight octahedron faces. The four containing +X are east faces, and the four
    // containing −X are west faces.
    const Face faces[8] = {
        {px, pz, py, false}, {px, py, nz, false}, {ny, pz, px, false}, {ny, px, nz, false},
        {py, nx, nz, true},  {py, pz, nx, true},  {nx, ny, nz, true},  {nx, pz, ny, true},
    };
    // Each level splits a triangle into four, so the globe is drawn as 8 × 4^depth triangles: 512,
    // 2048 or 8192 as the scale grows.
    const int depth = scale_ <= 2e-7L ? 3 : (scale_ <= 2e-6L ? 4 : 5);
    const TTextureData& tex = globe_->Texture();
    auto visible = [this](const Vec& v) {
      // This is the same depth test as Point3DToXY. Only the sign matters, so scaling by the
      // radius does not change the outcome.
      const double d = (m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z) * GLOBE_RADIUS;
      return globe_->DrawingFarSide ? d > 0 : d <= 0;
    };
    auto rec = [&](auto& self, const Vec& a, const Vec& b, const Vec& c, int level, bool west) -> void {
      if (level == depth) {
        canvas.DrawTexturedTriangle(Corner(a, west), Corner(b, west), Corner(c, west), tex);
        return;
      }
      // Culling happens only above the leaf level: a branch whose three corners are all hidden is
      // skipped.
      if (!visible(a) && !visible(b) && !visible(c)) return;
      const Vec ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
      // The corner triangles come first, then the middle one.
      self(self, a, ab, ca, level + 1, west);
      self(self, ab, b, bc, level + 1, west);
      self(self, ca, bc, c, level + 1, west);
      self(self, ab, bc, ca, level + 1, west);
    };
    for (const Face& f : faces) rec(rec, f.a, f.b, f.c, 0, f.west);
    return;
  }
  // The disc as a 90-point polygon, each point 4 degrees further round.
  TPoint* buf = PointBuffer1();
  // Each step rotates the point by 4 degrees, starting at (rpix, 0); 90 steps make the full
  // circle.
  const double c4 = std::cos(4 * kPi / 180), s4 = std::sin(4 * kPi / 180);
  double x = static_cast<double>(rpix_), y = 0;
  for (int i = 0; i < 90; ++i) {
    buf[i] = TPoint(ToPixel(x, XOrigin), ToPixel(y, YOrigin));
    const double nx = x * c4 - y * s4;
    y = x * s4 + y * c4;
    x = nx;
  }
  canvas.Polygon(90, 255);
}

}  // namespace skyloom
