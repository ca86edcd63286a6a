// skyloom-tool flightplan (--reply FILE | --server URL) --flight ID --origin ORG [--followed] [--data DIR]
// Applies one flight plan reply as the client does and prints what it changes, one line each in the order it
// happens: status<TAB>TEXT for each status message, memo<TAB>TEXT when the flight plan memo changes (line
// breaks written as \n), route<TAB>ID<TAB>TOKENS when a route is appended, followed by point<TAB>TOKEN<TAB>LAT
// <TAB>LON (decimal degrees, 6 decimals) or skip<TAB>TOKEN for each of its tokens. --reply is a reply as the
// server sends it (scrambled); --server asks the server at URL (its script address, or just its base
// address). --followed treats the flight as the followed one; --data gives the airport table that places
// identifier tokens.
#include <cstdio>
#include <iostream>
#include <memory>

#include "ToolCommand.h"
#include "flightdata/FlightPlanRoutes.h"
#include "flightdata/ServerInterface.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FlightPlanRequest.h"
#include "platform/CurlHttpFetcher.h"
#include "platform/GeoUnits.h"
#include "platform/StatusMessage.h"
#include "refdata/ReferenceData.h"

namespace skyloom::tool {
namespace {

const char* const kUsage =
    "flightplan (--reply FILE | --server URL) --flight ID --origin ORG [--followed] [--data DIR]";

struct Options {
  std::string replyFile, server, flightId, origin, dataDir;
  bool hasFlight = false, hasOrigin = false, followed = false;
};

std::string Parse(const Args& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--reply" && hasValue) {
      o.replyFile = args[++i];
    } else if (a == "--server" && hasValue) {
      o.server = args[++i];
    } else if (a == "--flight" && hasValue) {
      o.flightId = args[++i];
      o.hasFlight = true;
    } else if (a == "--origin" && hasValue) {
      o.origin = args[++i];
      o.hasOrigin = true;
    } else if (a == "--data" && hasValue) {
      o.dataDir = args[++i];
    } else if (a == "--followed") {
      o.followed = true;
    } else {
      return "unexpected argument '" + a + "'";
    }
  }
  if (o.replyFile.empty() == o.server.empty()) return "give exactly one of --reply FILE and --server URL";
  if (!o.hasFlight || !o.hasOrigin) return "--flight and --origin are required";
  return {};
}

// A base address without a path gets the server's script path.
std::string ScriptAddress(const std::string& url) {
  const auto scheme = url.find("://");
  const auto path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (path == std::string::npos || path + 1 == url.size())
    return url.substr(0, path == std::string::npos ? url.size() : path) + kScriptPath;
  return url;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CRLF is one line break
    if (text[i] == '\n' || text[i] == '\r')
      out += "\\n";
    else
      out += text[i];
  }
  return out;
}

std::string Degrees(std::int32_t gu) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", GUToDegrees(gu));
  return b;
}

class PrintingStatus : public StatusSink {
 public:
  bool ShowStatus(StatusType type, const std::string& message, StatusKind kind) override {
    // The message the kind stands for (the status bar adds its own full stop).
    std::string text;
    if (kind == StatusKind::Plain || !StatusKindText(kind, text))
      text = message;
    else if (!message.empty())
      text = message + ". " + text;
    std::cout << "status\t" << text << "\n";
    return type == StatusType::Error;
  }
  void SetStatusPanel(StatusPanel, const std::string&) override {}
  void SetBusyCursor(bool) override {}
};

class PrintingView : public FlightPlanView {
 public:
  void SetFlightPlanMemo(const std::string& text) override { std::cout << "memo\t" << Escaped(text) << "\n"; }
  void RouteAppended(const FlightPlanRoute& route) override {
    std::string tokens;
    for (const RouteWaypoint& w : route.waypoints) tokens += (tokens.empty() ? "" : " ") + w.text;
    std::cout << "route\t" << route.flightId << "\t" << tokens << "\n";
    for (const RouteWaypoint& w : route.waypoints) {
      if (w.position)
        std::cout << "point\t" << w.text << "\t" << Degrees(w.position->Lat) << "\t" << Degrees(w.position->Long)
                  << "\n";
      else
        std::cout << "skip\t" << w.text << "\n";
    }
  }
};

int Run(const Args& args) {
  Options o;
  if (const std::string error = Parse(args, o); !error.empty()) return Fail("flightplan: " + error + "\nusage: " + kUsage);

  std::unique_ptr<ReferenceData> reference;
  if (!o.dataDir.empty()) {
    reference = std::make_unique<ReferenceData>(o.dataDir);
    try {
      reference->OpenReferenceTable(4);
    } catch (const std::exception& e) {
      return Fail(std::string("flightplan: ") + e.what());
    }
  }

  std::string scrambled;
  if (!o.replyFile.empty()) {
    if (std::string error = ReadArgFile(o.replyFile, scrambled, "reply file"); !error.empty()) return Fail(error);
  } else {
    CurlHttpFetcher fetcher([] { return ProxySettings{}; });
    // A failed fetch is an empty reply, as in the client.
    scrambled = fetcher.FetchText(ServerRequests(ScriptAddress(o.server), "").FlightPlan(o.flightId, o.origin));
  }

  Tfligmodu mod;
  PrintingStatus status;
  mod.SetStatusSink(&status);
  PrintingView view;
  FlightPlanTarget target;
  target.flightId = o.flightId;
  target.origin = o.origin;
  target.followed = o.followed;
  ApplyFlightPlanReply(mod, target, DecodeReply(scrambled), reference.get(), view);
  std::cout.flush();
  return 0;
}

Registrar reg({"flightplan", kUsage, Run});

}  // namespace
}  // namespace skyloom::tool
