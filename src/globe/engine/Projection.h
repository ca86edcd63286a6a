#pragma once
// Projection models: turn globe points into canvas pixels and back, test visibility of points and
// extents, paint the surface and the graticule. Screen points go to the shared point buffer.
#include "globe/engine/GlobeGeometry.h"
#include "globe/engine/GlobeTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skyloom {

class TDuded3;

enum class TYAxisChanges : std::uint8_t { yaCentralMeridian, yaXOrigin };
enum class TXAxisChanges : std::uint8_t { xaYOrigin, xaCentralParallel };

enum TPrjCapability : std::uint8_t { pcGlobe = 0x01, pcTexture = 0x02 };

// Parameter indexes of SetParameter.
enum TPrjParameter : int {
  ppXRotation = 0,
  ppYRotation = 1,
  ppZRotation = 2,
  ppCentralMeridian = 3,
  ppFirstParallel = 4,
  ppSecondParallel = 5,
  ppCentralParallel = 6,
};

class TPrjModel {
 public:
  explicit TPrjModel(TDuded3* globe);
  virtual ~TPrjModel() = default;
  TPrjModel(const TPrjModel&) = delete;
  TPrjModel& operator=(const TPrjModel&) = delete;

  std::int32_t XOrigin = 0;
  std::int32_t YOrigin = 0;

  long double ScaleFactor() const { return scale_; }
  virtual void SetScaleFactor(long double s);

  std::int32_t XRotation() const { return xRotation_; }
  std::int32_t YRotation() const { return yRotation_; }
  std::int32_t ZRotation() const { return zRotation_; }
  std::int32_t CentralMeridian() const { return centralMeridian_; }
  std::int32_t CentralParallel() const { return centralParallel_; }
  std::int32_t FirstParallel() const { return firstParallel_; }
  std::int32_t SecondParallel() const { return secondParallel_; }
  std::int32_t Parameter(int index) const;
  // Setter of the indexed rotation and parallel values (see TPrjParameter).
  virtual void SetParameter(int index, std::int32_t value);

  TYAxisChanges YAxisChanges = TYAxisChanges::yaCentralMeridian;
  TXAxisChanges XAxisChanges = TXAxisChanges::xaYOrigin;

  const TGlobeRect& Extent() const { return extent_; }
  std::int32_t MeridianSteps() const { return meridianSteps_; }
  std::int32_t ParallelSteps() const { return parallelSteps_; }
  std::uint8_t Capabilities() const { return capabilities_; }
  bool IsGlobe() const { return (capabilities_ & pcGlobe) != 0; }
  TDuded3* Globe() const { return globe_; }

  // Visibility of a geographic extent (Left = Long, Top = Lat); with an object, its wraps-the-edge,
  // partly-hidden and partly-visible bits are set; the screen outcode goes to *outcode when given.
  virtual bool ExtentVisible(const TGlobeExtent& extent, IGlobeGeometry* object, std::uint8_t* outcode);
  // Projects the object's points into the shared buffer from entry 0; returns the number written.
  virtual int ProjectPoints(IGlobeGeometry& object);
  // (WrapLong(Long), Lat, 0) through PointLLToXY.
  bool LLToXY(std::int32_t lon, std::int32_t lat, int index);
  // Writes the pixel of p into buffer entry index (flat models only when visible); true when visible.
  virtual bool PointLLToXY(const TGlobePoint& p, int index) = 0;
  // PointLLToXY of point i of the object; models may use what they keep with the object.
  virtual bool ObjectPointToXY(IGlobeGeometry& object, std::size_t i, int index) {
    return PointLLToXY(object.GeoPoints()[i], index);
  }
  // Models that project through 3-D points give the object's points as LLToXYZ has them, one for each point,
  // kept with the object's cache; with them Point3DToXY does what PointLLToXY does without the trigonometry.
  // Others give nullptr.
  virtual const TPoint3D* EveryPoint3D(IGlobeGeometry& object) { (void)object; return nullptr; }
  virtual bool Point3DToXY(const TPoint3D& q, int index) { (void)q; (void)index; return false; }
  // On success writes (Long, Lat) into buffer entry index.
  virtual bool XYToLL(int x, int y, int index) = 0;
  virtual void PaintSurface();
  virtual void PaintGraticule();

  // The object whose extent is being tested (nullptr when none): models may keep what they work out for its
  // corners with it. ExtentVisible sets it; so does any test of an object's extent (TObjectInFocus).
  IGlobeGeometry* Focus() const { return focus_; }
  void SetFocus(IGlobeGeometry* object) { focus_ = object; }

  // The screen bounding-box test over the first n buffer entries (n <= 1 fails).
  // With box, also the pixel box of those entries (Left, Top, Right, Bottom).
  bool ScreenBoxVisible(int n, std::uint8_t* outcode, TGlobeRect* box = nullptr) const;

 protected:
  // Sets extent, steps, capability bits, then the fitting scale and the centred origin.
  void Setup(const TGlobeRect& extent, int meridianSteps, int parallelSteps, std::uint8_t capabilities);
  bool RectVisible(std::int32_t west, std::int32_t south, std::int32_t east, std::int32_t north, int& n, int& v);
  void StoreParameter(int index, std::int32_t value);

  TDuded3* globe_;
  IGlobeGeometry* focus_ = nullptr;
  long double scale_ = 0;
  std::int32_t xRotation_ = 0;
  std::int32_t yRotation_ = 0;
  std::int32_t zRotation_ = 0;
  std::int32_t centralMeridian_ = 0;
  std::int32_t firstParallel_ = 0;
  std::int32_t secondParallel_ = 0;
  std::int32_t centralParallel_ = 0;
  TGlobeRect extent_;
  std::int32_t meridianSteps_ = 0;
  std::int32_t parallelSteps_ = 0;
  std::uint8_t capabilities_ = 0;
};

// Puts an object in the model's focus for a scope.
class TObjectInFocus {
 public:
  TObjectInFocus(TPrjModel& model, IGlobeGeometry* object) : model_(model), was_(model.Focus()) { model.SetFocus(object); }
  ~TObjectInFocus() { model_.SetFocus(was_); }
  TObjectInFocus(const TObjectInFocus&) = delete;
  TObjectInFocus& operator=(const TObjectInFocus&) = delete;

 private:
  TPrjModel& model_;
  IGlobeGeometry* was_;
};

// Orthographic globe seen from outside, rotatable in three axes.
class TSphericalPrj : public TPrjModel {
 public:
  explicit TSphericalPrj(TDuded3* globe);
  void SetScaleFactor(long double s) override;
  void SetParameter(int index, std::int32_t value) override;
  int ProjectPoints(IGlobeGeometry& object) override;
  bool PointLLToXY(const TGlobePoint& p, int index) override;
  const TPoint3D* EveryPoint3D(IGlobeGeometry& object) override;
  bool Point3DToXY(const TPoint3D& q, int index) override;
  bool XYToLL(int x, int y, int index) override;
  void PaintSurface() override;

  // Globe radius in pixels.
  long double Rpix() const { return rpix_; }
  // Forward matrix (rotation times scale) and inverse (transposed rotation divided by scale).
  const double (&M() const)[3][3] { return m_; }
  const double (&N() const)[3][3] { return n_; }

 private:
  // The object's thinned 3-D points, built on first use.
  TPoint3DList& Cache(IGlobeGeometry& object);
  void Rebuild();
  double m_[3][3] = {};
  double n_[3][3] = {};
  long double rpix_ = 0;
  long double rpix2_ = 0;
};

// Plate carree: longitude and latitude scaled linearly.
class TCartesianPrj : public TPrjModel {
 public:
  explicit TCartesianPrj(TDuded3* globe);
  void SetParameter(int index, std::int32_t value) override;
  bool PointLLToXY(const TGlobePoint& p, int index) override;
  bool XYToLL(int x, int y, int index) override;
  void PaintSurface() override;

 protected:
  struct MercatorTag {};
  TCartesianPrj(TDuded3* globe, MercatorTag);
};

// Mercator, latitude limited to +-89 degrees.
class TMercatorPrj : public TCartesianPrj {
 public:
  explicit TMercatorPrj(TDuded3* globe);
  ~TMercatorPrj() override;
  bool PointLLToXY(const TGlobePoint& p, int index) override;
  int ProjectPoints(IGlobeGeometry& object) override;
  bool ObjectPointToXY(IGlobeGeometry& object, std::size_t i, int index) override;
  bool XYToLL(int x, int y, int index) override;

 private:
  // The object's projected latitudes, made on first use.
  const std::vector<double>& ObjectLats(IGlobeGeometry& object);
  // The projected latitude (GU before scaling); the logarithm dominates every projection, and the same
  // latitudes come back on every paint (extent corners, symbols), so recent ones are kept.
  double ProjectedLat(std::int32_t lat);
  double MemoLat(std::int32_t lat);
  struct LatEntry {
    std::int32_t lat;
    bool known;
    double y;
  };
  static constexpr int kLatEntries = 1 << 16;
  std::unique_ptr<LatEntry[]> latMemo_;
  // An extent test asks for its two edge latitudes over and over.
  LatEntry recent_[2] = {};
  int recentNext_ = 0;
};

}  // namespace skyloom
