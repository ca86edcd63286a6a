/*
 * Parses the server's command line into ServerOptions and supplies the usage text. Arguments are
 * read left to right. Each option that takes a value consumes the next argument, checks it against
 * a fixed inclusive range and writes the matching field, so a repeated option keeps its last
 * value. Parsing stops at the first error and returns its message; fields set before that point
 * stay changed.
 */
#include "server/ServerOptions.h"

#include "platform/Text.h"

namespace skyloom::server {

std::string ServerUsage() {
  // The defaults listed here match the member initialisers of ServerOptions.
  return "usage: skyloom-server [options]\n"
         "  --bind ADDRESS        address to listen on (default 127.0.0.1)\n"
         "  --port N              port (default 8730; 0 picks a free port)\n"
         "  --flights N           flight records per snapshot (default 6000)\n"
         "  --interval SECONDS    seconds between snapshots (default 30)\n"
         "  --seed N              traffic seed (default 1)\n"
         "  --clock yyyymmddhhnn  simulated UTC time of the first snapshot (default now)\n"
         "  --time-scale X        simulated seconds per real second (default 1)\n"
         "  --data DIR            folder with the reference tables D003.dat, D004.dat, D005.dat\n"
         "  --mode M              container compression mode (default 7)\n"
         "  --location LAT,LON    position answered to the location request\n"
         "  --public-url URL      scheme://host:port used in announced addresses (default: as requested)\n"
         "  --keep N              flight data files kept available (default 4)\n"
         "  --fault NAME[=P]      inject a fault on every request, or with probability P:\n"
         "                        unreachable, refusal, corrupt, truncated, garbage, slow,\n"
         "                        weather-noshx, weather-badtitle, weather-badmember, weather-badname,\n"
         "                        weather-noannouncement\n"
         "  --slow-seconds S      delay of the slow fault (default 5)\n"
         "  --verbose             log every snapshot\n";
}

std::optional<std::string> ParseServerOptions(const std::vector<std::string>& args, ServerOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument into `v` and moves `i` past it; returns false when the option is
    // the last argument.
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    // Range checks are inclusive: --port 65535 passes and --port 65536 fails. The lambdas fill the
    // shared `v`, which the error message quotes.
    auto integer = [&](long long lo, long long hi, long long& out) -> std::optional<std::string> {
      if (!value(v)) return a + " needs a value";
      auto n = ParseInteger(v);
      if (!n || *n < lo || *n > hi) return a + ": invalid value '" + v + "'";
      out = *n;
      return std::nullopt;
    };
    auto decimal = [&](double lo, double hi, double& out) -> std::optional<std::string> {
      if (!value(v)) return a + " needs a value";
      auto d = ParseDecimal(v);
      if (!d || *d < lo || *d > hi) return a + ": invalid value '" + v + "'";
      out = *d;
      return std::nullopt;
    };
    long long n = 0;
    std::optional<std::string> err;
    if (a == "--bind") {
      // An empty address is rejected after it has already been stored in o.bind.
      if (!value(o.bind) || o.bind.empty()) return "--bind needs an address";
    } else if (a == "--port") {
      if ((err = integer(0, 65535, n))) return err;
      o.port = static_cast<int>(n);
    } else if (a == "--flights") {
      // Zero flights passes the range check.
      if ((err = integer(0, 1000000, n))) return err;
      o.flights = static_cast<int>(n);
    } else if (a == "--interval") {
      if ((err = decimal(0.05, 86400, o.intervalSeconds))) return err;
    } else if (a == "--seed") {
      if ((err = integer(0, (1LL << 62), n))) return err;
      o.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--clock") {
      if (!value(v)) return "--clock needs yyyymmddhhnn";
      // The value must be exactly twelve characters that ParseInteger accepts. Any exception from
      // ParseDataTime is reported with the same message.
      if (v.size() != 12 || !ParseInteger(v)) return "--clock: invalid time '" + v + "'";
      try {
        o.clock = ParseDataTime(v);
      } catch (const std::exception&) {
        return "--clock: invalid time '" + v + "'";
      }
    } else if (a == "--time-scale") {
      if ((err = decimal(0, 100000, o.timeScale))) return err;
    } else if (a == "--data") {
      if (!value(o.dataDir)) return "--data needs a folder";
    } else if (a == "--mode") {
      if ((err = integer(0, 9, n))) return err;
      o.mode = static_cast<int>(n);
    } else if (a == "--location") {
      if (!value(v)) return "--location needs LAT,LON";
      auto parts = Split(v, ',');
      std::optional<double> lat, lon;
      // Exactly one comma is required; both parts are trimmed, and the position must lie within
      // -90..90 and -180..180.
      if (parts.size() == 2) {
        lat = ParseDecimal(Trim(parts[0]));
        lon = ParseDecimal(Trim(parts[1]));
      }
      if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180)
        return "--location: invalid position '" + v + "'";
      o.location = {*lat, *lon};
    } else if (a == "--public-url") {
      if (!value(o.publicUrl)) return "--public-url needs a value";
      if (!StartsWith(o.publicUrl, "http://")) return "--public-url must begin with http://";
      while (!o.publicUrl.empty() && o.publicUrl.back() == '/') o.publicUrl.pop_back();
    } else if (a == "--keep") {
      if ((err = integer(1, 100, n))) return err;
      o.keepSnapshots = static_cast<int>(n);
    } else if (a == "--fault") {
      if (!value(v)) return "--fault needs a name";
      std::string name = v;
      double p = 1;
      // "NAME=P" sets a probability between 0 and 1, and a bare "NAME" means 1, so "slow=0.25"
      // injects the slow fault with probability 0.25.
      if (auto eq = v.find('='); eq != std::string::npos) {
        name = v.substr(0, eq);
        auto d = ParseDecimal(v.substr(eq + 1));
        if (!d || *d < 0 || *d > 1) return "--fault: invalid probability in '" + v + "'";
        p = *d;
      }
      auto f = FaultByName(name);
      if (!f) return "--fault: unknown fault '" + name + "'";
      // Indexed by the fault's enum value; naming the same fault again overwrites its probability.
      o.faults[static_cast<std::size_t>(*f)] = p;
    } else if (a == "--slow-seconds") {
      if ((err = decimal(0, 600, o.slowSeconds))) return err;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else {
      // Any unrecognised argument, including a stray value, ends parsing with an error.
      return "unknown option '" + a + "'";
    }
  }
  return std::nullopt;
}

}  // namespace skyloom::server
