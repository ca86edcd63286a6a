/*
 * Runs the simulated flight data service on an httplib server. Start publishes the first snapshot,
 * registers the script, flight data, image and admin routes, and starts a listen thread and a
 * snapshot thread. SnapshotLoop adds a snapshot for each interval of wall time to a bounded deque
 * under mutex_. The handlers read the newest snapshot or look one up by name. Each public route
 * first asks the fault switches whether to drop, delay or spoil its reply. Weather archives are
 * built on request and cached by kind and time unless a fault damaged them, and Stop sets
 * stopping_ and joins both threads.
 */
#include "server/FlightDataServer.h"

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "flightdata/ContainerWriter.h"
#include "flightdata/ServerInterface.h"
#include "platform/Text.h"
#include "server/ConnectionTaskQueue.h"
#include "server/FlightRecordWriter.h"
#include "server/ServerReplies.h"
#include "server/ShapefileWriter.h"
#include "server/ZipArchive.h"

namespace skyloom::server {
namespace {

// StatusText appends these to the base URL, and the route patterns in Start spell the same
// prefixes, so the two must agree.
constexpr const char* kFlightDataPath = "/flightdata/";
constexpr const char* kImagesPath = "/Images/";
// Connections served at the same time; more wait for a free thread.
constexpr std::size_t kMaxConnectionThreads = 256;

// Any 127.x address passes, as do IPv6 loopback and its v4-mapped form; only these may use the
// admin routes.
bool IsLoopback(const std::string& addr) {
  return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1" || StartsWith(addr, "127.");
}

// A Host header is echoed into addresses only when it looks like a host name or address with a port.
bool IsPlainHost(const std::string& h) {
  // The length limit and character set keep slashes, spaces and line breaks out of the addresses
  // built in BaseUrl: "h:8080" passes, "a/b" does not.
  if (h.empty() || h.size() > 255) return false;
  for (unsigned char c : h)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return false;
  return true;
}

// Query keys compare case-insensitively, as the client spells them in mixed case.
std::map<std::string, std::string> LowerParams(const httplib::Request& req) {
  std::map<std::string, std::string> out;
  // emplace does not overwrite, so when two keys differ only in case the first one met wins.
  for (const auto& [k, v] : req.params) out.emplace(ToLower(k), v);
  return out;
}

std::string Param(const std::map<std::string, std::string>& p, const char* key) {
  auto it = p.find(key);
  // A missing key reads as an empty string, the same as an empty value.
  return it == p.end() ? std::string() : it->second;
}

void Drop(httplib::Response& res) {
  // The provider refuses to produce anything, so the connection is closed before any content.
  res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink&) { return false; });
}

}  // namespace

FlightDataServer::FlightDataServer(ServerOptions options)
    : options_(std::move(options)), weather_(options_.seed), faults_(options_.seed) {
  model_ = std::make_unique<TrafficModel>(ReferenceData::Load(options_.dataDir), options_.seed, options_.flights);
  // Set clamps each configured probability to [0,1].
  for (int i = 0; i < kFaultCount; ++i) faults_.Set(static_cast<Fault>(i), options_.faults[static_cast<std::size_t>(i)]);
  faults_.SetSlowSeconds(options_.slowSeconds);
  password_ = FlightDataPassword();
  // A given clock makes the simulated times repeatable; otherwise they start at the current UTC
  // time.
  clockStart_ = options_.clock ? *options_.clock : NowUtc();
}

FlightDataServer::~FlightDataServer() { Stop(); }

// Index times interval times time scale, rounded to whole seconds: index 3 with a 60 s interval
// and scale 2 gives clockStart_ + 360.
UtcSeconds FlightDataServer::SimulatedTime(long long index) const {
  return clockStart_ + static_cast<UtcSeconds>(std::llround(static_cast<double>(index) * options_.intervalSeconds *
                                                            options_.timeScale));
}

void FlightDataServer::Publish(long long index) {
  // The snapshot is built outside the lock, so a slow build does not hold up handlers that read
  // snapshots.
  auto snap = std::make_shared<Snapshot>(BuildSnapshot(*model_, index, SimulatedTime(index), options_.mode, password_));
  if (options_.verbose)
    std::fprintf(stderr, "skyloom-server: snapshot %lld %s, %d flights, %zu bytes\n", index,
                 FormatUtc(snap->dataTime, "yyyy-mm-dd hh:nn:ss").c_str(), snap->flights, snap->container.size());
  std::lock_guard<std::mutex> lock(mutex_);
  // The snapshot thread and Advance can both publish; an index no newer than the last one is
  // dropped, so the deque stays in ascending order, and then the oldest entries beyond
  // keepSnapshots are trimmed.
  if (!snapshots_.empty() && snapshots_.back()->index >= index) return;
  snapshots_.push_back(std::move(snap));
  while (static_cast<int>(snapshots_.size()) > options_.keepSnapshots) snapshots_.pop_front();
}

std::shared_ptr<const Snapshot> FlightDataServer::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Null until the first publish; callers treat that as no data yet.
  return snapshots_.empty() ? nullptr : snapshots_.back();
}

void FlightDataServer::Advance() {
  long long index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the index under the lock keeps Advance and SnapshotLoop from ever handing out the
    // same index.
    index = nextIndex_++;
  }
  Publish(index);
}

void FlightDataServer::SnapshotLoop() {
  const auto interval = std::chrono::duration<double>(options_.intervalSeconds);
  while (!stopping_) {
    long long due;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The deadline is wallStart_ plus nextIndex_ intervals: with a 60 s interval and nextIndex_
      // 5, the loop wakes 300 s after Start.
      auto next = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   interval * static_cast<double>(nextIndex_));
      // Only Stop wakes the wait early; a nextIndex_ raised by Advance is noticed at the next
      // deadline.
      wake_.wait_until(lock, next, [&] { return stopping_.load(); });
      if (stopping_) return;
      auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_);
      due = static_cast<long long>(std::floor(elapsed / interval));
      // due counts whole intervals elapsed: at 7.4 intervals with nextIndex_ 5, index 7 is
      // published and nextIndex_ becomes 8; an early wake gives due < nextIndex_ and waits again.
      if (due < nextIndex_) continue;
      // A slow build skips the pictures it missed rather than falling further behind.
      nextIndex_ = due + 1;
    }
    // A failed build is only logged, so the thread keeps publishing later snapshots.
    try {
      Publish(due);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skyloom-server: snapshot %lld failed: %s\n", due, e.what());
    }
  }
}

int FlightDataServer::Start() {
  // A second Start returns the same port without binding again.
  if (http_) return port_;
  // wallStart_ is set before Advance publishes index 0, so the loop's first deadline is one
  // interval later.
  wallStart_ = std::chrono::steady_clock::now();
  Advance();

  http_ = std::make_unique<httplib::Server>();
  // Slow replies hold their own connection thread, never the ones other requests need.
  http_->new_task_queue = [] { return new ConnectionTaskQueue(kMaxConnectionThreads); };
  // Small replies go out at once rather than waiting for the acknowledgement of the last segment.
  http_->set_tcp_nodelay(true);
  http_->Get(kScriptPath, [this](const httplib::Request& q, httplib::Response& r) { HandleScript(q, r); });
  // Each pattern captures one path segment without slashes into matches[1], which the handler
  // reads as the file name or the admin command.
  http_->Get(R"(/flightdata/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { HandleFlightData(q, r); });
  http_->Get(R"(/Images/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { HandleImage(q, r); });
  http_->Get(R"(/skyloom-admin/([a-z]+))", [this](const httplib::Request& q, httplib::Response& r) { HandleAdmin(q, r); });

  if (options_.port == 0) {
    // With port 0 any free port is taken, and bind_to_any_port reports which one.
    port_ = http_->bind_to_any_port(options_.bind);
  } else {
    port_ = http_->bind_to_port(options_.bind, options_.port) ? options_.port : -1;
  }
  // No thread runs yet, so dropping the server object lets a later Start try again.
  if (port_ <= 0) {
    port_ = -1;
    http_.reset();
    return -1;
  }
  // Binding before the thread starts lets Start return the real port; listen_after_bind blocks
  // until stop().
  listenThread_ = std::thread([this] { http_->listen_after_bind(); });
  snapshotThread_ = std::thread([this] { SnapshotLoop(); });
  return port_;
}

void FlightDataServer::Stop() {
  // Set first, so that Delay and SnapshotLoop see it once woken; the joinable checks let Stop run
  // twice and before Start, as the destructor needs.
  stopping_ = true;
  wake_.notify_all();
  if (http_) http_->stop();
  if (listenThread_.joinable()) listenThread_.join();
  if (snapshotThread_.joinable()) snapshotThread_.join();
}

std::string FlightDataServer::BaseUrl(const httplib::Request& req) const {
  // A configured public URL wins over any Host header.
  if (!options_.publicUrl.empty()) return options_.publicUrl;
  std::string host = req.get_header_value("Host");
  if (!IsPlainHost(host)) {
    std::string addr = options_.bind == "0.0.0.0" || options_.bind == "::" ? "127.0.0.1" : options_.bind;
    host = addr + ":" + std::to_string(port_);
  }
  return "http://" + host;
}

bool FlightDataServer::Delay() {
  // When the fault fires, the wait is polled in 20 ms steps so that Stop cuts it short and the
  // caller drops the connection.
  if (!faults_.Fires(Fault::Slow)) return true;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(faults_.SlowMilliseconds());
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !stopping_;
}

std::string FlightDataServer::StatusText(const std::string& baseUrl) const {
  auto snap = Current();
  // The leading digit is the reply code: 0 for a usable line, 1 for a refusal.
  if (!snap) return "1 No flight data available yet";
  UtcSeconds wt = WeatherTime(snap->dataTime);
  std::string hhnn = FormatUtc(wt, "hhnn");
  std::string s;
  s += "0 Flight data " + FormatUtc(snap->dataTime, "yyyymmddhhnnss") + " ready - " + baseUrl + kFlightDataPath +
       snap->name + "\r\n";
  s += "Flights " + std::to_string(snap->flights) + "\r\n";
  // This early return skips the bad-name draw, and both weather lines say not available.
  if (faults_.Fires(Fault::WeatherNoAnnouncement)) {
    s += "0 NexRad not available\r\n";
    s += "0 Cloud cover not available\r\n";
    return s;
  }
  // One draw marks both archive names together; HandleImage removes the mark again.
  const std::string mark = faults_.Fires(Fault::WeatherBadName) ? "~" : "";
  s += "0 NexRad " + hhnn + " UTC - " + baseUrl + kImagesPath + mark + WeatherArchiveName(WeatherKind::NexRad, wt) +
       "\r\n";
  s += "0 Cloud cover " + hhnn + " UTC - " + baseUrl + kImagesPath + mark + WeatherArchiveName(WeatherKind::Cloud, wt) +
       "\r\n";
  return s;
}

std::string FlightDataServer::BlockedListText() const {
  auto snap = Current();
  // Before any snapshot exists, the clock start dates the extras.
  UtcSeconds t = snap ? snap->dataTime : clockStart_;
  return FormatBlockedList(model_->PermittedIds(), model_->Extras(t));
}

std::string FlightDataServer::WeatherArchive(WeatherKind kind, UtcSeconds weatherTime) {
  // All three faults are drawn on every request, even when a cached copy exists, so each request
  // rolls its own damage.
  const bool noShx = faults_.Fires(Fault::WeatherNoShx);
  const bool badTitle = faults_.Fires(Fault::WeatherBadTitle);
  const bool badMember = faults_.Fires(Fault::WeatherBadMember);
  const bool damaged = noShx || badTitle || badMember;
  const auto key = std::make_pair(static_cast<int>(kind), weatherTime);
  // Only undamaged archives are read from or stored in the cache, so a damaged one never reaches a
  // later request.
  if (!damaged) {
    std::lock_guard<std::mutex> lock(archiveMutex_);
    auto it = archives_.find(key);
    if (it != archives_.end()) return it->second;
  }
  const std::string base = FormatUtc(weatherTime, "yyyymmddhhnn");
  ShapefileBytes shp = WritePolygonShapefile(weather_.Polygons(kind, weatherTime), "VALUE", weatherTime);
  // The header length is stored little-endian in bytes 8 and 9; the three bytes after the deletion
  // flag are replaced only when they lie inside the file.
  if (badTitle && shp.dbf.size() > 12) {
    // The first record's field (after the header and the deletion flag) becomes a word.
    const std::size_t header = static_cast<unsigned char>(shp.dbf[8]) | (static_cast<unsigned char>(shp.dbf[9]) << 8);
    if (header + 4 < shp.dbf.size()) shp.dbf.replace(header + 1, 3, "abc");
  }
  std::vector<std::pair<std::string, std::string>> members = {{base + ".shp", shp.shp}, {base + ".dbf", shp.dbf}};
  // The undamaged member order is .shp, .shx, .dbf.
  if (!noShx) members.insert(members.begin() + 1, {base + ".shx", shp.shx});
  if (badMember) members.push_back({"../" + base + ".txt", "outside"});
  std::string zip = BuildZipArchive(members, weatherTime);
  if (damaged) return zip;
  std::lock_guard<std::mutex> lock(archiveMutex_);
  // At 16 entries the smallest key (lowest kind, then earliest time) is removed, not the least
  // recently used one.
  if (archives_.size() >= 16) archives_.erase(archives_.begin());
  archives_[key] = zip;
  return zip;
}

void FlightDataServer::HandleScript(const httplib::Request& req, httplib::Response& res) {
  // The drop is checked before the delay, so a dropped request never waits.
  if (faults_.Fires(Fault::Unreachable)) return Drop(res);
  if (!Delay()) return Drop(res);
  auto p = LowerParams(req);
  auto snap = Current();
  const UtcSeconds now = snap ? snap->dataTime : clockStart_;
  std::string body;
  // Status, blocked-list and flight-plan replies are passed through EncodeReply; weather and
  // location replies go out as plain text.
  bool scramble = true;
  // The first matching key in this order wins, so a query with both usgetfile and usweather gets
  // the status reply.
  if (p.count("usgetfile")) {
    // A refusal replaces the whole status text and is scrambled like it.
    body = faults_.Fires(Fault::Refusal) ? std::string("1 Server busy. Please try again later\r\n")
                                         : StatusText(BaseUrl(req));
  } else if (p.count("usgetblockedlist")) {
    body = BlockedListText();
  } else if (p.count("usgetflightplan")) {
    body = FlightPlanReply(*model_, Param(p, "fnumber"), Param(p, "forg"), now);
  } else if (p.count("usweather")) {
    scramble = false;
    // Only metar and metardecoded are known, in any letter case; any other kind gets "Not Found"
    // as its body.
    std::string kind = ToLower(Param(p, "usweather"));
    const auto& ref = model_->Reference();
    if (kind == "metar") body = MetarReply(ref, options_.seed, Param(p, "value"), now);
    else if (kind == "metardecoded") body = MetarDecodedReply(ref, options_.seed, Param(p, "value"), now);
    else body = "Not Found";
  } else if (p.count("usgetipinfo")) {
    scramble = false;
    body = LocationReply(model_->Reference(), options_.location, req.remote_addr);
  } else {
    // A query without any known key is answered with 400 and never turned into garbage.
    res.status = 400;
    res.set_content("Unknown request", "text/plain");
    return;
  }
  // The garbage replaces the finished body, and its length, 64 plus the body size mod 64, stays
  // between 64 and 127: a 100-byte body gives 100 bytes.
  if (faults_.Fires(Fault::Garbage)) {
    res.set_content(faults_.Garbage(64 + body.size() % 64), "application/octet-stream");
    return;
  }
  res.set_content(scramble ? EncodeReply(body) : body, "text/plain");
}

void FlightDataServer::HandleFlightData(const httplib::Request& req, httplib::Response& res) {
  if (faults_.Fires(Fault::Unreachable)) return Drop(res);
  if (!Delay()) return Drop(res);
  const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
  std::shared_ptr<const Snapshot> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The loop keeps the last match, which is the newest.
    for (const auto& s : snapshots_)
      if (s->name == name) found = s;
  }
  // Only the last keepSnapshots snapshots are kept, so a name announced earlier can already get
  // 404.
  if (!found) {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
    return;
  }
  // A copy, so the faults below never spoil the shared snapshot.
  std::string bytes = found->container;
  // The 128-byte minimum keeps offsets 22 and 40 in range; the other branch checks for 144 bytes
  // itself.
  if (faults_.Fires(Fault::Corrupt) && bytes.size() >= 128) {
    // Spoil the password test pattern (or, without a password, the first block's checksum): opening fails.
    if (bytes[22] == 1) bytes[40] = static_cast<char>(bytes[40] ^ 0x5A);
    else if (bytes.size() >= 144) bytes[136] = static_cast<char>(bytes[136] ^ 0x5A);
  }
  // The first 128 bytes are kept plus 60% of the rest: 1128 bytes are cut to 128 + 600 = 728.
  if (faults_.Fires(Fault::Truncated) && bytes.size() > 160) bytes.resize(128 + (bytes.size() - 128) * 6 / 10);
  res.set_content(std::move(bytes), "application/octet-stream");
}

void FlightDataServer::HandleImage(const httplib::Request& req, httplib::Response& res) {
  if (faults_.Fires(Fault::Unreachable)) return Drop(res);
  if (!Delay()) return Drop(res);
  std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
  // The mark of the bad-name fault: the archive is the one without it.
  if (!name.empty() && name[0] == '~') name.erase(0, 1);
  WeatherKind kind;
  UtcSeconds t = 0;
  // The name must parse back to a kind and a weather time; any other name gets 404.
  if (!ParseWeatherArchiveName(name, kind, t)) {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
    return;
  }
  // A build error becomes a 500 with the exception text.
  try {
    res.set_content(WeatherArchive(kind, t), "application/zip");
  } catch (const std::exception& e) {
    res.status = 500;
    res.set_content(e.what(), "text/plain");
  }
}

void FlightDataServer::HandleAdmin(const httplib::Request& req, httplib::Response& res) {
  // Fault switches and the snapshot clock are for tests on this machine only.
  if (!IsLoopback(req.remote_addr)) {
    res.status = 403;
    res.set_content("Forbidden", "text/plain");
    return;
  }
  const std::string what = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
  if (what == "fault") {
    auto f = FaultByName(req.get_param_value("name"));
    // p defaults to 1, so fault?name=slow turns the fault on for every request.
    auto p = ParseDecimal(req.has_param("p") ? req.get_param_value("p") : std::string("1"));
    // Values outside [0,1] are refused here rather than clamped by Set.
    if (!f || !p || *p < 0 || *p > 1) {
      res.status = 400;
      res.set_content("usage: fault?name=NAME&p=PROBABILITY", "text/plain");
      return;
    }
    faults_.Set(*f, *p);
    if (req.has_param("seconds")) {
      auto s = ParseDecimal(req.get_param_value("seconds"));
      // A bad or out-of-range seconds value is ignored, while the probability is still set.
      if (s && *s >= 0 && *s <= 600) faults_.SetSlowSeconds(*s);
    }
  } else if (what == "advance") {
    try {
      Advance();
    } catch (const std::exception& e) {
      res.status = 500;
      res.set_content(e.what(), "text/plain");
      return;
    }
  } else if (what != "status") {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
    return;
  }
  auto snap = Current();
  // Each admin command that succeeds answers with the switch description and the newest snapshot
  // name.
  res.set_content(faults_.Describe() + "\nsnapshot " + (snap ? snap->name : std::string("none")) + "\n",
                  "text/plain");
}

}  // namespace skyloom::server
