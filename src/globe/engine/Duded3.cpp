// TDuded3's core. The one file of the engine that talks to QtWidgets (the window it paints into).
#include "globe/engine/Duded3.h"

#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace skyloom {

namespace {
// Altitude is the view width in globe units over tan 50°. A width of 1,000,000 globe units gives
// about 839,100.
const long double kTan50 = std::tan(50.0L * kPiLong / 180.0L);
// Scales and origins are capped so view spans and origins fit in int32.
constexpr long double kMaxExtent = 2147483647.0L;

bool Finite(long double v) { return std::isfinite(v); }
}  // namespace

// Point buffers are acquired before anything else and released last by the destructor. Altitude
// and the view rectangle are set only for a positive scale.
TDuded3::TDuded3(QWidget* window) : window_(window) {
  AcquirePointBuffers();
  canvas_ = std::make_unique<TGlobeCanvas>(this);
  texture_ = std::make_unique<TTextureData>();
  model_ = std::make_unique<TSphericalPrj>(this);
  projection_ = TGlobeProjection::gpSpherical;
  RegisterStandardClasses();
  CreateGlobalLayer();
  if (ScaleFactor() > 0) {
    altitude_ = RoundGU(ClientWidth() / ScaleFactor() / kTan50);
    viewRect_ = {0, 0, RoundGU(ClientWidth() / ScaleFactor()), RoundGU(ClientHeight() / ScaleFactor())};
  }
  Clear();
}

TDuded3::~TDuded3() {
  // Teardown runs the other way round: layers go before the model, canvas and texture, and the
  // point buffers go last.
  Destroying = true;
  Clear();
  FreeLayers();
  model_.reset();
  canvas_.reset();
  texture_.reset();
  ReleasePointBuffers();
}

void TDuded3::SetWindow(QWidget* window) {
  window_ = window;
  // A null window leaves the canvas at its current size.
  if (window_) SetClientSize(window_->width(), window_->height());
}

int TDuded3::ClientWidth() const { return canvas_ ? canvas_->Width() : 0; }
int TDuded3::ClientHeight() const { return canvas_ ? canvas_->Height() : 0; }

void TDuded3::SetClientSize(int width, int height) {
  canvas_->ResizeDIB(width, height, canvas_->PixelsPerInch());
}

void TDuded3::Invalidate() {
  // Inside a batch, repaints are only recorded.
  if (updateBatch_ > 0) {
    updateDue_ = true;
    return;
  }
  if (window_) window_->update();
}

void TDuded3::EndUpdateBatch() {
  if (updateBatch_ > 0) --updateBatch_;
  // Only the outermost end issues a repaint, and only one however many were asked for; extra ends
  // leave the count at zero.
  if (updateBatch_ == 0 && updateDue_) {
    updateDue_ = false;
    Invalidate();
  }
}

void TDuded3::Redraw() {
  // Whatever asked for it may have changed what the kept drag image shows.
  keptValid_ = false;
  RedrawPending = true;
  Invalidate();
}

// The stamp rises only when some part of the view key differs from the previous call, so equal
// stamps mean an unchanged view.
std::uint64_t TDuded3::ViewStamp() {
  const TViewKey key = CurrentViewKey();
  if (!(key == viewKey_)) {
    viewKey_ = key;
    ++viewStamp_;
  }
  return viewStamp_;
}

TDuded3::TViewKey TDuded3::CurrentViewKey() const {
  TViewKey key;
  key.model = model_.get();
  key.scale = model_->ScaleFactor();
  key.xOrigin = model_->XOrigin;
  key.yOrigin = model_->YOrigin;
  for (int i = 0; i < 7; ++i) key.parameters[i] = model_->Parameter(i);
  key.altitude = altitude_;
  key.width = ClientWidth();
  key.height = ClientHeight();
  return key;
}

void TDuded3::SetModel(std::unique_ptr<TPrjModel> model) {
  if (!model) model = std::make_unique<TSphericalPrj>(this);
  // The centre is read through the old model before it is replaced, because ScreenToLL goes
  // through model_.
  const bool sameClass = model_ && typeid(*model_) == typeid(*model);
  TGlobePoint centre;
  bool centreOnMap = false;
  if (!sameClass && model_) centreOnMap = ScreenToLL(ClientWidth() / 2, ClientHeight() / 2, centre);
  model_ = std::move(model);
  // A new model may sit where the old one was freed: the key would not see the change.
  InvalidateViewCaches();
  if (typeid(*model_) == typeid(TSphericalPrj)) projection_ = TGlobeProjection::gpSpherical;
  else if (typeid(*model_) == typeid(TMercatorPrj)) projection_ = TGlobeProjection::gpMercator;
  else if (typeid(*model_) == typeid(TCartesianPrj)) projection_ = TGlobeProjection::gpCartesian;
  else projection_ = TGlobeProjection::gpUnknown;
  // Whatever the zoom below finds, the picture was made with the old model.
  ViewChanged = true;
  Redraw();
  // The same class, a centre off the map or design mode fits the whole extent. Otherwise the old
  // view rectangle is kept and the map is recentred on the old centre point.
  if (sameClass || !centreOnMap || DesignMode) {
    SetZoom(0);
  } else {
    ZoomToRect({viewRect_.Left, viewRect_.Top, viewRect_.Right - viewRect_.Left, viewRect_.Bottom - viewRect_.Top});
    CenterOnLL(centre.Long, centre.Lat);
  }
}

void TDuded3::SetProjection(TGlobeProjection p) {
  switch (p) {
    case TGlobeProjection::gpCartesian: SetModel(std::make_unique<TCartesianPrj>(this)); break;
    case TGlobeProjection::gpMercator: SetModel(std::make_unique<TMercatorPrj>(this)); break;
    default: SetModel(std::make_unique<TSphericalPrj>(this)); break;
  }
}

// Scale, altitude, view size and model once a new scale has passed its limits.
void TDuded3::ApplyScale(long double x, bool raiseZoomed) {
  const int w = ClientWidth();
  const int h = ClientHeight();
  const long double alt = w / x / kTan50;
  const long double vw = w / x;
  const long double vh = h / x;
  // With a zero scale, the quotients are infinite.
  if (!Finite(alt) || !Finite(vw) || !Finite(vh)) return;  // a failed step leaves the previous scale
  altitude_ = RoundGU(alt);
  viewRect_ = {0, 0, RoundGU(vw), RoundGU(vh)};
  model_->SetScaleFactor(x);
  ViewChanged = true;
  Redraw();
  if (raiseZoomed && !Loading && OnZoomed) OnZoomed(*this);
}

// A scale of 0 centres the origin and fits the model's extent. With w 800, h 600 and an extent
// 4000 by 2000, x = min(600/2000, 800/4000) = 0.2.
void TDuded3::SetZoom(long double x) {
  if (x < 0 || !Finite(x)) return;
  const int w = ClientWidth();
  const int h = ClientHeight();
  if (x == 0) {
    model_->XOrigin = w / 2;
    model_->YOrigin = h / 2;
    const TGlobeRect& e = model_->Extent();
    const long double ew = std::fabs(static_cast<long double>(e.Right) - e.Left);
    const long double eh = std::fabs(static_cast<long double>(e.Bottom) - e.Top);
    x = std::min(h / eh, w / ew);
  }
  if (x > MAX_SCALE) x = MAX_SCALE;
  // This keeps the view span, max(w, h) / x, within int.
  if (x > 0 && std::max(w, h) / x > kMaxExtent) x = std::max(w, h) / kMaxExtent;
  const long double old = ScaleFactor();
  if (x != old && x > 0) {
    // The screen centre keeps its map point: its offset from the centre scales by x/old. With w
    // 800, XOrigin 500, old 1 and x 2, the new origin is 400 + 200 = 600. An old scale of 0 gives
    // a non-finite origin, and nothing changes.
    const long double nx = w / 2 + std::nearbyint(x * (model_->XOrigin - w / 2) / old);
    const long double ny = h / 2 + std::nearbyint(x * (model_->YOrigin - h / 2) / old);
    if (Finite(nx) && Finite(ny) && std::fabs(nx) <= kMaxExtent && std::fabs(ny) <= kMaxExtent) {
      model_->XOrigin = static_cast<std::int32_t>(nx);
      model_->YOrigin = static_cast<std::int32_t>(ny);
      ApplyScale(x, true);
    }
  }
  UpdateScrollBars();
}

void TDuded3::SetAltitude(std::int32_t v) {
  // This is the inverse of ApplyScale's altitude, so a zero altitude fits the extent.
  if (v != 0) SetZoom(ClientWidth() / (kTan50 * v));
  else SetZoom(0);
}

void TDuded3::ZoomToRect(const TGlobeExtent& rect) {
  if (rect.Width == 0 || rect.Height == 0) {
    SetZoom(0);
    return;
  }
  const int w = ClientWidth();
  const int h = ClientHeight();
  // The scale fits the rectangle within the client area, and the origin then puts the rectangle's
  // centre at the screen centre.
  long double a = std::min(static_cast<long double>(h) / rect.Height, static_cast<long double>(w) / rect.Width);
  if (a > MAX_SCALE) a = MAX_SCALE;
  const long double old = ScaleFactor();
  const long double nx = std::nearbyint(a * (model_->XOrigin / old - (rect.Left + rect.Width / 2.0L))) + w / 2;
  const long double ny = std::nearbyint(a * (model_->YOrigin / old - (rect.Top + rect.Height / 2.0L))) + h / 2;
  if (Finite(nx) && Finite(ny) && std::fabs(nx) <= kMaxExtent && std::fabs(ny) <= kMaxExtent && a > 0) {
    model_->XOrigin = static_cast<std::int32_t>(nx);
    model_->YOrigin = static_cast<std::int32_t>(ny);
    if (std::max(w, h) / a > kMaxExtent) a = std::max(w, h) / kMaxExtent;
    // The scale is applied only when it changed; the origin is moved either way.
    if (a != old) ApplyScale(a, true);
  }
  UpdateScrollBars();
  Redraw();
}

void TDuded3::SetOrigin(const TPoint& p) {
  if (p.x() != model_->XOrigin || p.y() != model_->YOrigin) {
    model_->XOrigin = p.x();
    model_->YOrigin = p.y();
    if (!Loading && OnPanned) OnPanned(*this);
  }
  UpdateScrollBars();
  Redraw();
}

TPoint TDuded3::GetOrigin() const { return TPoint(model_->XOrigin, model_->YOrigin); }

void TDuded3::PanBy(std::int32_t dx, std::int32_t dy) {
  if (model_ && (dx != 0 || dy != 0)) {
    auto shift = [](std::int32_t origin, std::int32_t by) {
      // The shift works in 64 bits and is clamped, so panning far off saturates rather than
      // wrapping.
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(origin) - by, INT32_MIN, INT32_MAX));
    };
    model_->XOrigin = shift(model_->XOrigin, RoundGU(dx * ScaleFactor()));
    model_->YOrigin = shift(model_->YOrigin, RoundGU(dy * ScaleFactor()));
    if (!Loading && OnPanned) OnPanned(*this);
  }
  UpdateScrollBars();
  Redraw();
}

void TDuded3::CenterOnLL(std::int32_t lon, std::int32_t lat) {
  // The origin is reset to the screen centre so the rotation change alone brings the target point
  // there.
  model_->XOrigin = ClientWidth() / 2;
  model_->YOrigin = ClientHeight() / 2;
  TGlobePoint here;
  ScreenToLL(ClientWidth() / 2, ClientHeight() / 2, here);
  // Kept within one turn like the other axis: on the flat maps the value is a running sum of every centring
  // (only its changes move the map), which would otherwise saturate after a few dozen centrings and leave the
  // map off centre.
  const std::int64_t x = static_cast<std::int64_t>(model_->XRotation()) + (static_cast<std::int64_t>(lat) - here.Lat);
  // WrapLong is applied twice because one correction can leave a value outside the range.
  SetRotationParameter(ppXRotation, WrapLong(WrapLong(x)));
  const std::int64_t y = static_cast<std::int64_t>(model_->YRotation()) + (static_cast<std::int64_t>(lon) - here.Long);
  SetRotationParameter(ppYRotation, WrapLong(WrapLong(y)));
}

void TDuded3::UpdateScrollBars() {
  // Without a window there are no bars; TDuded3Window shows ScrollBarInfo on its own.
}

TGlobeView TDuded3::SaveView() const {
  return {ScaleFactor(), model_->XOrigin, model_->YOrigin, model_->XRotation(), model_->YRotation(),
          model_->ZRotation()};
}

void TDuded3::RestoreView(const TGlobeView& view) {
  // The zoom comes first because SetZoom moves the origin. The saved origin is set last so it
  // wins.
  SetZoom(view.ScaleFactor);
  SetRotationParameter(ppXRotation, view.XRotation);
  SetRotationParameter(ppYRotation, view.YRotation);
  SetRotationParameter(ppZRotation, view.ZRotation);
  SetOrigin(TPoint(view.XOrigin, view.YOrigin));
}

void TDuded3::SetRotationParameter(int index, std::int32_t value) {
  // Unchanged values skip the model but still redraw.
  if (value != model_->Parameter(index)) model_->SetParameter(index, value);
  Redraw();
}

void TDuded3::SetXRotationInDegs(std::int32_t d) {
  // Degrees times GU_DEGREE are clamped to int32 instead of overflowing.
  SetRotationParameter(ppXRotation, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                        static_cast<std::int64_t>(d) * GU_DEGREE, INT32_MIN, INT32_MAX)));
}
void TDuded3::SetYRotationInDegs(std::int32_t d) {
  SetRotationParameter(ppYRotation, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                        static_cast<std::int64_t>(d) * GU_DEGREE, INT32_MIN, INT32_MAX)));
}
void TDuded3::SetZRotationInDegs(std::int32_t d) {
  SetRotationParameter(ppZRotation, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                        static_cast<std::int64_t>(d) * GU_DEGREE, INT32_MIN, INT32_MAX)));
}

bool TDuded3::ScreenToLL(int x, int y, TGlobePoint& p) {
  if (model_->XYToLL(x, y, 0)) {
    p = {PointBuffer1()[0].x(), PointBuffer1()[0].y(), 0};
    return true;
  }
  // On failure, p gets the value GU_180 for both coordinates and false is returned.
  p = {GU_180, GU_180, 0};
  return false;
}

TPoint TDuded3::LLToScreen(std::int32_t lon, std::int32_t lat) {
  model_->LLToXY(lon, lat, 0);
  return PointBuffer1()[0];
}

TPoint TDuded3::PointToScreen(const TGlobePoint& p) {
  model_->PointLLToXY(p, 0);
  return PointBuffer1()[0];
}

std::int32_t TDuded3::UnitsToGU(TGlobeUnits unit, double value) const {
  return skyloom::UnitsToGU(unit, value, ScaleFactor());
}

std::int32_t TDuded3::UnitsToPixels(double value, TGlobeUnits unit) const {
  return skyloom::UnitsToPixels(value, unit, ScaleFactor(), canvas_->PixelsPerInch(), SCREEN_PIXELS_PER_INCH);
}

std::int32_t TDuded3::GUPerInch() const { return skyloom::GUPerInch(canvas_->PixelsPerInch(), ScaleFactor()); }

std::int32_t TDuded3::EllipsoidDistance(const TGlobePoint& p1, const TGlobePoint& p2) const {
  return skyloom::EllipsoidDistance(p1, p2, Spheroid);
}

void TDuded3::RegisterGlobeClass(const std::string& name, TGlobeClassFactory create) {
  classes_.Register(name, std::move(create));
}

const TGlobeClassEntry* TDuded3::FindGlobeClass(const std::string& name) const { return classes_.Find(name); }

void TDuded3::DrawBackground() {
  TGlobeCanvas& c = *canvas_;
  c.Brush = {Color, TBrushStyle::bsSolid};
  c.Refresh();
  // Without a usable background image the canvas is filled with Color. Otherwise the image is
  // tiled from the top left, with the last tiles cut off by the canvas.
  if (background_.isNull() || background_.width() <= 0 || background_.height() <= 0) {
    c.FillRect(QRect(0, 0, c.Width(), c.Height()));
  } else {
    QPainter& p = c.Painter();
    for (int y = 0; y < c.Height(); y += background_.height())
      for (int x = 0; x < c.Width(); x += background_.width()) p.drawImage(x, y, background_);
  }
  // A transparent globe skips the model's surface painting.
  if (!transparentGlobe_) {
    c.Brush = {globeColor_, TBrushStyle::bsSolid};
    c.Pen.Color = globeColor_;
    c.Refresh();
    model_->PaintSurface();
  }
}

void TDuded3::DrawGraticule() {
  // The far side is drawn with TransparentPen. A set OnPaintGraticule replaces the model's own
  // graticule.
  canvas_->Pen = DrawingFarSide ? TransparentPen : GridPen;
  canvas_->Refresh();
  if (OnPaintGraticule) OnPaintGraticule(*this);
  else model_->PaintGraticule();
}

// Returns true when the handler asked to abort; without a handler it never aborts.
bool TDuded3::Progress(int msgType, const std::string& text) {
  bool abort = false;
  if (OnProgress) OnProgress(*this, msgType, text, abort);
  return abort;
}

void TDuded3::SetGlobeColor(TColor c) {
  globeColor_ = c;
  Redraw();
}
void TDuded3::SetColor(TColor c) {
  Color = c;
  Redraw();
}
void TDuded3::SetTransparentGlobe(bool v) {
  transparentGlobe_ = v;
  Redraw();
}
void TDuded3::SetTransparentBackground(bool v) {
  if (v == transparentBackground_) return;
  transparentBackground_ = v;
  // The kept background image is dropped whenever the setting changes.
  background_ = QImage();
  if (window_) window_->setAttribute(Qt::WA_TranslucentBackground, v);
  Redraw();
}
void TDuded3::SetDrawGrid(TDrawGrid v) {
  drawGrid_ = v;
  Redraw();
}
void TDuded3::SetLongitudeStep(int v) {
  // Values outside 0..179 are ignored without a redraw; the same holds for 0..89 below.
  if (v >= 0 && v <= 179) longitudeStep_ = v;
}
void TDuded3::SetLatitudeStep(int v) {
  if (v >= 0 && v <= 89) latitudeStep_ = v;
}
void TDuded3::SetMinTextHeight(int points) {
  if (points == minTextHeight_) return;
  minTextHeight_ = points;
  Redraw();
}
int TDuded3::EffectiveMinTextHeight() const {
  if (DesignMode) return minTextHeight_;
  // Off design mode, the height is scaled by the canvas's pixels per inch over
  // SCREEN_PIXELS_PER_INCH.
  return MulDiv(minTextHeight_, canvas_->PixelsPerInch(), SCREEN_PIXELS_PER_INCH);
}
void TDuded3::SetTextureFilename(const std::string& name) {
  texture_->LoadTexture(name);
  // A failed load clears the name and turns off the texture background.
  if (texture_->Loaded()) {
    textureFilename_ = name;
  } else {
    textureFilename_.clear();
    textureBackground_ = false;
  }
  Redraw();
}
void TDuded3::SetTextureBackground(bool v) {
  // Turning the texture background on without a loaded texture is ignored.
  if (v && !texture_->Loaded()) return;
  textureBackground_ = v;
  Redraw();
}
void TDuded3::SetBackground(const QImage& image) {
  // QImage::copy makes a deep copy, so later changes to the caller's image do not reach the
  // background.
  background_ = image.copy();
  Redraw();
}

}  // namespace skyloom
