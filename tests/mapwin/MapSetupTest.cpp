/*
 * Tests the text form of a map set-up: its reals written with a question mark for the decimal
 * point, the choice between old and new layer numbering by file extension, carrying one area into
 * a larger window, loading and clearing layers from the listed codes, and stopping at the first
 * bad line. Each test builds a Window, a bare globe with its layers created, applies set-up text
 * through ApplyMapSetup and then inspects the globe, its layers and the flags the set-up fills in.
 * Set-up text is handled as CRLF-separated lines, and the layer codes begin at index 19.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/MapColors.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapSetup.h"
#include "MapwinTestSupport.h"
#include "platform/Text.h"

#include <QWidget>

namespace skyloom {
namespace {

using mapwintest::HomeFolder;
using Status = MapSetupResult::Status;

// A map window's globe without the widget.
struct Window {
  // Members are built in declaration order, so colors exists before context takes its address; the
  // client size is set before the layers are created and before any set-up is applied.
  Window(const HomeFolder& home, int w, int h) : context{home.home(), &colors} {
    globe.SetClientSize(w, h);
    CreateMapLayers(globe, home.home(), colors);
  }
  // ApplyMapSetup writes into flags as well as into the globe, so a test reads night shade and
  // auto-rotate back from flags after applying.
  MapSetupResult Apply(const std::string& text, LayerNumbering n = LayerNumbering::Ml3) {
    return ApplyMapSetup(globe, text, n, context, flags);
  }
  // The geographic point under the middle pixel of the client area; comparing it between two
  // windows checks that the same spot stays centred.
  TGlobePoint Centre() {
    TGlobePoint p;
    globe.ScreenToLL(globe.ClientWidth() / 2, globe.ClientHeight() / 2, p);
    return p;
  }
  TDuded3 globe;
  MapColors colors;
  MapSetupContext context;
  MapSetupFlags flags;
};

// Set-up text uses CRLF, so each pair is folded to LF before splitting and no element keeps a
// trailing carriage return.
std::vector<std::string> Lines(const std::string& text) {
  std::string t = text;
  ReplaceAll(t, "\r\n", "\n");
  return Split(t, '\n');
}

// Puts CRLF between lines and none after the last, so Join(Lines(t)) gives back t when t has no
// trailing break.
std::string Join(const std::vector<std::string>& lines) {
  std::string t;
  for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? "\r\n" : "") + lines[i];
  return t;
}

TEST(MapSetupReal, ShortestRoundTripWithQuestionMark) {
  for (double v : {0.1, 3229.3, 1e-9, 123456789.125, 2.0 / 3.0, 378000000.0, -0.5}) {
    const std::string s = FormatSetupReal(v);
    // The formatted text must contain no dot at all, and every value, down to 1e-9, must parse
    // back to exactly the same double.
    EXPECT_EQ(s.find('.'), std::string::npos) << s;
    EXPECT_EQ(ParseSetupReal(s), v) << s;
  }
  // 0.1 comes out in its shortest round-trip form with ? for the point; parsing trims surrounding
  // spaces and accepts a sign and an exponent.
  EXPECT_EQ(FormatSetupReal(0.1), "0?1");
  EXPECT_EQ(ParseSetupReal(" 12?5 "), 12.5);
  EXPECT_EQ(ParseSetupReal("+2?5e1"), 25.0);
  // Refused: empty text, a lone separator or sign, two signs, two separators, letters, a comma as
  // separator, non-finite words, an exponent that overflows, and hex.
  for (const char* bad : {"", "?", "+", "+-1", "1?2?3", "abc", "1,5", "nan", "inf", "1e999", "0x10"})
    EXPECT_EQ(ParseSetupReal(bad), std::nullopt) << bad;
}

TEST(MapSetup, NumberingByExtensionIgnoresCase) {
  EXPECT_EQ(LayerNumberingOf("/m/USA.ml3"), LayerNumbering::Ml3);
  EXPECT_EQ(LayerNumberingOf("/m/USA.ML3"), LayerNumbering::Ml3);
  EXPECT_EQ(LayerNumberingOf("/m/old.mlv"), LayerNumbering::Mlv);
  // A path ending in ml3 with no dot has no .ml3 extension and falls back to the old numbering;
  // old code 4 has no layer and maps to -1.
  EXPECT_EQ(LayerNumberingOf("/m/ml3"), LayerNumbering::Mlv);
  EXPECT_EQ(MlvLayerIndex(10), LAYER_AIRPORTS);
  EXPECT_EQ(MlvLayerIndex(4), -1);
}

TEST(MapSetup, TheSameAreaInABiggerWindow) {
  HomeFolder home;
  Window small(home, 1000, 500);
  ASSERT_TRUE(small.Apply(mapwintest::UsaSetup()).ok());
  small.globe.SetDrawGrid(TDrawGrid::dgInFront);
  small.flags.nightShade = true;
  // Built from the small window after its grid and night shade were changed, so the text must
  // carry both into the big one.
  const std::string text = BuildMapSetup(small.globe, small.flags);

  Window big(home, 2000, 1000);
  ASSERT_TRUE(big.Apply(text).ok());
  // Twice the client size showing the same area means twice the scale factor, and the centre may
  // drift by at most one minute.
  EXPECT_NEAR(big.globe.ScaleFactor() / small.globe.ScaleFactor(), 2.0, 1e-9);
  const TGlobePoint a = small.Centre(), b = big.Centre();
  EXPECT_NEAR(a.Long, b.Long, GU_MINUTE);
  EXPECT_NEAR(a.Lat, b.Lat, GU_MINUTE);
  EXPECT_EQ(big.globe.Projection(), TGlobeProjection::gpMercator);
  EXPECT_EQ(big.globe.DrawGrid(), TDrawGrid::dgInFront);
  EXPECT_TRUE(big.flags.nightShade);
  EXPECT_FALSE(big.flags.autoRotate);
  // Built again, the same text but for the canvas-bound lines.
  const std::vector<std::string> first = Lines(text), second = Lines(BuildMapSetup(big.globe, big.flags));
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i : {0u, 1u, 17u, 18u, 19u}) EXPECT_EQ(first[i], second[i]) << i;
  // From index 19 onward the text is the list of shown layers in ML3 codes, one code per line.
  EXPECT_EQ(std::vector<std::string>(first.begin() + 19, first.end()),
            (std::vector<std::string>{"1", "4", "5", "8", "9", "16", "22", "23"}));
}

TEST(MapSetup, Ml3LayersLoadShowAndClear) {
  HomeFolder home;
  Window w(home, 800, 600);
  ASSERT_TRUE(w.Apply(mapwintest::UsaSetup()).ok());
  auto& g = w.globe;
  for (int i : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_STATES, LAYER_COUNTRIES, LAYER_AIRPORTS, LAYER_RUNWAYS})
    EXPECT_TRUE(g.GetLayer(i)->Visible() && g.GetLayer(i)->ObjectCount() > 0) << i;
  // Time zones are loaded but never shown.
  EXPECT_GT(g.GetLayer(LAYER_TIME_ZONES)->ObjectCount(), 0);
  EXPECT_FALSE(g.GetLayer(LAYER_TIME_ZONES)->Visible());
  EXPECT_EQ(g.GetLayer(LAYER_ELEVATION)->ObjectCount(), 0);

  // A set-up without states and airports clears them (runways go with the airports) ...
  std::vector<std::string> lines = Lines(mapwintest::UsaSetup());
  // Keeps the 19 header lines and replaces the eight-code layer list with five codes.
  lines.erase(lines.begin() + 19, lines.end());
  for (const char* l : {"1", "4", "5", "9", "23"}) lines.push_back(l);
  ASSERT_TRUE(w.Apply(Join(lines)).ok());
  for (int i : {LAYER_STATES, LAYER_AIRPORTS, LAYER_RUNWAYS}) {
    EXPECT_EQ(g.GetLayer(i)->ObjectCount(), 0) << i;
    EXPECT_FALSE(g.GetLayer(i)->Visible()) << i;
  }
  // ... and listing them again brings them back (an emptied layer is not "already shown").
  ASSERT_TRUE(w.Apply(mapwintest::UsaSetup()).ok());
  for (int i : {LAYER_STATES, LAYER_AIRPORTS, LAYER_RUNWAYS}) EXPECT_GT(g.GetLayer(i)->ObjectCount(), 0) << i;
}

TEST(MapSetup, MlvCodesMapToLayers) {
  HomeFolder home;
  Window w(home, 800, 600);
  std::vector<std::string> lines = Lines(mapwintest::UsaSetup());
  lines.erase(lines.begin() + 19, lines.end());
  // Old codes 0, 1, 3, 10 (world, lakes, rivers, airports) and 4, which has no layer.
  for (const char* l : {"0", "1", "3", "10", "4"}) lines.push_back(l);
  ASSERT_TRUE(w.Apply(Join(lines), LayerNumbering::Mlv).ok());
  auto& g = w.globe;
  // Runways appear although no code names them, because they follow airports.
  for (int i : {LAYER_WORLD, LAYER_LAKES, LAYER_RIVERS, LAYER_AIRPORTS, LAYER_RUNWAYS})
    EXPECT_TRUE(g.GetLayer(i)->Visible() && g.GetLayer(i)->ObjectCount() > 0) << i;
  EXPECT_EQ(g.GetLayer(LAYER_STATES)->ObjectCount(), 0);
  EXPECT_EQ(g.GetLayer(LAYER_URBAN)->ObjectCount(), 0);  // index 4 read as an old code is nothing
}

TEST(MapSetup, BadLinesStopApplyingWhereTheyStand) {
  HomeFolder home;
  struct Case {
    int line;
    const char* text;
  };
  // Each case spoils one line of an otherwise valid set-up; the number is the index the result
  // must report.
  const Case cases[] = {{0, "x"},  {1, ""},   {2, "0"},   {2, "-5"},   {3, "1?5"}, {7, "9999999999"},
                        {8, "0"},  {8, "-1"}, {8, "inf"}, {8, "nan"},  {9, "abc"}, {10, ""},
                        {19, "1a"}};
  for (const Case& c : cases) {
    Window w(home, 800, 600);
    std::vector<std::string> lines = Lines(mapwintest::UsaSetup());
    lines[static_cast<std::size_t>(c.line)] = c.text;
    const long double scaleBefore = w.globe.ScaleFactor();
    const MapSetupResult r = w.Apply(Join(lines));
    EXPECT_EQ(r.status, Status::BadLine) << c.line << " '" << c.text << "'";
    EXPECT_EQ(r.line, c.line) << c.text;
    // Nothing after the bad line: the layers stay as creation left them.
    EXPECT_EQ(w.globe.GetLayer(LAYER_STATES)->ObjectCount(), 0) << c.line;
    // A bad line at index 0 or 1 comes before anything in the set-up touches the scale, so the
    // factor must be exactly as creation left it.
    if (c.line < 2) {
      EXPECT_EQ(w.globe.ScaleFactor(), scaleBefore) << c.line;
    }
  }
  // A text cut short before the night-shade line is bad there.
  Window w(home, 800, 600);
  std::vector<std::string> lines = Lines(mapwintest::UsaSetup());
  // Twelve lines remain, yet the reported line is 17, the night-shade line, not the first missing
  // index 12.
  lines.resize(12);
  EXPECT_EQ(w.Apply(Join(lines)).line, 17);
}

TEST(MapSetup, AWindowMustBeSizedFirst) {
  HomeFolder home;
  Window w(home, 800, 600);
  QWidget unsized;
  unsized.resize(0, 0);
  // A zero-size widget makes Apply refuse with NotSized before any line is applied.
  w.globe.SetWindow(&unsized);  // a window not laid out yet
  const MapSetupResult r = w.Apply(mapwintest::UsaSetup());
  EXPECT_EQ(r.status, Status::NotSized);
  EXPECT_EQ(w.globe.GetLayer(LAYER_STATES)->ObjectCount(), 0);
  MapSetupFlags flags;
  // Detached again so the file call is not stopped by the unsized widget; the missing file then
  // gives Unreadable.
  w.globe.SetWindow(nullptr);
  EXPECT_EQ(ApplyMapSetupFile(w.globe, home.home() + "map/none.ml3", w.context, flags).status, Status::Unreadable);
}

}  // namespace
}  // namespace skyloom
