/*
 * Turns the text of airport, navaid, fix, airway and city files into plain records, and reads
 * source files from disk, unpacking gzip. ForEachLine cuts the text at '\n'. Most parsers split
 * each line with Words and pick words by position, skipping any line that does not fit.
 * ParseAirports alone keeps state across lines, gathering runway and helipad rows under the latest
 * airport header.
 */
#include "NavData.h"

#include <zlib.h>

#include "platform/InputFile.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace skyloom::geodata {
namespace {

// Splits one line at runs of blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The words from index `from` on, joined by single blanks (names in the files are the rest of the line).
std::string Rest(const std::vector<std::string_view>& w, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < w.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += w[i];
  }
  return s;
}

// Returns true only when the whole word is a number: "12" and "-3.5" pass, while "12N" and an
// empty word fail.
bool Number(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// Takes latitude before longitude and rejects values outside ±90 and ±180; the bounds themselves
// are accepted.
bool Position(std::string_view lat, std::string_view lon, LonLat& out) {
  double la = 0, lo = 0;
  if (!Number(lat, la) || !Number(lon, lo) || la < -90 || la > 90 || lo < -180 || lo > 180) return false;
  out = {lo, la};
  return true;
}

// A final line without '\n' is still passed on, and a trailing '\n' yields no empty last call.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    f(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
}

// The position is the mean of the collected centres. Runway ends (10, 50) and (10.02, 50.01) give
// a midpoint of (10.01, 50.005); with one helipad at (10.03, 50), the airport sits at (10.02,
// 50.0025).
void FinishAirport(std::vector<Airport>& out, Airport& a, double sumLon, double sumLat, int ends) {
  if (a.ident.empty()) return;
  if (ends == 0) return;  // no runway, water lane or helipad: no position to show
  a.position = {sumLon / ends, sumLat / ends};
  out.push_back(std::move(a));
}

}  // namespace

// Haversine distance on a sphere of radius 20,902,231 ft, where one degree along a meridian comes
// to about 364,800 ft. The min keeps rounding from pushing asin past 1.
double DistanceFeet(const LonLat& a, const LonLat& b) {
  constexpr double rad = 3.14159265358979323846 / 180, earthFeet = 20902231.0;
  const double dlat = (b.lat - a.lat) * rad, dlon = (b.lon - a.lon) * rad;
  const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                   std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * earthFeet * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<Airport> ParseAirports(std::string_view text) {
  std::vector<Airport> out;
  Airport current;
  double sumLon = 0, sumLat = 0;
  int ends = 0;
  ForEachLine(text, [&](std::string_view line) {
    const auto w = Words(line);
    if (w.empty()) return;
    // A header row closes the airport before it. A header with fewer than five words leaves ident
    // empty, so the rows after it are skipped until the next header.
    if (w[0] == "1" || w[0] == "16" || w[0] == "17") {
      FinishAirport(out, current, sumLon, sumLat, ends);
      current = Airport{};
      sumLon = sumLat = 0;
      ends = 0;
      if (w.size() < 5) return;
      current.kind = w[0] == "1" ? 1 : w[0] == "16" ? 16 : 17;
      current.ident = std::string(w[4]);
      current.name = Rest(w, 5);
      return;
    }
    if (current.ident.empty()) return;
    LonLat e0, e1;
    // Rows 100 and 101 give two named ends, stored as one runway named "a/b". A row with too few
    // words or a position out of range falls to the last branch and is ignored.
    if (w[0] == "100" && w.size() >= 20 && Position(w[9], w[10], e0) && Position(w[18], w[19], e1)) {
      current.runways.push_back({std::string(w[8]) + "/" + std::string(w[17]), e0, e1});
    } else if (w[0] == "101" && w.size() >= 9 && Position(w[4], w[5], e0) && Position(w[7], w[8], e1)) {
      current.runways.push_back({std::string(w[3]) + "/" + std::string(w[6]), e0, e1});
    } else if (w[0] == "102" && w.size() >= 4 && Position(w[2], w[3], e0)) {
      // A 102 row only adds its point to the average; it adds no runway and leaves longestFeet
      // unchanged.
      sumLon += e0.lon, sumLat += e0.lat, ++ends;
      return;
    } else {
      return;
    }
    const Runway& r = current.runways.back();
    current.longestFeet = std::max(current.longestFeet, DistanceFeet(r.end0, r.end1));
    sumLon += (r.end0.lon + r.end1.lon) / 2, sumLat += (r.end0.lat + r.end1.lat) / 2, ++ends;
  });
  FinishAirport(out, current, sumLon, sumLat, ends);
  return out;
}

std::vector<Navaid> ParseNavaids(std::string_view text, int rowType) {
  std::vector<Navaid> out;
  const std::string type = std::to_string(rowType);
  ForEachLine(text, [&](std::string_view line) {
    const auto w = Words(line);
    Navaid n;
    // The first word must equal rowType exactly, so rowType 3 does not take rows starting with 13.
    // The ident is word 7 and the name is the rest of the line.
    if (w.size() < 9 || w[0] != type || !Position(w[1], w[2], n.position)) return;
    n.ident = std::string(w[7]);
    n.name = Rest(w, 8);
    out.push_back(std::move(n));
  });
  return out;
}

std::vector<Navaid> ParseFixes(std::string_view text) {
  std::vector<Navaid> out;
  ForEachLine(text, [&](std::string_view line) {
    const auto w = Words(line);
    Navaid n;
    // Expects latitude, longitude and ident. Lines whose first two words are not a valid position,
    // such as header lines, are dropped.
    if (w.size() < 3 || !Position(w[0], w[1], n.position)) return;
    n.ident = std::string(w[2]);
    if (w.size() >= 4) n.name = Rest(w, 3);  // region or terminal area in newer files
    out.push_back(std::move(n));
  });
  return out;
}

std::vector<AirwaySegment> ParseAirways(std::string_view text) {
  std::vector<AirwaySegment> out;
  ForEachLine(text, [&](std::string_view line) {
    const auto w = Words(line);
    AirwaySegment s;
    if (w.size() < 10 || !Position(w[1], w[2], s.from) || !Position(w[4], w[5], s.to)) return;
    s.name = std::string(w[9]);
    out.push_back(std::move(s));
  });
  return out;
}

std::vector<City> ParseCities(std::string_view text) {
  std::vector<City> out;
  ForEachLine(text, [&](std::string_view line) {
    std::vector<std::string_view> f;
    std::size_t pos = 0;
    // Cuts at every tab and keeps empty fields, which Words would merge: "a\t\tb" gives "a", ""
    // and "b". The <= also yields the empty field after a final tab.
    while (pos <= line.size()) {
      std::size_t tab = line.find('\t', pos);
      if (tab == std::string_view::npos) tab = line.size();
      f.push_back(line.substr(pos, tab - pos));
      pos = tab + 1;
    }
    City c;
    if (f.size() < 15 || !Position(f[4], f[5], c.position)) return;
    c.name = std::string(f[1]);
    c.country = std::string(f[8]);
    // The result is not checked: a blank or non-numeric field leaves population at 0, and any text
    // after the digits is ignored.
    std::from_chars(f[14].data(), f[14].data() + f[14].size(), c.population);
    out.push_back(std::move(c));
  });
  return out;
}

std::string ReadSourceFile(const std::string& path) {
  std::string bytes;
  if (const std::string reason = ReadInputFile(path, bytes); !reason.empty())
    throw std::runtime_error("cannot read '" + path + "': " + reason);
  return bytes;
}

void CheckSourceFile(const std::string& path) {
  if (const std::string reason = InputFileProblem(path); !reason.empty())
    throw std::runtime_error("cannot read '" + path + "': " + reason);
}

std::string ReadMaybeGzip(const std::string& path) {
  std::string packed = ReadSourceFile(path);
  // Data that does not start with the gzip magic bytes is returned as read.
  if (packed.size() < 2 || static_cast<unsigned char>(packed[0]) != 0x1F || static_cast<unsigned char>(packed[1]) != 0x8B)
    return packed;
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("cannot unpack '" + path + "'");
  // Calls inflateEnd on every exit, including each throw below.
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buf[1 << 16];
  // Inflates into a 64 KiB buffer on each pass. The size limit is checked before each append, so
  // the output never grows past kMaxInputFileBytes.
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      throw std::runtime_error("cannot unpack '" + path + "': damaged gzip data");
    const std::size_t n = sizeof buf - z.avail_out;
    if (out.size() + n > static_cast<std::size_t>(kMaxInputFileBytes))
      throw std::runtime_error("cannot unpack '" + path + "': " + LargerThanText(kMaxInputFileBytes) + " unpacked");
    out.append(buf, n);
    if (rc == Z_STREAM_END) {
      // Concatenated members follow one another, as gzip writes them.
      if (z.avail_in == 0) break;
      // When one member ends with input left, the reset starts the next member, and bytes that do
      // not form a gzip member then come back as damaged data.
      if (inflateReset(&z) != Z_OK) throw std::runtime_error("cannot unpack '" + path + "'");
      continue;
    }
    // Z_BUF_ERROR means no progress was possible; with all input used before the stream end, the
    // data was cut short.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) throw std::runtime_error("cannot unpack '" + path + "': cut short");
  }
  return out;
}

}  // namespace skyloom::geodata
