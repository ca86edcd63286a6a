// The flat maps: plate carree and Mercator.
#include "globe/engine/Duded3.h"
#include "globe/engine/Projection.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace skyloom {

namespace {
}

// Plate carree spans -GU_180..GU_180 by -GU_90..GU_90 and allows texture painting.
TCartesianPrj::TCartesianPrj(TDuded3* globe) : TPrjModel(globe) {
  Setup({-GU_180, -GU_90, GU_180, GU_90}, 72, 144, pcTexture);
}

// Mercator y grows without bound toward the poles, so this extent keeps the same longitudes but
// stops short of ±GU_90.
TCartesianPrj::TCartesianPrj(TDuded3* globe, MercatorTag) : TPrjModel(globe) {
  Setup({-GU_180, -480600000, GU_180, 480600000}, 72, 144, pcTexture);
}

// StoreParameter runs last, so while the new position is worked out xRotation_ and yRotation_
// still hold the old values. Only the change v minus old value moves the map, either through the
// central parallel or meridian or through the origin.
void TCartesianPrj::SetParameter(int index, std::int32_t v) {
  if (index == ppXRotation) {
    if (XAxisChanges == TXAxisChanges::xaCentralParallel) {
      if (centralParallel_ >= -485999999 && centralParallel_ <= 485999999)
        centralParallel_ = WrapLong(static_cast<std::int64_t>(v) + centralParallel_ - xRotation_);
    } else {
      // The map moves vertically by the change of rotation.
      // A latitude beyond the map writes no pixel; the origin then stays where it is.
      // The change is taken within one turn: the stored value wraps (see CenterOnLL).
      if (LLToXY(yRotation_, WrapLong(static_cast<std::int64_t>(xRotation_) - v), 0))
        YOrigin = PointBuffer1()[0].y();
      // With a zero shift, PanBy moves nothing and only updates the scroll bars and redraws.
      globe_->PanBy(0, 0);
    }
  } else if (index == ppYRotation) {
    if (YAxisChanges == TYAxisChanges::yaCentralMeridian) {
      // The central meridian moves by the change of rotation, wrapped within one turn.
      centralMeridian_ = WrapLong(static_cast<std::int64_t>(v) + centralMeridian_ - yRotation_);
    } else {
      // The projected point's x becomes the new XOrigin, moving the map sideways by the change.
      if (LLToXY(static_cast<std::int32_t>(static_cast<std::int64_t>(yRotation_) - v), -xRotation_, 0))
        XOrigin = PointBuffer1()[0].x();
      globe_->PanBy(0, 0);
    }
  }
  StoreParameter(index, v);
}

// Points outside the extent are refused. Longitude is measured from the central meridian and
// wrapped. Latitude is negated because screen y grows downward.
bool TCartesianPrj::PointLLToXY(const TGlobePoint& p, int index) {
  if (p.Long < extent_.Left || p.Long > extent_.Right || p.Lat < extent_.Top || p.Lat > extent_.Bottom) return false;
  const long double s = scale_;
  const std::int32_t lon = WrapLong(static_cast<std::int64_t>(p.Long) - centralMeridian_);
  PointBuffer1()[index] = TPoint(ToPixel(static_cast<double>(lon * s), XOrigin), ToPixel(static_cast<double>(-p.Lat * s), YOrigin));
  return true;
}

// Inverts PointLLToXY. The 3e9 bound keeps the int64 cast and WrapLong in range for far-off
// pixels, which can lie outside the extent anyway. A zero scale fails.
bool TCartesianPrj::XYToLL(int x, int y, int index) {
  if (scale_ == 0) return false;
  const long double lon = std::nearbyint((static_cast<long double>(x) - XOrigin) / scale_) + centralMeridian_;
  const long double lat = -std::nearbyint((static_cast<long double>(y) - YOrigin) / scale_);
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 3e9L || std::fabs(lat) > 3e9L) return false;
  const std::int32_t L = WrapLong(static_cast<std::int64_t>(lon));
  // One correction of WrapLong can leave a far-off pixel outside the map: the range test below catches it.
  const std::int64_t La = static_cast<std::int64_t>(lat);
  if (L < extent_.Left || L > extent_.Right || La < extent_.Top || La > extent_.Bottom) return false;
  PointBuffer1()[index] = TPoint(L, static_cast<int>(La));
  return true;
}

// The texture goes down as 120 by 45 tiles, each split into two triangles by DrawTextureRect.
// Without a texture, or without pcTexture, the base painting is used.
void TCartesianPrj::PaintSurface() {
  if (globe_->TextureBackground() && (capabilities_ & pcTexture) && globe_->Texture().Loaded()) {
    const TTextureData& tex = globe_->Texture();
    for (int row = 0; row < 45; ++row)
      for (int col = 0; col < 120; ++col)
        globe_->Canvas().DrawTextureRect({-GU_180 + col * 16200000, -GU_90 + row * 21600000, 16200000, 21600000}, tex);
    return;
  }
  TPrjModel::PaintSurface();
}

// The latitude memo is allocated once with kLatEntries slots and is owned by the projection.
TMercatorPrj::TMercatorPrj(TDuded3* globe)
    : TCartesianPrj(globe, MercatorTag{}), latMemo_(std::make_unique<LatEntry[]>(kLatEntries)) {}

TMercatorPrj::~TMercatorPrj() = default;

namespace {
// Mercator y = ln(tan(π/4 + φ/2)), returned in globe units.
double MercatorY(std::int32_t lat) {
  const double phi = lat * RADIAN_PER_GU;
  return std::log(std::tan(kPi / 4 + phi / 2)) * GU_PER_RADIAN;
}
}  // namespace

// While an object is in focus, its latitudes are kept in that object's cache. Otherwise a two-slot
// record of the latest latitudes is checked first, and both paths fall back to MemoLat.
double TMercatorPrj::ProjectedLat(std::int32_t lat) {
  if (focus_) {
    // An object's extent test: its few latitudes are kept with it for the next view.
    std::unique_ptr<TPoint3DList>& cache = focus_->GeoCache();
    if (!cache) cache = std::make_unique<TPoint3DList>();
    TPoint3DList::TEdgeLats& kept = cache->EdgeLats();
    for (int i = 0; i < kept.count; ++i)
      if (kept.lat[i] == lat) return kept.y[i];
    const double y = MemoLat(lat);
    // Once kSize latitudes are kept, further ones are still computed but no longer stored.
    if (kept.count < TPoint3DList::TEdgeLats::kSize) {
      kept.lat[kept.count] = lat;
      kept.y[kept.count++] = y;
    }
    return y;
  }
  for (const LatEntry& r : recent_)
    if (r.known && r.lat == lat) return r.y;
  const double y = MemoLat(lat);
  // recentNext_ toggles between 0 and 1, so a new latitude replaces the older of the two kept
  // ones.
  recent_[recentNext_] = {lat, true, y};
  recentNext_ ^= 1;
  return y;
}

double TMercatorPrj::MemoLat(std::int32_t lat) {
  // A multiplicative hash, with the mask keeping the index at most kLatEntries - 1. Each slot
  // holds one latitude, and a colliding latitude replaces it.
  const std::uint32_t h = (static_cast<std::uint32_t>(lat) * 2654435761u) >> 16;
  LatEntry& e = latMemo_[h & (kLatEntries - 1)];
  if (!e.known || e.lat != lat) e = {lat, true, MercatorY(lat)};
  return e.y;
}

// Like the plate carree version, with the memoised Mercator y in place of the raw latitude.
bool TMercatorPrj::PointLLToXY(const TGlobePoint& p, int index) {
  if (p.Long < extent_.Left || p.Long > extent_.Right || p.Lat < extent_.Top || p.Lat > extent_.Bottom) return false;
  const long double s = scale_;
  const std::int32_t lon = WrapLong(static_cast<std::int64_t>(p.Long) - centralMeridian_);
  const double y = ProjectedLat(p.Lat);
  PointBuffer1()[index] = TPoint(ToPixel(static_cast<double>(lon * s), XOrigin), ToPixel(static_cast<double>(-y * s), YOrigin));
  return true;
}

const std::vector<double>& TMercatorPrj::ObjectLats(IGlobeGeometry& object) {
  // The projected latitudes live with the object (dropped with its cache when its points change).
  const auto pts = object.GeoPoints();
  std::unique_ptr<TPoint3DList>& cache = object.GeoCache();
  if (!cache) cache = std::make_unique<TPoint3DList>();
  std::vector<double>& ys = cache->FlatY();
  // The list is recomputed only when its length differs from the object's point count.
  if (ys.size() != pts.size()) {
    ys.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) ys[i] = MercatorY(pts[i].Lat);
  }
  return ys;
}

bool TMercatorPrj::ObjectPointToXY(IGlobeGeometry& object, std::size_t i, int index) {
  const TGlobePoint& p = object.GeoPoints()[i];
  // Without a valid extent, the kept latitudes are skipped and the point is projected afresh.
  if (!(object.GeoState() & osExtentValid)) return PointLLToXY(p, index);
  if (p.Long < extent_.Left || p.Long > extent_.Right || p.Lat < extent_.Top || p.Lat > extent_.Bottom) return false;
  const double y = ObjectLats(object)[i];
  const long double s = scale_;
  const std::int32_t lon = WrapLong(static_cast<std::int64_t>(p.Long) - centralMeridian_);
  PointBuffer1()[index] = TPoint(ToPixel(static_cast<double>(lon * s), XOrigin), ToPixel(static_cast<double>(-y * s), YOrigin));
  return true;
}

int TMercatorPrj::ProjectPoints(IGlobeGeometry& object) {
  // Points changed since the extent was worked out may not be in the kept latitudes yet.
  if (!(object.GeoState() & osExtentValid)) return TPrjModel::ProjectPoints(object);
  const auto pts = object.GeoPoints();
  const std::vector<double>& ys = ObjectLats(object);
  // The loop of the base class with the latitudes looked up.
  const long double s = scale_;
  const std::int32_t cm = centralMeridian_;
  const std::int32_t xo = XOrigin, yo = YOrigin;
  TPoint* buf = PointBuffer1();
  int k = 0;
  // One slot is kept spare: ClipPolygon writes the closing point at src[count].
  const int limit = POINT_BUFFER_SIZE - 1;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (k >= limit) break;
    const TGlobePoint& p = pts[i];
    if (p.Long < extent_.Left || p.Long > extent_.Right || p.Lat < extent_.Top || p.Lat > extent_.Bottom) continue;
    const std::int32_t lon = WrapLong(static_cast<std::int64_t>(p.Long) - cm);
    buf[k] = TPoint(ToPixel(static_cast<double>(lon * s), xo), ToPixel(static_cast<double>(-ys[i] * s), yo));
    // A point is written at buf[k], but k advances only when it is more than 1 pixel from the
    // previous kept point in x or y. Otherwise the next point overwrites it. After (10,10), a
    // point at (11,10) is dropped, while one at (12,10) is kept.
    if (k == 0 || std::abs(buf[k].x() - buf[k - 1].x()) > 1 || std::abs(buf[k].y() - buf[k - 1].y()) > 1) ++k;
  }
  return k;
}

bool TMercatorPrj::XYToLL(int x, int y, int index) {
  if (scale_ == 0) return false;
  const long double lon = std::nearbyint((static_cast<long double>(x) - XOrigin) / scale_) + centralMeridian_;
  const long double t = -(static_cast<long double>(y) - YOrigin) / scale_ * RADIAN_PER_GU;
  // Inverse Mercator, 2·atan(e^t) − π/2. Its result stays within ±π/2, so no size test on lat is
  // needed.
  const long double lat = std::nearbyint((2 * std::atan(std::exp(t)) - kPi / 2) * GU_PER_RADIAN);
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 3e9L) return false;
  const std::int32_t L = WrapLong(static_cast<std::int64_t>(lon));
  const std::int64_t La = static_cast<std::int64_t>(lat);
  if (L < extent_.Left || L > extent_.Right || La < extent_.Top || La > extent_.Bottom) return false;
  PointBuffer1()[index] = TPoint(L, static_cast<int>(La));
  return true;
}

}  // namespace skyloom
