/*
 * Gives the TDuded3 drawing calls for polylines, polygons, lines, circles, great circles, rotated
 * points, night shading and split shapes bodies that ignore their arguments and draw nothing.
 */
#include "globe/Duded3.h"

namespace skyloom {

void TDuded3::DrawPolyline(IGlobeGeometry&) {}
void TDuded3::DrawPolygon(IGlobeGeometry&) {}
void TDuded3::DrawLine(const TGlobePoint&, const TGlobePoint&, int) {}
void TDuded3::DrawCircle(const TGlobePoint&, std::int32_t, int) {}
void TDuded3::DrawGreatCircle(const TGlobePoint&, const TGlobePoint&, int) {}
void TDuded3::DrawRotatedPoints(const double (&)[3], const double (&)[3][3], int, std::int32_t) {}
void TDuded3::DrawNightShade(TColor, TColor, TGlobePoint&, int, double) {}
void TDuded3::DrawSplitPolyline(IGlobeGeometry&) {}
void TDuded3::DrawSplitPolygon(IGlobeGeometry&) {}

}  // namespace skyloom
