/*
 * Provides the base projection model and default bodies for the spherical, cartesian and Mercator
 * projections. LLToXY wraps the longitude and hands the point to the virtual PointLLToXY. The
 * remaining defaults report no parameters, nothing visible, no projected points and failed
 * conversions. TMercatorPrj is built through the cartesian constructor chosen by MercatorTag.
 */
#include "globe/Duded3.h"
#include "globe/Projection.h"

namespace skyloom {

TPrjModel::TPrjModel(TDuded3* globe) : globe_(globe) {}
// The base setter only stores the factor. TSphericalPrj's own setter also rebuilds its matrices.
void TPrjModel::SetScaleFactor(long double s) { scale_ = s; }
std::int32_t TPrjModel::Parameter(int index) const { return 0; }
void TPrjModel::SetParameter(int index, std::int32_t value) {}
bool TPrjModel::ExtentVisible(const TGlobeExtent&, IGlobeGeometry*, std::uint8_t*) { return false; }
int TPrjModel::ProjectPoints(IGlobeGeometry&) { return 0; }
// The latitude is passed through unchanged with an altitude of 0. Only the longitude is wrapped
// before the virtual call, so overrides always receive a wrapped longitude.
bool TPrjModel::LLToXY(std::int32_t lon, std::int32_t lat, int index) { return PointLLToXY({WrapLong(lon), lat, 0}, index); }
void TPrjModel::PaintSurface() {}
void TPrjModel::PaintGraticule() {}
bool TPrjModel::ScreenBoxVisible(int, std::uint8_t*) const { return false; }
void TPrjModel::Setup(const TGlobeRect&, int, int, std::uint8_t) {}
bool TPrjModel::RectVisible(std::int32_t, std::int32_t, std::int32_t, std::int32_t, int&, int&) { return false; }
void TPrjModel::StoreParameter(int, std::int32_t) {}

TSphericalPrj::TSphericalPrj(TDuded3* globe) : TPrjModel(globe) {}
void TSphericalPrj::SetScaleFactor(long double s) { scale_ = s; }
void TSphericalPrj::SetParameter(int, std::int32_t) {}
int TSphericalPrj::ProjectPoints(IGlobeGeometry&) { return 0; }
bool TSphericalPrj::PointLLToXY(const TGlobePoint&, int) { return false; }
bool TSphericalPrj::XYToLL(int, int, int) { return false; }
void TSphericalPrj::PaintSurface() {}
void TSphericalPrj::Rebuild() {}

TCartesianPrj::TCartesianPrj(TDuded3* globe) : TPrjModel(globe) {}
// The tag only selects this overload. TMercatorPrj uses it to build its cartesian base.
TCartesianPrj::TCartesianPrj(TDuded3* globe, MercatorTag) : TPrjModel(globe) {}
void TCartesianPrj::SetParameter(int, std::int32_t) {}
bool TCartesianPrj::PointLLToXY(const TGlobePoint&, int) { return false; }
bool TCartesianPrj::XYToLL(int, int, int) { return false; }
void TCartesianPrj::PaintSurface() {}

TMercatorPrj::TMercatorPrj(TDuded3* globe) : TCartesianPrj(globe, MercatorTag{}) {}
bool TMercatorPrj::PointLLToXY(const TGlobePoint&, int) { return false; }
bool TMercatorPrj::XYToLL(int, int, int) { return false; }

}  // namespace skyloom
