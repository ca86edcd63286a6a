// skyloom-tool screenshot --home DIR --map FILE [--flights FILE] --size WxH [--utc YYYY-MM-DDTHH:MM] -o OUT.gif
//     the map as a map window whose canvas is WxH shows it (with the flights of FILE), stamped as the client's
//     screen shot and written as GIF; prints "wrote OUT.gif WxH colours N".
// skyloom-tool mail --smtp URL --name N --from A --to B [--message T] FILE.gif
//     sends the file to one recipient as the client's e-mail command does; prints "sent to B".
#include <QDateTime>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/LoadHost.h"
#include "globe/aviation/AviationPainter.h"
#include "globe/engine/Duded3.h"
#include "globe/engine/GlobeLayer.h"
#include "mapwin/FlightSymbols.h"
#include "mapwin/LabelPasses.h"
#include "mapwin/MapLayers.h"
#include "mapwin/MapView.h"
#include "mapwin/ScreenShot.h"
#include "mapwin/ScreenShotCommands.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace skyloom::tool {
namespace {

// "--name value" pairs; an error text or empty.
std::string ParsePairs(const Args& args, const std::vector<std::string>& known, std::map<std::string, std::string>& values,
                       std::vector<std::string>& files) {
  // Returns an error text, or empty. Plain arguments go to files, and a repeated option keeps its
  // last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Arguments shorter than two characters, such as "-", count as files.
    if (a.size() < 2 || a[0] != '-') {
      files.push_back(a);
      continue;
    }
    bool ok = false;
    for (const std::string& k : known) ok = ok || k == a;
    if (!ok) return "unknown option '" + a + "'";
    if (i + 1 >= args.size()) return a + " needs a value";
    values[a] = args[++i];
  }
  return {};
}

int RunScreenshot(const Args& args) {
  std::map<std::string, std::string> v;
  std::vector<std::string> extra;
  if (std::string error = ParsePairs(args, {"--home", "--map", "--flights", "--size", "--utc", "-o"}, v, extra);
      !error.empty())
    return Fail(error);
  // This command takes no plain arguments.
  if (!extra.empty()) return Fail("unexpected argument '" + extra.front() + "'");
  // operator[] adds missing keys as empty strings, so an option given with an empty value also
  // counts as missing.
  for (const char* needed : {"--home", "--map", "--size", "-o"})
    if (v[needed].empty()) return Fail(std::string(needed) + " is needed");
  const std::string& size = v["--size"];
  const auto x = size.find('x');
  // Splits at the first 'x', so "640x480" gives 640 by 480.
  const auto w = x == std::string::npos ? std::nullopt : ParseInteger(size.substr(0, x));
  const auto h = x == std::string::npos ? std::nullopt : ParseInteger(size.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 16384 || *h > 16384) return Fail("--size needs WxH");
  // Without --utc, the stamp uses the current UTC time.
  QDateTime utc = QDateTime::currentDateTimeUtc();
  if (!v["--utc"].empty()) {
    // The format is exact: seconds or a zone suffix make the time invalid.
    utc = QDateTime::fromString(QString::fromStdString(v["--utc"]), "yyyy-MM-ddTHH:mm");
    if (!utc.isValid()) return Fail("--utc needs YYYY-MM-DDTHH:MM");
    utc.setTimeSpec(Qt::UTC);
  }
  std::string home = v["--home"];
  // The check above guarantees home is not empty, so back() is valid.
  if (home.back() != '/') home += '/';
  const std::string& map = v["--map"];
  std::error_code ec;
  if (!std::filesystem::exists(map, ec)) return Fail("File " + map + " does not exist.");

  TDuded3 globe;
  AviationPainter(globe);
  globe.SetClientSize(static_cast<int>(*w), static_cast<int>(*h));
  MapViewShared shared;
  MapView view(globe, home, shared);
  view.CreateLayers();
  Tfligmodu flightData;
  std::unique_ptr<StoreDrawHost> host;
  // Declared after host, so the globe's draw host is cleared before host is destroyed on every
  // return.
  struct HostReset {
    TDuded3& globe;
    ~HostReset() { SetFlightDrawHost(globe, nullptr); }
  } hostReset{globe};
  // The draw host is attached before the map is opened.
  if (!v["--flights"].empty()) {
    std::unique_ptr<Stream> stream;
    if (std::string error = OpenFlightDataArg(v["--flights"], stream); !error.empty()) return Fail(error);
    LoadHost loadHost;
    Loadfromfile(flightData, loadHost, stream.get());
    host = std::make_unique<StoreDrawHost>(flightData.Store);
    SetFlightDrawHost(globe, host.get());
  }
  // A bad line only warns, but any other failure ends the command.
  const MapSetupResult opened = view.Open(map);
  if (opened.status == MapSetupResult::Status::BadLine)
    std::fprintf(stderr, "skyloom-tool: %s: applying stopped at line %d\n", map.c_str(), opened.line);
  else if (!opened.ok())
    return Fail("cannot apply " + map);
  // The symbol layer is built after Open, once the map's layers exist, and only when flights were
  // loaded.
  if (host) {
    LabelCodeSource codes;
    TGlobeLayer& symbols = *globe.GetLayer(LAYER_FLIGHTS);
    BuildFlightSymbolLayer(globe, symbols, flightData.Store, codes);
    std::vector<TGlobeLayer*> items;
    for (int i : {LAYER_FIXES, LAYER_VORS, LAYER_NDBS, LAYER_AIRPORTS})
      if (globe.GetLayer(i)->Visible()) items.push_back(globe.GetLayer(i));
    RunLabelPasses(globe, symbols, items, 1);
  }
  // One window paint: the off-screen picture is what the screen shot copies.
  QImage window(static_cast<int>(*w), static_cast<int>(*h), QImage::Format_RGB32);
  {
    QPainter painter(&window);
    // Both flags force the paint to redraw everything.
    globe.ViewChanged = true;
    globe.RedrawPending = true;
    globe.Paint(painter);
  }
  const std::string& out = v["-o"];
  // The screen shot is taken from the globe after the paint above.
  const GifResult written = RenderScreenShot(globe, out, utc, DefaultScreenShotTexts());
  if (!written.ok) return Fail(written.error);
  std::printf("wrote %s %lldx%lld colours %d\n", out.c_str(), *w, *h, written.colours);
  return 0;
}

int RunMail(const Args& args) {
  std::map<std::string, std::string> v;
  std::vector<std::string> files;
  if (std::string error = ParsePairs(args, {"--smtp", "--name", "--from", "--to", "--message"}, v, files);
      !error.empty())
    return Fail(error);
  // Exactly one picture file is needed; only --smtp is checked among the options.
  if (files.size() != 1) return Fail("one FILE.gif is needed");
  if (v["--smtp"].empty()) return Fail("--smtp URL is needed");
  std::string bytes;
  if (std::string error = ReadArgFile(files.front(), bytes, "picture"); !error.empty()) return Fail(error);
  SmtpRelay relay;
  relay.url = v["--smtp"];
  // count is used instead of operator[], so an explicit empty --message stays empty rather than
  // taking the default text.
  const std::string message = v.count("--message") ? v["--message"] : std::string(kShotDefaultMessage);
  const MailMessage mail = ScreenShotMail(v["--name"], v["--from"], v["--to"], message, files.front(),
                                          DefaultScreenShotTexts().webAddress);
  // A send failure prints its text to stderr and exits with 1 directly.
  if (const std::string error = SendMail(relay, mail); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("sent to %s\n", mail.toAddress.c_str());
  return 0;
}

// Two commands are registered from this file, "screenshot" and "mail".
Registrar screenshot({"screenshot",
                      "screenshot --home DIR --map FILE [--flights FILE] --size WxH [--utc YYYY-MM-DDTHH:MM] -o OUT.gif",
                      RunScreenshot});
Registrar mail({"mail", "mail --smtp URL --name N --from A --to B [--message T] FILE.gif", RunMail});

}  // namespace
}  // namespace skyloom::tool
