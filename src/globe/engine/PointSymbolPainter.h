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
  // Before the static layers are drawn again whole (not before every paint of the animated ones, nor before a
  // drag frame that draws only the strips its moved image does not cover: the symbols outside are still on
  // the screen as the frame before drew them, moved, with their paint boxes and notes).
  virtual void BeginStaticRender(TDuded3& globe) {}
  // Whether the kind selects its own pens, so the presenter can skip refreshing the canvas for it.
  virtual bool SelectsOwnPens(TPointPresenterType type) const { return false; }
  // Draws an object of a kind the engine has no symbol for; point 0 is at pixel (x, y). A drawing that notes
  // the object's PaintBox (with PaintStamp, the globe's view stamp) is not repeated in a drag frame where that
  // box, moved, misses the strips drawn; a painter that leaves a symbol out by where its anchor lies must note
  // a box for every symbol it draws, so the engine can draw over one whose anchor leaves the canvas.
  virtual void DrawPoint(TPointPresenter& presenter, TGlobeObject& object, int x, int y) = 0;
};

}  // namespace skyloom
