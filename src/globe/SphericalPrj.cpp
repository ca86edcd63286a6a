// The orthographic globe: quaternion rotation matrices, forward and inverse projection, the thinned
// 3-D caches of objects and the globe surface (plain disc or textured octahedron).
#include "globe/Duded3.h"
#include "globe/Projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace skyloom {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr long double kRadius = GLOBE_RADIUS;
}  // namespace

TSphericalPrj::TSphericalPrj(TDuded3* globe) : TPrjModel(globe) {
  // The extent is the square of plus and minus GLOBE_RADIUS. The pcTexture capability set here is
  // what PaintSurface checks before drawing a textured surface.
  Setup({-GLOBE_RADIUS, -GLOBE_RADIUS, GLOBE_RADIUS, GLOBE_RADIUS}, 36, 72, pcGlobe | pcTexture);
}

void TSphericalPrj::SetParameter(int index, std::int32_t value) {
  // X rotation is held within plus and minus GU_90, while Y and Z rotations wrap round.
  if (index == ppXRotation) value = std::clamp(value, -GU_90, GU_90);
  else if (index == ppYRotation || index == ppZRotation) value = WrapLong(value);
  StoreParameter(index, value);
  // Calling SetScaleFactor again with the same scale rebuilds the matrices from the newly stored
  // rotation.
  SetScaleFactor(scale_);
}

void TSphericalPrj::SetScaleFactor(long double s) {
  scale_ = s;
  Rebuild();
  // The zero pan comes after Rebuild, so anything PanBy derives from the projection uses the new
  // matrices.
  globe_->PanBy(0, 0);
}

void TSphericalPrj::Rebuild() {
  // rpix_ is the globe's radius in pixels. rpix2_ is its square, which XYToLL uses to test whether
  // a pixel lies on the disc.
  rpix_ = scale_ * kRadius;
  rpix2_ = rpix_ * rpix_;
  // One rotation unit is pi/972000000 radians. The halved angles build the quaternion; the X angle
  // is offset by pi, so a zero X rotation gives x = pi/2, where sx = 1 and cx = 0.
  const double k = kPi / 972000000.0;
  const double x = (kPi - xRotation_ * k) / 2;
  const double y = yRotation_ * k / 2;
  const double z = zRotation_ * k / 2;
  const double sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
               cz = std::cos(z);
  const double a = sx * cy * cz - cx * sy * sz;  // q0
  const double c = sx * cy * sz + cx * sy * cz;  // q1
  const double d = cx * cy * sz - sx * sy * cz;  // q2
  const double b = cx * cy * cz + sx * sy * sz;  // q3
  // The matrix is the rotation of the quaternion (a, c, d, b), which is orthogonal, so its
  // transpose is its inverse.
  const double r[3][3] = {
      {1 - 2 * (c * c + d * d), 2 * (c * a + d * b), 2 * (d * a - c * b)},
      {2 * (c * a - d * b), 1 - 2 * (a * a + d * d), 2 * (d * c + a * b)},
      {2 * (d * a + c * b), 2 * (d * c - a * b), 1 - 2 * (a * a + c * c)},
  };
  const double s = static_cast<double>(scale_);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m_[i][j] = s * r[i][j];
      // n_ is the transpose divided by the scale, which is the inverse of m_. A zero scale leaves
      // n_ all zeros instead of dividing by zero.
      n_[i][j] = s != 0 ? r[j][i] / s : 0;
    }
}

bool TSphericalPrj::PointLLToXY(const TGlobePoint& p, int index) {
  const TPoint3D q = LLToXYZ(p);
  // The first two rows of m_ give the screen offset from the origin, and the third gives depth.
  const double X = q.X, Y = q.Y, Z = q.Z;
  const double sx = m_[0][0] * X + m_[0][1] * Y + m_[0][2] * Z;
  const double sy = m_[1][0] * X + m_[1][1] * Y + m_[1][2] * Z;
  const double depth = m_[2][0] * X + m_[2][1] * Y + m_[2][2] * Z;
  // The screen point is written even when it is hidden; the return value says which side it lies
  // on.
  PointBuffer1()[index] = TPoint(RoundGU(sx) + XOrigin, RoundGU(sy) + YOrigin);
  // Depth at or below zero is the near side, unless the far side is being drawn.
  return globe_->DrawingFarSide ? depth > 0 : depth <= 0;
}

bool TSphericalPrj::XYToLL(int x, int y, int index) {
  const long double dx = static_cast<long double>(x) - XOrigin;
  const long double dy = static_cast<long double>(y) - YOrigin;
  // For example, with rpix_ 100, dx 60 and dy 80, c is 0: the pixel lies on the rim and its depth
  // is zero.
  const long double c = rpix2_ - dx * dx - dy * dy;
  // Written as a negation, the test also rejects a NaN as well as any point outside the disc.
  if (!(c >= 0)) return false;
  // The near-side depth is the negative root, which matches the depth of zero or below that
  // PointLLToXY counts as the front.
  const double w[3] = {static_cast<double>(dx), static_cast<double>(dy), -static_cast<double>(std::sqrt(c))};
  const double gx = n_[0][0] * w[0] + n_[0][1] * w[1] + n_[0][2] * w[2];
  const double gy = n_[1][0] * w[0] + n_[1][1] * w[1] + n_[1][2] * w[2];
  const double gz = n_[2][0] * w[0] + n_[2][1] * w[1] + n_[2][2] * w[2];
  // n_ removes the scale, so gy is in globe units. Clamping keeps rounding just past plus or minus
  // the radius from reaching asin.
  const double sinLat = gy / static_cast<double>(kRadius);
  const double lat = sinLat >= 1 ? kPi / 2 : (sinLat <= -1 ? -kPi / 2 : std::asin(sinLat));
  // The buffer receives longitude and latitude in globe units here, not screen coordinates.
  PointBuffer1()[index] = TPoint(RoundGU(std::atan2(gx, gz) * GU_PER_RADIAN), RoundGU(lat * GU_PER_RADIAN));
  return true;
}

int TSphericalPrj::ProjectPoints(IGlobeGeometry& object) {
  std::unique_ptr<TPoint3DList>& cache = object.GeoCache();
  if (!cache) {
    // One point per pixel at the scale of the moment is all a drawing can show; rotating and panning keep
    // the scale, so the thinned list serves every paint until the next extent calculation.
    cache = std::make_unique<TPoint3DList>();
    // The threshold is about one pixel in globe units; at scale 1e-6 it is 1,000,000. With a scale
    // of zero or below it is 0, which still drops exact repeats.
    const std::int64_t t = scale_ > 0 ? RoundGU(1.0L / scale_) : 0;
    const auto pts = object.GeoPoints();
    bool first = true;
    std::int64_t lastLon = 0, lastLat = 0;
    for (const TGlobePoint& p : pts) {
      // Each point is compared with the last point kept, not the previous input point, so slow
      // drift builds up until it passes the threshold.
      if (first || std::llabs(p.Long - lastLon) > t || std::llabs(p.Lat - lastLat) > t) {
        cache->Add(LLToXYZ(p));
        lastLon = p.Long;
        lastLat = p.Lat;
        first = false;
      }
    }
    // Trims spare capacity, since the list lives as long as the object's cache.
    cache->SetCapacity(cache->Count());
  }
  const std::uint16_t st = object.GeoState();
  // Hidden points are moved to the rim only for objects that are both partly hidden and partly
  // visible; other objects skip the depth test.
  const bool partly = (st & osPartlyHidden) && (st & osPartlyVisible);
  const bool farSide = globe_->DrawingFarSide;
  const double rpix = static_cast<double>(rpix_);
  const double m00 = m_[0][0], m01 = m_[0][1], m02 = m_[0][2];
  const double m10 = m_[1][0], m11 = m_[1][1], m12 = m_[1][2];
  const double m20 = m_[2][0], m21 = m_[2][1], m22 = m_[2][2];
  const int xo = XOrigin, yo = YOrigin;
  TPoint* buf = PointBuffer1();
  // At most POINT_BUFFER_SIZE − 1 points are written; any further cache points are dropped.
  const int limit = POINT_BUFFER_SIZE - 1;
  const TPoint3D* p3 = cache->Data();
  const int n3 = cache->Count();
  int k = 0;
  double lastX = 0, lastY = 0;
  for (int i = 0; i < n3 && k < limit; ++i) {
    const double X = p3[i].X, Y = p3[i].Y, Z = p3[i].Z;
    double sx = m00 * X + m01 * Y + m02 * Z;
    double sy = m10 * X + m11 * Y + m12 * Z;
    if (partly) {
      const double depth = m20 * X + m21 * Y + m22 * Z;
      if (farSide ? depth <= 0 : depth > 0) {
        // Hidden parts of lines and areas run along the rim instead of being cut off.
        const double len = std::sqrt(sx * sx + sy * sy);
        if (len > 0) {
          // The hidden point is scaled out along its direction to rim length: (30, 40) with rpix
          // 100 has length 50 and becomes (60, 80).
          sx *= rpix / len;
          sy *= rpix / len;
        }
      }
    }
    // A point is written only if it moves at least one pixel in x or y from the last written
    // point, measured after any move to the rim.
    if (k == 0 || std::fabs(sx - lastX) >= 1 || std::fabs(sy - lastY) >= 1) {
      buf[k++] = TPoint(RoundGU(sx) + xo, RoundGU(sy) + yo);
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

// The normalised sum is the midpoint on the unit sphere. The sum of two opposite points has zero
// length and is returned unnormalised.
Vec Mid(const Vec& a, const Vec& b) {
  Vec m{a.x + b.x, a.y + b.y, a.z + b.z};
  const double len = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  if (len > 0) m = {m.x / len, m.y / len, m.z / len};
  return m;
}

// On west faces the longitude is forced negative, so a corner lying on the seam joins the western
// side instead of the eastern one.
TGlobePoint Corner(const Vec& v, bool west) {
  std::int32_t lon = RoundGU(std::atan2(v.x, v.z) * GU_PER_RADIAN) - 1;
  if (west) lon = -std::abs(lon);
  const double s = std::clamp(v.y, -1.0, 1.0);
  return {lon, RoundGU(std::asin(s) * GU_PER_RADIAN), 0};
}

}  // namespace

void TSphericalPrj::PaintSurface() {
  TGlobeCanvas& canvas = globe_->Canvas();
  if (globe_->TextureBackground() && (capabilities_ & pcTexture) && globe_->Texture().Loaded()) {
    // The six octahedron vertices sit just inside the unit sphere.
    constexpr double r = 0.99999999;
    const Vec px{r, 0, 0}, nx{-r, 0, 0}, py{0, r, 0}, ny{0, -r, 0}, pz{0, 0, r}, nz{0, 0, -r};
    struct Face {
      Vec a, b, c;
      bool west;
    };
    // The last four faces all contain nx and are marked west. The first four contain px.
    const Face faces[8] = {
        {px, pz, py, false}, {px, py, nz, false}, {ny, pz, px, false}, {ny, px, nz, false},
        {py, nx, nz, true},  {py, pz, nx, true},  {nx, ny, nz, true},  {nx, pz, ny, true},
    };
    // Each level splits a triangle into four. At depth 5 each face gives 1024 triangles, and the
    // eight faces give 8192.
    const int depth = scale_ <= 2e-7L ? 3 : (scale_ <= 2e-6L ? 4 : 5);
    const TTextureData& tex = globe_->Texture();
    auto visible = [this](const Vec& v) {
      // Uses the same depth sign as PointLLToXY to decide which side is visible.
      const double d = (m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z) * GLOBE_RADIUS;
      return globe_->DrawingFarSide ? d > 0 : d <= 0;
    };
    auto rec = [&](auto& self, const Vec& a, const Vec& b, const Vec& c, int level, bool west) -> void {
      if (level == depth) {
        canvas.DrawTexturedTriangle(Corner(a, west), Corner(b, west), Corner(c, west), tex);
        return;
      }
      // A triangle is dropped only when none of its three corners is visible. At the leaf level
      // triangles are drawn without this test.
      if (!visible(a) && !visible(b) && !visible(c)) return;
      const Vec ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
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
  // The fallback disc is drawn by turning the vector (rpix_, 0) by 4 degrees ninety times, which
  // closes the full circle.
  const double c4 = std::cos(4 * kPi / 180), s4 = std::sin(4 * kPi / 180);
  double x = static_cast<double>(rpix_), y = 0;
  for (int i = 0; i < 90; ++i) {
    buf[i] = TPoint(XOrigin + RoundGU(x), YOrigin + RoundGU(y));
    const double nx = x * c4 - y * s4;
    y = x * s4 + y * c4;
    x = nx;
  }
  canvas.Polygon(90, 255);
}

}  // namespace skyloom
