#include "globe/engine/ShapefileImport.h"

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ReadDBF.h"
#include "platform/GeoUnits.h"
#include "platform/InputFile.h"
#include "platform/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCursor>
#include <QGuiApplication>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace skyloom {
namespace {

constexpr std::int32_t kFileCode = 9994;
constexpr std::int32_t kVersion = 1000;
constexpr std::size_t kHeaderBytes = 100;
// Part starts kept per record; the last kept part runs to the end of the record's points.
constexpr std::int32_t kKeptPartStarts = 1024;
constexpr std::int32_t kMaxObjectsPerRecord = kKeptPartStarts - 1;

enum TShapeType : std::int32_t { stNull = 0, stPoint = 1, stPolyLine = 3, stPolygon = 5, stMultiPoint = 8 };

std::int32_t Be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::int32_t>((std::uint32_t{u[0]} << 24) | (std::uint32_t{u[1]} << 16) |
                                   (std::uint32_t{u[2]} << 8) | std::uint32_t{u[3]});
}
std::int32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::int32_t>(std::uint32_t{u[0]} | (std::uint32_t{u[1]} << 8) | (std::uint32_t{u[2]} << 16) |
                                   (std::uint32_t{u[3]} << 24));
}
double LeDouble(const char* p) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, p, sizeof bits);
  } else {
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(p[i]);
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string Printf(const char* format, int value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

namespace {

// DecimalDegreesToGU of two values at once, for values inside +-397 degrees (whose units fit 32 bits). Every step is the scalar rule's
// own IEEE operation on both lanes: the truncations are conversions to 32-bit integers and back (exact in this
// range), and the rounding of the rest of a second is the add-and-subtract of 1.5 x 2^52 (to nearest, halves to
// even, as the processor's default rounding does). So the units are the same as the scalar rule gives.
inline void DegreesToGU2(double a, double b, std::int32_t& ga, std::int32_t& gb) {
#if defined(__SSE2__)
  const __m128d v = _mm_set_pd(b, a);
  const __m128d deg = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
  const __m128d minutesAll = _mm_mul_pd(_mm_sub_pd(v, deg), _mm_set1_pd(60.0));
  const __m128d min = _mm_cvtepi32_pd(_mm_cvttpd_epi32(minutesAll));
  const __m128d secondsAll = _mm_mul_pd(_mm_sub_pd(minutesAll, min), _mm_set1_pd(60.0));
  const __m128d sec = _mm_cvtepi32_pd(_mm_cvttpd_epi32(secondsAll));
  const __m128d bias = _mm_set1_pd(6755399441055744.0);
  const __m128d rest =
      _mm_sub_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(secondsAll, sec), _mm_set1_pd(kGUPerSecond)), bias), bias);
  __m128d gu = _mm_mul_pd(deg, _mm_set1_pd(kGUPerDegree));
  gu = _mm_add_pd(gu, _mm_mul_pd(min, _mm_set1_pd(kGUPerMinute)));
  gu = _mm_add_pd(gu, _mm_mul_pd(sec, _mm_set1_pd(kGUPerSecond)));
  gu = _mm_add_pd(gu, rest);
  const __m128i out = _mm_cvttpd_epi32(gu);
  ga = _mm_cvtsi128_si32(out);
  gb = _mm_cvtsi128_si32(_mm_srli_si128(out, 4));
#else
  ga = DecimalDegreesToGU(a);
  gb = DecimalDegreesToGU(b);
#endif
}

}  // namespace

std::int32_t ShapefileDegreesToGU(double degrees) {
  if (!(degrees > -397.0 && degrees < 397.0)) return DecimalDegreesToGU(degrees);
  std::int32_t gu, unused;
  DegreesToGU2(degrees, 0.0, gu, unused);
  return gu;
}

namespace {

// The points of a record's content; false when one of them is no position: not finite, past a pole, or beyond
// one and a half turns. Longitudes are brought into -180 ... 180 degrees before the conversion, so the whole
// accepted range (up to 540 degrees either way) fits 32 bits.
bool ReadPoints(const char* at, std::int64_t count, std::vector<TGlobePoint>& out) {
  out.resize(static_cast<std::size_t>(count));
  TGlobePoint* p = out.data();
  for (std::int64_t i = 0; i < count; ++i, at += 16) {
    double x = LeDouble(at);
    const double y = LeDouble(at + 8);
    // Written so that NaN fails every test.
    if (!(std::fabs(y) <= 90.0 && std::fabs(x) <= 540.0)) return false;
    if (x >= 180.0) x -= 360.0;
    else if (x < -180.0) x += 360.0;
    if (x >= 180.0) x -= 360.0;
    std::int32_t lon, lat;
    DegreesToGU2(x, y, lon, lat);
    p[i] = TGlobePoint{WrapLong(lon), lat, 0};
  }
  return true;
}

std::string WithoutExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Restores the cursor however the import ends.
class TBusyCursor {
 public:
  TBusyCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool shown_;
};

class TShapefileReader {
 public:
  TShapefileReader(TDuded3& globe, std::string_view data, TDBF* dbf, TGlobeLayer* layer)
      : globe_(globe), data_(data), dbf_(dbf), layer_(layer) {
    pointPresenter_ = globe.GlobalLayer()->FindPresenter(-1);
    polylinePresenter_ = globe.GlobalLayer()->FindPresenter(-2);
    polygonPresenter_ = globe.GlobalLayer()->FindPresenter(-3);
  }

  // Reads the records after the header; true when they were read to their end.
  bool ReadRecords(std::int64_t announced) {
    std::size_t pos = kHeaderBytes;
    int recordNo = 0;
    while (announced > 0 && pos < data_.size()) {
      if (layer_->ObjectCount() % 100 == 0) globe_.Progress(0, Printf("Imported %d objects", layer_->ObjectCount()));
      ++recordNo;
      const std::size_t left = data_.size() - pos;
      if (left < 8) return InvalidRecord(recordNo);
      const std::int64_t contentBytes = 2 * std::int64_t{Be32(data_.data() + pos + 4)};
      announced -= 8 + contentBytes;
      // Every record holds at least its shape type and lies wholly inside the file; the next one starts right
      // after its content, whatever the shape inside says.
      if (contentBytes < 4 || contentBytes > static_cast<std::int64_t>(left - 8)) return InvalidRecord(recordNo);
      const char* content = data_.data() + pos + 8;
      const std::int32_t type = Le32(content);
      switch (type) {
        case stNull:
          NextTitle();
          break;
        case stPoint:
          if (!ReadPoint(content, contentBytes)) return InvalidRecord(recordNo);
          break;
        case stPolyLine:
        case stPolygon:
          if (!ReadParts(content, contentBytes, type == stPolyLine ? polylinePresenter_ : polygonPresenter_))
            return InvalidRecord(recordNo);
          break;
        case stMultiPoint:
          if (!ReadMultiPoint(content, contentBytes)) return InvalidRecord(recordNo);
          break;
        default:
          globe_.Progress(-1, Printf("Invalid record type %d in SHP file", type));
          return false;
      }
      pos += 8 + static_cast<std::size_t>(contentBytes);
    }
    return true;
  }

 private:
  bool InvalidRecord(int recordNo) {
    globe_.Progress(-1, Printf("Invalid record %d in SHP file", recordNo));
    return false;
  }

  // The attribute record that goes with the next shape record (null shapes included, so later shapes keep
  // their own attributes).
  void NextTitle() {
    title_.clear();
    if (dbf_ && dbf_->NextRecord()) {
      if (dbf_->FieldCount() > 0) title_ = dbf_->FieldValue(0);
      ++counter_;
    }
  }

  void MakeObject(TGlobePresenter* presenter, std::span<const TGlobePoint> points) {
    auto* object = TGlobeObject::CreateObject<TGeoDataObject>(layer_, presenter, counter_, title_);
    object->SetPoints(points);
  }

  bool ReadPoint(const char* content, std::int64_t bytes) {
    if (bytes < 4 + 16) return false;
    if (!ReadPoints(content + 4, 1, points_)) return false;
    NextTitle();
    MakeObject(pointPresenter_, points_);
    return true;
  }

  bool ReadMultiPoint(const char* content, std::int64_t bytes) {
    if (bytes < 40) return false;
    const std::int64_t count = Le32(content + 36);
    if (count < 0 || 40 + 16 * count > bytes) return false;
    if (!ReadPoints(content + 40, count, points_)) return false;
    NextTitle();
    for (const TGlobePoint& p : points_) MakeObject(pointPresenter_, {&p, 1});
    return true;
  }

  bool ReadParts(const char* content, std::int64_t bytes, TGlobePresenter* presenter) {
    if (bytes < 44) return false;
    const std::int64_t parts = Le32(content + 36);
    const std::int64_t count = Le32(content + 40);
    if (parts < 1 || count < 0 || 44 + 4 * parts + 16 * count > bytes) return false;
    const char* startsAt = content + 44;
    if (!ReadPoints(startsAt + 4 * parts, count, points_)) return false;
    NextTitle();
    // Part k runs from where part k - 1 ended to the start of part k + 1; parts past the 1,023rd are merged
    // into it, and parts without points make no object.
    const std::int64_t kept = std::min<std::int64_t>(parts, kMaxObjectsPerRecord);
    std::int64_t begin = 0;
    for (std::int64_t k = 0; k < kept; ++k) {
      std::int64_t end = count;
      if (k + 1 < kept) end = std::max(begin, std::min<std::int64_t>(count, Le32(startsAt + 4 * (k + 1))));
      if (end > begin)
        MakeObject(presenter, std::span<const TGlobePoint>(points_).subspan(static_cast<std::size_t>(begin),
                                                                             static_cast<std::size_t>(end - begin)));
      begin = end;
    }
    return true;
  }

  TDuded3& globe_;
  std::string_view data_;
  TDBF* dbf_;
  TGlobeLayer* layer_;
  TGlobePresenter* pointPresenter_ = nullptr;
  TGlobePresenter* polylinePresenter_ = nullptr;
  TGlobePresenter* polygonPresenter_ = nullptr;
  std::string title_;
  std::int32_t counter_ = 0;
  std::vector<TGlobePoint> points_;
};

void SetImportDefaults(TDuded3& globe) {
  globe.DefaultPen = TGlobePenSpec{clBlack, 1, TPenStyle::psSolid};
  globe.DefaultBrush = TGlobeBrushSpec{static_cast<TColor>(0x008000), TBrushStyle::bsSolid};
  globe.DefaultFont = TGlobeFontSpec{"Arial", 0, 0, 10, TGlobeUnits::Pixel, clBlack};
}

// The main file whole, read straight into a buffer that is not cleared first (a shapefile may hold millions of
// points: no second copy). The checks are those of every file a user names.
std::string ReadWhole(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size) {
  if (std::string why = InputFileProblem(path); !why.empty()) return why;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > kMaxInputFileBytes) {
    ::close(fd);
    return "read error";
  }
  const auto want = static_cast<std::size_t>(st.st_size);
  data.reset(new char[want == 0 ? 1 : want]);
  size = 0;
  while (size < want) {
    const ssize_t n = ::read(fd, data.get() + size, want - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return "read error";
    }
    if (n == 0) break;  // the file shrank meanwhile: what was there is read
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return {};
}

TShapefileImportResult Import(const std::string& fileName, TDuded3& globe, const TShapefileMessage& showMessage) {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  if (std::string why = ReadWhole(fileName, bytes, size); !why.empty())
    throw EGlobeException("cannot read '" + fileName + "': " + why);
  const std::string_view data(bytes.get(), size);

  std::unique_ptr<MemoryStream> dbfStream;
  std::unique_ptr<TDBF> dbf;
  const std::string dbfName = FindShapefileAttributes(fileName);
  if (!dbfName.empty()) {
    std::string bytes;
    if (std::string why = ReadInputFile(dbfName, bytes); !why.empty())
      throw EGlobeException("cannot read '" + dbfName + "': " + why);
    dbfStream = std::make_unique<MemoryStream>(std::move(bytes));
    dbf = std::make_unique<TDBF>(*dbfStream);
  } else if (showMessage) {
    showMessage(WithoutExtension(fileName) + ".DBF file not found.");
  }

  return ImportShapefileData(FileNamePart(WithoutExtension(fileName)), data, dbf.get(), globe);
}

}  // namespace

TShapefileImportResult ImportShapefileData(const std::string& layerName, std::string_view data, TDBF* dbf,
                                           TDuded3& globe) {
  TShapefileImportResult result;
  if (data.size() < kHeaderBytes || Be32(data.data()) != kFileCode) {
    globe.Progress(-1, "Invalid SHP file");
    return result;
  }
  if (Le32(data.data() + 28) != kVersion) {
    globe.Progress(-1, "Invalid SHP file version");
    return result;
  }
  const std::int64_t announced = 2 * std::int64_t{Be32(data.data() + 24)} - static_cast<std::int64_t>(kHeaderBytes);

  result.Layer = globe.AddLayer(layerName);
  result.Layer->MaxFontHeight = 9;
  TShapefileReader reader(globe, data, dbf, result.Layer);
  if (!reader.ReadRecords(announced)) return result;
  globe.Progress(0, Printf("Imported %d objects", result.Layer->ObjectCount()));
  result.Complete = true;
  return result;
}

std::string FindShapefileAttributes(const std::string& shpFileName) {
  namespace fs = std::filesystem;
  const std::string base = WithoutExtension(shpFileName);
  std::error_code ec;
  for (const char* ext : {".DBF", ".dbf"})
    if (fs::is_regular_file(base + ext, ec)) return base + ext;
  // Any other spelling of the extension, with the name itself as given.
  const fs::path basePath(base);
  const std::string stem = basePath.filename().string();
  const fs::path folder = basePath.has_parent_path() ? basePath.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == stem.size() + 4 && name.compare(0, stem.size(), stem) == 0 &&
        IEquals(std::string_view(name).substr(stem.size()), ".dbf") && it->is_regular_file(ec))
      return (basePath.has_parent_path() ? (folder / name).string() : name);
  }
  return {};
}

TShapefileImportResult ImportShapefile(const std::string& fileName, TDuded3& globe,
                                       const TShapefileMessage& showMessage) {
  TBusyCursor busy;
  SetImportDefaults(globe);
  TShapefileImportResult result;
  try {
    result = Import(fileName, globe, showMessage);
  } catch (...) {
    globe.Progress(2, "SHP Import Finished");
    throw;
  }
  globe.Progress(2, "SHP Import Finished");
  return result;
}

}  // namespace skyloom
