// The download cycle over hostile server replies: the bytes are both the status reply and the flight data file
// it names; also the proxy server value and the no_proxy list of the system proxy rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flightdata/DownloadWorker.h"
#include "platform/DebugLog.h"
#include "platform/HttpFetch.h"
#include "platform/Stream.h"
#include "platform/SystemProxy.h"

namespace {

class Replay : public skyloom::HttpFetcher {
 public:
  explicit Replay(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string FetchText(const std::string&) override { return bytes_; }
  bool FetchStream(const std::string&, skyloom::Stream& out, std::string*) override {
    out.Write(bytes_.data(), bytes_.size());
    return true;
  }

 private:
  std::string bytes_;
};

class Host : public skyloom::DownloadHost, public skyloom::LoadHost {
 public:
  void CheckDownloadInternetData() override {}
  skyloom::LoadHost& FlightLoadHost() override { return *this; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The cycle's log lines would only slow the run down.
  skyloom::SetDebugLogCommandLine({"fuzz", "/DEBUG", "/LEVEL2"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  skyloom::Tfligmodu mod;
  Replay server(bytes);
  Host host;
  skyloom::TDownloadWorker worker(mod, server, [&](skyloom::TSync_params_mensagem& p) {
    skyloom::ProcessCommand_sync(mod, host, p);
  });
  worker.RunCycle();

  skyloom::SystemProxyValues values;
  values.enableType = skyloom::SystemProxyValues::EnableType::String;
  values.enableText = bytes.substr(0, 8);
  values.proxyServer = bytes;
  (void)skyloom::ReadSystemProxy(values);
  (void)skyloom::HostMatchesNoProxy(bytes.substr(0, size / 2), bytes.substr(size / 2));
  (void)skyloom::HostOfAddress(bytes);
  return 0;
}
