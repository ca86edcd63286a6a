#pragma once
// TDuded3: the map control of the engine: view state (scale, origin, altitude, projection), unit
// conversions, the layer list, default attributes, class registry, flags, the paint pipeline, mouse, scroll
// bars, printing, the engine profile and the geometry drawing operations. It paints through any QPainter, so
// it runs off-screen; TDuded3Window (Duded3Window.h) is the same control as a Qt widget, and it and Duded3.cpp
// are the only files of the engine that see QtWidgets.
#include "globe/engine/Ellipsoid.h"
#include "globe/engine/GlobeCanvas.h"
#include "globe/engine/GlobeClassRegistry.h"
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobePrintJob.h"
#include "globe/engine/GlobeTypes.h"
#include "globe/engine/GlobeUnits.h"
#include "globe/engine/LayerRole.h"
#include "globe/engine/Projection.h"
#include "globe/engine/TextureData.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace skyloom {

class Settings;

class IPointSymbolPainter;
class TGlobeLayer;
class TGlobeObject;
class TGlobePersistent;

enum class TGlobeProjection : std::uint8_t { gpSpherical, gpCartesian, gpMercator, gpUnknown };
enum class TDrawGrid : std::uint8_t { dgNone, dgBehind, dgInFront };
enum class TGlobeMouseButton : std::uint8_t { mzbLeft, mzbRight, mzbMiddle, mzbNone };
enum class TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// Font style bits of TGlobeFont (bold, italic, underline, strike-out).
enum TGlobeFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Shift state of a mouse message (bits).
enum TGlobeShift : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssDouble = 8 };

// Codes of a scroll message from the control's own scroll bars.
enum class TScrollCode : std::uint8_t { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Other };

// Range, page and position of one scroll bar as UpdateScrollBars sets them.
struct TScrollBarInfo {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Page = 0;
  std::int32_t Position = 0;
};

// Copy of the view state (SaveView / RestoreView).
struct TGlobeView {
  long double ScaleFactor = 0;
  std::int32_t XOrigin = 0;
  std::int32_t YOrigin = 0;
  std::int32_t XRotation = 0;
  std::int32_t YRotation = 0;
  std::int32_t ZRotation = 0;
};

// Values of the default attributes that new pens, brushes and fonts copy.
struct TGlobePenSpec {
  TColor Color = clBlack;
  std::uint8_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};
struct TGlobeBrushSpec {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};
struct TGlobeFontSpec {
  std::string Name;
  std::uint8_t Style = 0;
  std::int32_t Angle = 0;
  std::int32_t Size = 9;
  TGlobeUnits Unit = TGlobeUnits::Pixel;
  TColor Color = clBlack;
};


// What the engine asks of the window that hosts the globe (the map window implements it).
class IGlobeHost {
 public:
  virtual ~IGlobeHost() = default;
  // Caption of the map centre, drawn right after the layer of role TLayerRole::CenterCaptionAfter.
  virtual void DrawMapCenterCaption(TDuded3&) {}
  // Objects of the TLayerRole::Routes layer: whether the route of object index is drawn, and whether it is
  // the selected one (drawn in SelectedRouteColor).
  virtual bool RouteShown(int objectIndex, const std::string& title) { return true; }
  virtual bool IsSelectedRoute(int objectIndex) { return false; }
  virtual TColor SelectedRouteColor() { return clRed; }
  // Pen colour of the TLayerRole::Boundary layer.
  virtual TColor BoundaryColor() { return clGray; }
};

class TDuded3 {
 public:
  static constexpr int SCREEN_PIXELS_PER_INCH = 96;
  static constexpr long double MAX_SCALE = 4.0L;

  explicit TDuded3(QWidget* window = nullptr);
  virtual ~TDuded3();
  TDuded3(const TDuded3&) = delete;
  TDuded3& operator=(const TDuded3&) = delete;

  // ---- window ----
  QWidget* Window() const { return window_; }
  void SetWindow(QWidget* window);
  IGlobeHost* Host() const { return host_; }
  void SetHost(IGlobeHost* host) { host_ = host; }
  // The painter of the point kinds the engine has no symbol for (nullptr: they are not drawn).
  IPointSymbolPainter* PointSymbols() const { return pointSymbols_.get(); }
  void SetPointSymbols(std::shared_ptr<IPointSymbolPainter> painter) { pointSymbols_ = std::move(painter); }
  int ClientWidth() const;
  int ClientHeight() const;
  // Resizes the canvas (and with it the view), as a window resize does.
  void SetClientSize(int width, int height);
  void Invalidate();
  // Sets redraw pending and invalidates the window.
  virtual void Redraw();
  // While a batch is open, invalidations only note that one is due; closing the last batch passes a due one
  // to the window. A run of changes to many objects thus asks the window for one repaint, not one per change.
  void BeginUpdateBatch() { ++updateBatch_; }
  void EndUpdateBatch();

  // ---- parts ----
  TGlobeCanvas& Canvas() { return *canvas_; }
  TPrjModel& Model() { return *model_; }
  const TPrjModel& Model() const { return *model_; }
  TTextureData& Texture() { return *texture_; }
  // Installs a model (nullptr means a new spherical one), keeping the view as the Projection setter does.
  void SetModel(std::unique_ptr<TPrjModel> model);

  // ---- view ----
  long double ScaleFactor() const { return model_->ScaleFactor(); }
  void SetZoom(long double scale);
  void ZoomToRect(const TGlobeExtent& rect);  // Left, Top, Width, Height in unscaled view units
  std::int32_t Altitude() const { return altitude_; }
  void SetAltitude(std::int32_t v);
  void SetOrigin(const TPoint& p);
  TPoint GetOrigin() const;
  virtual void PanBy(std::int32_t dx, std::int32_t dy);
  virtual void CenterOnLL(std::int32_t lon, std::int32_t lat);
  virtual void UpdateScrollBars();
  const TGlobeRect& ViewRect() const { return viewRect_; }
  void SetViewRect(const TGlobeRect& r) { viewRect_ = r; }
  TGlobeView SaveView() const;
  void RestoreView(const TGlobeView& view);
  // Changes whenever anything that decides where a point lands on the canvas has changed since the last call
  // (model, scale, origin, rotations, parallels, altitude, canvas size). Projected geometry and visibility
  // tests are kept against it, so a redraw of an unchanged view reuses them.
  std::uint64_t ViewStamp();
  // ViewStamp for what a drawing notes: taken once per static pass while one runs (the view stays put while
  // the layers are drawn, and working the stamp out for every symbol would cost more than drawing many).
  std::uint64_t PaintViewStamp() { return passStamp_ != 0 ? passStamp_ : ViewStamp(); }
  // Makes everything kept against the view stale (for a change the stamp cannot see).
  void InvalidateViewCaches() { ++viewStamp_; }
  std::int32_t XRotationInDegs() const { return model_->XRotation() / GU_DEGREE; }
  std::int32_t YRotationInDegs() const { return model_->YRotation() / GU_DEGREE; }
  std::int32_t ZRotationInDegs() const { return model_->ZRotation() / GU_DEGREE; }
  void SetXRotationInDegs(std::int32_t d);
  void SetYRotationInDegs(std::int32_t d);
  void SetZRotationInDegs(std::int32_t d);
  TGlobeProjection Projection() const { return projection_; }
  void SetProjection(TGlobeProjection p);
  // Off the globe: false and (972,000,000, 972,000,000, 0).
  bool ScreenToLL(int x, int y, TGlobePoint& p);
  TPoint LLToScreen(std::int32_t lon, std::int32_t lat);
  TPoint PointToScreen(const TGlobePoint& p);

  // ---- units ----
  std::int32_t UnitsToGU(TGlobeUnits unit, double value) const;
  std::int32_t UnitsToPixels(double value, TGlobeUnits unit) const;
  std::int32_t GUPerInch() const;
  virtual std::int32_t EllipsoidDistance(const TGlobePoint& p1, const TGlobePoint& p2) const;
  TSpheroid Spheroid = TSpheroid::WGS84;

  // ---- layers (Duded3Layers.cpp) ----
  virtual TGlobeLayer* AddLayer(const std::string& name = {});
  TGlobeLayer* GetLayer(int index) const;  // raises "TDuded3.GetLayer: Bad layer index %d"
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  std::vector<TGlobeLayer*>& Layers() { return layers_; }
  TGlobeLayer* GlobalLayer() const { return globalLayer_; }
  // The first layer of the list with that role; nullptr when none has it.
  TGlobeLayer* FindLayerByRole(TLayerRole role) const;
  virtual void Clear();
  virtual TGlobeObject* ObjectAtXY(int x, int y);
  virtual TGlobeObject* ObjectAtLL(std::int32_t lon, std::int32_t lat);
  virtual TGlobeObject* FindObjectByTitle(const std::string& title, TGlobeObject* start);
  virtual TGlobeObject* FindObjectByID(std::int32_t id, TGlobeObject* start);
  virtual void CenterOnObject(TGlobeObject* object);
  virtual void RenderLayers();
  virtual void RenderAnimated();

  // ---- selection ----
  std::vector<TGlobeObject*>& SelectionList() { return selection_; }
  int SelectedCount() const { return static_cast<int>(selection_.size()); }
  TGlobeObject* SelectedObject() const { return selection_.empty() ? nullptr : selection_.back(); }
  void SelectObject(TGlobeObject* object);  // Duded3Layers.cpp

  // ---- class registry (sorted by name, case-insensitive) ----
  // Raises "TDuded3.RegisterGlobeClass: Class %s already registered".
  virtual void RegisterGlobeClass(const std::string& name, TGlobeClassFactory create);
  const TGlobeClassEntry* FindGlobeClass(const std::string& name) const;
  const std::vector<TGlobeClassEntry>& GlobeClasses() const { return classes_.Entries(); }

  // ---- paint steps ----
  virtual void DrawBackground();
  virtual void DrawGraticule();
  // Raises OnProgress; returns Abort.
  virtual bool Progress(int msgType, const std::string& text);

  // ---- paint pipeline (Duded3Paint.cpp) ----
  // One window paint through the painter of the window (or of any device standing in for it): the static
  // layers go into the off-screen image only when the view changed or a redraw is pending; the image is then
  // copied to the device and the animated layers, the zoom rectangle and OnPaint come on top.
  void Paint(QPainter& device);
  // What the window shows beneath the map (for TransparentBackground); the widget supplies it.
  virtual QImage CaptureWindowBackground() { return {}; }
  // While a drag frame draws only the strips along the canvas edges that its moved kept image does not cover
  // or that showed symbols gone off the canvas since: those strips in pixels (empty otherwise, when the whole
  // canvas is drawn).
  const std::vector<QRect>& PartialRects() const { return partialRects_; }
  // Whether the last static pass moved the kept image instead of drawing everything (a drag frame).
  bool LastPaintMovedKeptImage() const { return lastPaintMoved_; }
  // During a drag frame that moved the kept image: the view stamp the image was drawn for and the whole-pixel
  // move since, so an object tested for that view can have its pixel box moved instead of tested again.
  struct TViewMove {
    std::uint64_t fromStamp = 0;
    int dx = 0;
    int dy = 0;
  };
  const TViewMove* ViewMove() const { return viewMove_.fromStamp != 0 ? &viewMove_ : nullptr; }
  // While the layers prepare a drag frame that moves the kept image: a symbol drawn in that image whose anchor
  // pixel the move takes off the canvas (where a fresh drawing may leave it out) is drawn again over; the strip
  // along that edge grows to hold its moved paint box.
  void RedrawUnderLeavingSymbol(const TGlobeRect& movedBox, int anchorX, int anchorY);
  // While a drag frame draws its layers: a symbol was just drawn (wasInImage: its drawing was in the moved
  // image already). How far symbols reach from their anchors widens the strips where new ones come in; one
  // that came in reaching past the strips has the layers drawn again over its box.
  bool DrawingDragFrame() const { return dragDrawing_; }
  void NoteDrawnSymbol(const TGlobeObject& object, bool wasInImage);

  // ---- scroll bars ----
  TScrollBarInfo ScrollBarInfo(bool horizontal) const;
  // A message from the control's own bar on that axis; trackPos is the thumb position of ThumbTrack.
  void ScrollMessage(bool horizontal, TScrollCode code, std::int32_t trackPos = 0);

  // ---- mouse (Duded3Mouse.cpp) ----
  void MouseDown(TGlobeMouseButton button, unsigned shift, int x, int y);
  void MouseMove(unsigned shift, int x, int y);
  void MouseUp(TGlobeMouseButton button, unsigned shift, int x, int y);
  bool ZoomDragging() const { return zoomDragging_; }
  bool RotateDragging() const { return rotating_; }
  // Left, top, right, bottom of the running zoom drag in pixels.
  const QRect& ZoomRectangle() const { return zoomRect_; }

  // ---- printing (Duded3Print.cpp) ----
  // The printer used by Print; the globe's own one unless the host set another (not owned).
  QPrinter& Printer();
  void SetPrinter(QPrinter* printer) { printJob_.SetPrinter(printer); }
  virtual void Print();
  virtual void PrintRect(const QRect& rect);
  void RenderToPrinter(int x, int y, int w, int h);
  // True while a print job runs whose printer has been aborted.
  bool PrintAborted();

  // ---- engine profile (Duded3Profile.cpp) ----
  const std::string& ProfileName() const { return profileName_; }
  void SetProfileName(const std::string& name);
  virtual void SaveProfile(const std::string& name);
  // A warning box: OnWarning when assigned, else the window's message box (the debug log without one).
  virtual void ShowWarning(const std::string& caption, const std::string& text);

  // ---- geometry drawing (Duded3Geometry.cpp) ----
  // Projects the object's first point into buffer entry 0 as Model().PointLLToXY does (the object must have
  // a point), reusing the object's cache while the view is the one it was made for.
  bool ProjectFirstPoint(IGlobeGeometry& object);
  void DrawPolyline(IGlobeGeometry& object);
  void DrawPolygon(IGlobeGeometry& object);
  void DrawLine(const TGlobePoint& from, const TGlobePoint& to, int steps);
  void DrawCircle(const TGlobePoint& centre, std::int32_t radius, int segments);
  void DrawGreatCircle(const TGlobePoint& from, const TGlobePoint& to, int mode);
  void DrawRotatedPoints(const double (&v)[3], const double (&m)[3][3], int n, std::int32_t height);
  // t in days (Delphi date-time, universal time); returns the sub-solar point through subSolar.
  void DrawNightShade(TColor night, TColor twilight, TGlobePoint& subSolar, int step, double t);

  // ---- flags ----
  bool ViewChanged = false;
  bool RedrawPending = false;
  bool LayersChanged = false;
  bool DrawingFarSide = false;
  bool Loading = false;
  bool Destroying = false;
  bool Printing = false;
  bool DesignMode = false;

  // ---- properties ----
  TColor Color = clBlack;
  TColor GlobeColor() const { return globeColor_; }
  void SetGlobeColor(TColor c);
  void SetColor(TColor c);
  bool TransparentGlobe() const { return transparentGlobe_; }
  void SetTransparentGlobe(bool v);
  bool TransparentBackground() const { return transparentBackground_; }
  void SetTransparentBackground(bool v);
  TDrawGrid DrawGrid() const { return drawGrid_; }
  void SetDrawGrid(TDrawGrid v);
  int LongitudeStep() const { return longitudeStep_; }
  void SetLongitudeStep(int v);  // 0 ... 179, others ignored
  int LatitudeStep() const { return latitudeStep_; }
  void SetLatitudeStep(int v);  // 0 ... 89, others ignored
  int MinTextHeight() const { return minTextHeight_; }
  void SetMinTextHeight(int points);
  // MinTextHeight in pixels of the canvas.
  int EffectiveMinTextHeight() const;
  const std::string& TextureFilename() const { return textureFilename_; }
  void SetTextureFilename(const std::string& name);
  bool TextureBackground() const { return textureBackground_; }
  void SetTextureBackground(bool v);
  const QImage& Background() const { return background_; }
  void SetBackground(const QImage& image);
  std::string DataDirectory;
  std::int32_t PeriodicUpdateTime = 0;
  bool MultiSelect = false;
  TGlobeMouseButton MouseZoomButton = TGlobeMouseButton::mzbRight;
  TGlobeMouseButton MouseSelectButton = TGlobeMouseButton::mzbLeft;
  TGlobeMouseButton MouseRotateButton = TGlobeMouseButton::mzbLeft;
  TScrollStyle ScrollBars = TScrollStyle::ssBoth;

  TCanvasBrush SelectedBrush{clYellow, TBrushStyle::bsSolid};
  TCanvasPen SelectedPen{clRed, 1, TPenStyle::psSolid};
  TCanvasBrush TransparentBrush{clSilver, TBrushStyle::bsSolid};
  TCanvasPen TransparentPen{clGray, 1, TPenStyle::psSolid};
  TCanvasPen GridPen{clSilver, 1, TPenStyle::psSolid};

  // Default attributes copied by new pens, brushes and fonts.
  TGlobePenSpec DefaultPen;
  TGlobeBrushSpec DefaultBrush;
  TGlobeFontSpec DefaultFont{"WingDings", 0, 0, 9, TGlobeUnits::Pixel, clBlack};
  TGlobeFontSpec DefaultTitleFont{"Arial", 0, 0, 9, TGlobeUnits::Pixel, clBlack};

  // The open engine profile (an INI file), nullptr when none; layers read and write their sections in it.
  std::shared_ptr<Settings> Profile;

  // ---- events ----
  std::function<void(TDuded3&)> OnRender;
  std::function<void(TDuded3&)> OnPaintGraticule;
  std::function<void(TDuded3&)> OnPaint;
  std::function<void(TDuded3&)> OnZoomed;
  std::function<void(TDuded3&)> OnPanned;
  std::function<void(TDuded3&, int msgType, const std::string& text, bool& abort)> OnProgress;
  std::function<void(TDuded3&, TGlobeObject*)> OnSelected;
  std::function<void(TDuded3&, TGlobeObject*)> OnDeSelected;
  std::function<void(TDuded3&, TGlobeObject*, bool& done)> OnRenderObject;
  std::function<void(TDuded3&, TGlobeObject*)> OnObjectCreate;
  std::function<void(TDuded3&, TGlobeObject*)> OnObjectFree;
  std::function<void(TDuded3&, TGlobeObject*)> OnObjectSelect;
  std::function<void(TDuded3&, TGlobeMouseButton, unsigned shift, int x, int y)> OnMouseDown;
  std::function<void(TDuded3&, unsigned shift, int x, int y)> OnMouseMove;
  std::function<void(TDuded3&, TGlobeMouseButton, unsigned shift, int x, int y)> OnMouseUp;
  std::function<void(TDuded3&, const std::string& caption, const std::string& text)> OnWarning;

 private:
  void ApplyScale(long double x, bool keepCentre);
  void SetRotationParameter(int index, std::int32_t value);
  // Layer-unit side of construction and destruction (Duded3Layers.cpp).
  void RegisterStandardClasses();
  void CreateGlobalLayer();
  void FreeLayers();
  void DrawSplitPolyline(IGlobeGeometry& object);
  void DrawSplitPolygon(IGlobeGeometry& object);
  // The object's points projected and clipped as the canvas draws them, from its cache while the view, its
  // visibility bits and the side being drawn are those it was made for.
  const std::vector<TPoint>& ScreenPoints(IGlobeGeometry& object, bool closed);
  // The static pass of a frame while the map is dragged (Duded3Paint.cpp).
  bool DragFramePossible() const;
  bool KeptImageShift(int& dx, int& dy) const;
  void PaintDragFrame();

  // What ViewStamp compares.
  struct TViewKey {
    const void* model = nullptr;
    long double scale = 0;
    std::int32_t xOrigin = 0, yOrigin = 0;
    std::int32_t parameters[7] = {};
    std::int32_t altitude = 0;
    int width = 0, height = 0;
    bool operator==(const TViewKey&) const = default;
  };
  TViewKey viewKey_;
  std::uint64_t viewStamp_ = 1;
  TViewKey CurrentViewKey() const;
  // The layers as last drawn during a drag, and the view they were drawn for; valid until anything but the
  // drag asks for a redraw.
  QImage kept_;
  TViewKey keptKey_;
  std::uint64_t keptStamp_ = 0;
  TViewMove viewMove_;
  bool keptValid_ = false;
  bool dragFrameShown_ = false;
  bool lastPaintMoved_ = false;
  std::vector<QRect> partialRects_;
  // Widths of the strips a drag frame draws along the left, right, top and bottom edges; boxes of larger
  // symbols that left the canvas, drawn over besides.
  int dragStrips_[4] = {0, 0, 0, 0};
  std::vector<QRect> leftBoxes_;
  // How far the symbols drawn during the drag reach from their anchors to the left, right, top and bottom
  // (those within a small reach only), and the boxes of symbols that came in past the strips.
  int symbolReach_[4] = {0, 0, 0, 0};
  std::vector<QRect> spills_;
  std::uint64_t passStamp_ = 0;
  bool dragDrawing_ = false;
  bool collectSpills_ = false;

  QWidget* window_ = nullptr;
  int updateBatch_ = 0;
  bool updateDue_ = false;
  IGlobeHost* host_ = nullptr;
  std::shared_ptr<IPointSymbolPainter> pointSymbols_;
  std::unique_ptr<TGlobeCanvas> canvas_;
  std::unique_ptr<TTextureData> texture_;
  std::unique_ptr<TPrjModel> model_;
  TGlobeProjection projection_ = TGlobeProjection::gpSpherical;
  std::int32_t altitude_ = 0;
  TGlobeRect viewRect_;
  std::vector<TGlobeLayer*> layers_;
  TGlobeLayer* globalLayer_ = nullptr;
  std::vector<TGlobeObject*> selection_;
  TGlobeClassRegistry classes_;
  TColor globeColor_ = clAqua;
  bool transparentGlobe_ = false;
  bool transparentBackground_ = false;
  TDrawGrid drawGrid_ = TDrawGrid::dgBehind;
  int longitudeStep_ = 15;
  int latitudeStep_ = 15;
  int minTextHeight_ = 5;
  std::string textureFilename_;
  bool textureBackground_ = false;
  QImage background_;
  // Mouse drags.
  bool zoomDragging_ = false;
  QRect zoomRect_;
  bool rotating_ = false;
  TGlobePoint rotateStart_;
  TGlobePrintJob printJob_;
  std::string profileName_;
};

// An update batch for the lifetime of a scope (nothing without a globe).
class TGlobeUpdateBatch {
 public:
  explicit TGlobeUpdateBatch(TDuded3* globe) : globe_(globe) {
    if (globe_) globe_->BeginUpdateBatch();
  }
  ~TGlobeUpdateBatch() {
    if (globe_) globe_->EndUpdateBatch();
  }
  TGlobeUpdateBatch(const TGlobeUpdateBatch&) = delete;
  TGlobeUpdateBatch& operator=(const TGlobeUpdateBatch&) = delete;

 private:
  TDuded3* globe_;
};

}  // namespace skyloom
