#pragma once
// The HTTP fetch on libcurl: a fresh client for every request, a read time-out of 20 seconds without data,
// the proxy of the preferences or of the system, and no exception ever: a failed request gives an empty text
// or leaves the caller's stream as it was.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/HttpFetch.h"
#include "platform/ProxySettings.h"

namespace skyloom {

class CurlHttpFetcher : public HttpFetcher {
 public:
  using SettingsSource = std::function<ProxySettings()>;
  using ErrorMessage = std::function<void(const std::string&)>;

  // `settings` is read at every request (default: the stored settings); `errorMessage` shows
  // "Invalid Proxy Definition." (default: the debug log); `aborted`, when given and true, ends a running
  // request at once (the main window has closed; nobody waits for the reply).
  explicit CurlHttpFetcher(SettingsSource settings = {}, ErrorMessage errorMessage = {},
                           std::function<bool()> aborted = {});

  std::string FetchText(const std::string& address) override;
  bool FetchStream(const std::string& address, Stream& out, std::string* finalAddress = nullptr) override;
  // Kept per thread: the worker and the asynchronous fetches share one fetcher.
  std::string LastRefusal() const override;

  // Limits for tests; the defaults are those of the product.
  void SetReadTimeoutMs(long ms) { readTimeoutMs_ = ms; }
  void SetMaxReplyBytes(std::int64_t bytes) { maxReplyBytes_ = bytes; }

  static constexpr long kReadTimeoutMs = 20000;
  // A reply larger than this counts as failed: a hostile server must not exhaust memory.
  static constexpr std::int64_t kMaxReplyBytes = std::int64_t{512} << 20;

 private:
  bool Get(const std::string& address, const std::function<bool(const char*, std::size_t)>& sink,
           std::string* finalAddress);

  SettingsSource settings_;
  ErrorMessage errorMessage_;
  std::function<bool()> aborted_;
  long readTimeoutMs_ = kReadTimeoutMs;
  std::int64_t maxReplyBytes_ = kMaxReplyBytes;
};

}  // namespace skyloom
