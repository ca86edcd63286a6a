#pragma once
// Point kinds whose symbols the engine does not draw itself. The layer stream names them (their type codes
// are part of the file format), but what they look like belongs to whoever hosts the globe, so each globe
// can be given one painter for them.
#include "globe/engine/PointPresenter.h"

namespace skyloom {

class TDuded3;
class TGlobeObject;

class IPointSymbolPainter {
 public:
  virtual ~IPointSymbolPainter() = default;
  // Before the static layers are drawn again (not before every paint of the animated ones).
  virtual void BeginStaticRender(TDuded3& globe) {}
  // Whether the kind selects its own pens, so the presenter can skip refreshing the canvas for it.
  virtual bool SelectsOwnPens(TPointPresenterType type) const { return false; }
  // Draws an object of a kind the engine has no symbol for; point 0 is at pixel (x, y).
  virtual void DrawPoint(TPointPresenter& presenter, TGlobeObject& object, int x, int y) = 0;
};

}  // namespace skyloom
