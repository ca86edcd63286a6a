/*
 * Draws every flight plan route. The waypoints that have a position are gathered, and consecutive
 * ones are joined with dotted yellow lines through globe.DrawLine. Each point in view is then
 * marked with a 4 by 4 pixel yellow square. The canvas pen and brush are saved first and put back
 * afterwards.
 */
#include "mapwin/FlightPlanRouteDrawing.h"

#include <QRect>
#include <vector>

#include "flightdata/FlightPlanRoutes.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/Projection.h"

namespace skyloom {

void DrawFlightPlanRoutes(TDuded3& globe, const FlightPlanRoutes& routes) {
  // Nothing to draw: returns before the pen and brush are touched.
  if (routes.Empty()) return;
  TGlobeCanvas& canvas = globe.Canvas();
  const TCanvasPen oldPen = canvas.Pen;
  const TCanvasBrush oldBrush = canvas.Brush;
  canvas.Pen = TCanvasPen{clYellow, 1, TPenStyle::psDot};
  canvas.Brush = TCanvasBrush{clYellow, TBrushStyle::bsSolid};
  for (const FlightPlanRoute& route : routes.Entries()) {
    std::vector<TGlobePoint> points;
    for (const RouteWaypoint& w : route.waypoints)
      if (w.position) points.push_back(*w.position);
    // A route with fewer than two placed waypoints draws no line, only its mark.
    for (std::size_t i = 1; i < points.size(); ++i) globe.DrawLine(points[i - 1], points[i], 0);
    for (const TGlobePoint& p : points) {
      // Only where the point is in view (the far side of a globe has no pixel of its own).
      if (!globe.Model().PointLLToXY(p, 0)) continue;
      const TPoint xy = PointBuffer1()[0];
      // The corners are inclusive, so x-2 ... x+1 gives a square 4 pixels wide around the point.
      canvas.FillRect(QRect(QPoint(xy.x() - 2, xy.y() - 2), QPoint(xy.x() + 1, xy.y() + 1)));
    }
  }
  canvas.Pen = oldPen;
  canvas.Brush = oldBrush;
}

}  // namespace skyloom
