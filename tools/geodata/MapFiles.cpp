/*
 * Writes the files of a map folder, a tips file and a splash picture. QuickMaps holds the fixed
 * views and MapSetupText turns one view into CR LF separated lines. WriteMapFiles and WriteTips
 * hand their texts to WriteFile, which writes beside the target and then renames into place.
 * WriteSplash paints the picture with Qt and saves it as PNG. Every writer throws
 * std::runtime_error when its output cannot be written.
 */
#include "MapFiles.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "globe/engine/GlobeTypes.h"

namespace skyloom::geodata {
namespace {

// The canvas the scale of a map file is written for; line 8 rescales it to any window on loading.
constexpr double REF_WIDTH = 1000, REF_HEIGHT = 700;

// Keeps up to nine significant digits and turns each '.' into '?', so 0.25 is written "0?25".
std::string Real(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = '?';
  return s;
}

// Writes to path plus ".tmp" and renames over path only after a complete write, so a failed write
// leaves any earlier file at path untouched.
void WriteFile(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
  }
  std::filesystem::rename(tmp, path);
}

}  // namespace

// Built on the first call and returned by reference. USA.ml3, for example, uses projection 2,
// centres on 97 W 39 N and shows a 70 degree diagonal.
const std::vector<QuickMap>& QuickMaps() {
  // Layers: 1 land, 4 lakes, 5 rivers, 8 states, 9 countries, 22 airports (with runways), 23 time zones.
  static const std::vector<QuickMap> maps = {
      {"USA.ml3", 2, -97, 39, 70, {1, 4, 5, 8, 9, 22, 23}},
      {"Europe.ml3", 1, 10, 50, 45, {1, 4, 5, 9, 22, 23}},
      {"World.ml3", 0, 0, 20, 200, {1, 4, 9, 23}},
      {"Asia.ml3", 0, 100, 35, 90, {1, 4, 5, 9, 22, 23}},
      {"Australia.ml3", 1, 134, -27, 50, {1, 4, 5, 8, 9, 22, 23}},
      {"South America.ml3", 0, -60, -18, 80, {1, 4, 5, 9, 22, 23}},
      {"Africa.ml3", 0, 20, 3, 90, {1, 4, 5, 9, 22, 23}},
  };
  return maps;
}

std::string MapSetupText(const QuickMap& m) {
  const double diagonalGU = m.diagonalDegrees * GU_DEGREE;
  // Fits the visible diagonal onto the reference canvas diagonal, sqrt(1000² + 700²) ≈ 1220.7, so
  // halving diagonalDegrees doubles the scale.
  const double scale = std::sqrt(REF_WIDTH * REF_WIDTH + REF_HEIGHT * REF_HEIGHT) / diagonalGU;
  // Indexes 0 to 10 hold a zero, the projection, the scale times 1e9, two zeros, the centre
  // longitude and latitude in rounded GU, a zero, the diagonal in GU, and the centre again.
  std::vector<std::string> lines = {
      "0", std::to_string(m.projection), Real(scale * 1e9), "0", "0",
      // The rotations put the centre in front; the centre lines below place it exactly.
      std::to_string(std::llround(m.lon * GU_DEGREE)), std::to_string(std::llround(m.lat * GU_DEGREE)), "0",
      Real(diagonalGU), std::to_string(std::llround(m.lon * GU_DEGREE)),
      std::to_string(std::llround(m.lat * GU_DEGREE))};
  // Zeros for 11 to 16 put night shade at index 17, auto rotate at 18 and the layers from 19 on.
  for (int i = 11; i <= 16; ++i) lines.push_back("0");
  lines.push_back("0");  // night shade
  lines.push_back("0");  // auto rotate
  for (int layer : m.layers) lines.push_back(std::to_string(layer));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
  return text;
}

void WriteMapFiles(const std::string& mapDir) {
  std::filesystem::create_directories(mapDir);
  for (const auto& m : QuickMaps()) WriteFile(mapDir + "/" + m.file, MapSetupText(m));
}

void WriteTips(const std::string& path) {
  const std::vector<std::vector<std::string>> tips = {
      {"Type an airport code such as EGLL or KJFK in the search box", "and press Enter to centre the map on it."},
      {"A three-letter code finds US airports too:", "JFK is found as KJFK."},
      {"Wildcards work in the place search:", "LOND* lists every place whose name begins with LOND."},
      {"Hold Shift and move the pointer near a flight", "to move its label around the symbol."},
      {"Press F9 to move flight labels", "off each other and off the legend."},
      {"The Map Colors button switches between a plain map", "and a relief map with land and sea coloured by height."},
      {"Save a view with Save Map As.", "Every map file in the map folder becomes a Quick Map button."},
      {"Right-click a flight for its flight plan,", "its weather report and the airline's other flights."},
      {"Fleet Watch keeps a list of flight numbers and registrations", "and shows only those flights when it is on."},
      {"The status line shows the state and country", "under the pointer, or the ocean when there is none."},
      {"Switch on the time zones from the Layers menu", "to see where local time changes."},
      {"The flight bar shows departure and arrival times", "in UTC and in the airport's local time."},
  };
  // Builds an INI-style text: [General] with the tip count, then [tip1] to [tipN] numbered from 1,
  // each holding its tip's lines. Every line ends in CR LF.
  std::string text = "[General]\r\nnumber=" + std::to_string(tips.size()) + "\r\n";
  for (std::size_t k = 0; k < tips.size(); ++k) {
    text += "\r\n[tip" + std::to_string(k + 1) + "]\r\n";
    for (const auto& line : tips[k]) text += line + "\r\n";
  }
  WriteFile(path, text);
}

void WriteSplash(const std::string& path) {
  QImage image(480, 300, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0, QColor(8, 24, 64));
  sky.setColorAt(1, QColor(20, 90, 160));
  p.fillRect(image.rect(), sky);
  // A few great-circle-like arcs, as flight tracks over the map.
  p.setPen(QPen(QColor(255, 220, 120, 180), 1.5, Qt::DashLine));
  // Curve i runs from (40 + 30i, 260 - 10i) to (440 - 25i, 230 - 12i) through the control point
  // (240, 60 + 15i); for i = 0 that is (40, 260) to (440, 230) via (240, 60).
  for (int i = 0; i < 5; ++i) {
    QPainterPath arc;
    arc.moveTo(40 + 30 * i, 260 - 10 * i);
    arc.quadTo(240, 60 + 15 * i, 440 - 25 * i, 230 - 12 * i);
    p.drawPath(arc);
  }
  p.setPen(QColor(255, 255, 255));
  QFont title("DejaVu Sans", 28, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 90, 480, 50), Qt::AlignCenter, "Zeltar Skyloom 8");
  QFont sub("DejaVu Sans", 11);
  p.setFont(sub);
  p.drawText(QRect(0, 140, 480, 30), Qt::AlignCenter, "Live flight tracking");
  // Painting ends before the save, so the image holds every stroke.
  p.end();
  if (!image.save(QString::fromStdString(path), "PNG")) throw std::runtime_error("cannot write " + path);
}

}  // namespace skyloom::geodata
