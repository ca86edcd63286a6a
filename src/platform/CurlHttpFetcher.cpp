/*
 * Implements HTTP GET with libcurl. Get performs one transfer: OnData streams each received chunk
 * to the caller's sink, and OnProgress polls the abort function. Both callbacks reach their state
 * through a Transfer on Get's stack. The proxy comes from the stored settings or from the system
 * proxy rules. FetchText collects the reply into a string, and FetchStream writes it into a stream
 * and cuts the stream back when the request fails. The last refusal message is thread-local, so it
 * describes the calling thread's latest Get.
 */
#include "platform/CurlHttpFetcher.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>

#include "platform/DebugLog.h"
#include "platform/Stream.h"
#include "platform/SystemProxy.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  // curl_global_init is not thread-safe. call_once runs it once per process, on whichever thread
  // makes the first Get.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared between Get and both callbacks for one transfer. sink and aborted point at objects that
// outlive curl_easy_perform.
struct Transfer {
  const std::function<bool(const char*, std::size_t)>* sink;
  std::int64_t received = 0;
  std::int64_t limit = 0;
  const std::function<bool()>* aborted = nullptr;
  bool failed = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Bytes are counted before the check, so the chunk that crosses the limit is refused whole. With
  // a limit of 1000 and 900 already received, a 200-byte chunk makes 1100 and ends the transfer.
  t->received += static_cast<std::int64_t>(n);
  if (t->received > t->limit) {
    t->failed = true;
    return 0;  // curl ends the transfer with a write error
  }
  // Exceptions must not cross libcurl's C frames, so a throwing sink is logged and turned into a
  // write error.
  try {
    if (!(*t->sink)(data, n)) {
      t->failed = true;
      return 0;
    }
  } catch (...) {
    LogCaught("HTTP fetch: the reply could not be stored");
    t->failed = true;
    return 0;
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero return makes libcurl abort the transfer. libcurl also calls this while no data
  // arrives, so the abort flag ends a stalled request too.
  return t->aborted && *t->aborted && (*t->aborted)() ? 1 : 0;
}

// Frees the easy handle on every way out of Get, including exceptions.
class Easy {
 public:
  Easy() : h_(curl_easy_init()) {}
  ~Easy() {
    if (h_) curl_easy_cleanup(h_);
  }
  CURL* get() const { return h_; }

 private:
  CURL* h_;
};

}  // namespace

CurlHttpFetcher::CurlHttpFetcher(SettingsSource settings, ErrorMessage errorMessage, std::function<bool()> aborted)
    : settings_(std::move(settings)), errorMessage_(std::move(errorMessage)), aborted_(std::move(aborted)) {
  if (!settings_) settings_ = StoredProxySettings;
  if (!errorMessage_) errorMessage_ = [](const std::string& m) { Log(m); };
}

namespace {
// Each pool thread sees only the refusal from its own latest Get, which clears it first.
thread_local std::string t_lastRefusal;
}  // namespace

std::string CurlHttpFetcher::LastRefusal() const { return t_lastRefusal; }

bool CurlHttpFetcher::Get(const std::string& address, const std::function<bool(const char*, std::size_t)>& sink,
                          std::string* finalAddress) {
  // Both outputs are cleared up front, so an early return never leaves values from an earlier
  // request.
  if (finalAddress) finalAddress->clear();
  t_lastRefusal.clear();
  // Nothing goes out any more once the main window has closed.
  if (aborted_ && aborted_()) return false;
  try {
    GlobalInitOnce();
    Easy easy;
    CURL* h = easy.get();
    if (!h) return false;
    Transfer t{&sink, 0, maxReplyBytes_, &aborted_};
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // With FAILONERROR, an HTTP status of 400 or more ends with CURLE_HTTP_RETURNED_ERROR instead
    // of passing the error page to the sink.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Refuses a reply whose announced length is too large before any body arrives. OnData applies
    // the same limit to replies that announce no length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
    // The read time-out: the request fails after this long without a byte arriving.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Milliseconds rounded up to whole seconds: 1 to 1000 ms gives 1, and 1500 ms gives 2.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (readTimeoutMs_ + 999) / 1000);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);

    // The proxy: the environment is never read by curl itself, only through the system proxy rules.
    std::string proxyHost, proxyUser, proxyPassword;
    long proxyPort = 0;
    bool proxyAuth = false;
    const ProxySettings p = settings_();
    if (p.options == 1) {
      const auto port = ParseInteger(Trim(p.port));
      // A manual proxy with a missing or out-of-range port is reported, and the request then goes
      // out without a proxy.
      if (!port || *port < 0 || *port > 65535) {
        errorMessage_("Invalid Proxy Definition.");
      } else {
        proxyHost = p.server;
        proxyPort = static_cast<long>(*port);
        proxyUser = p.userName;
        proxyPassword = p.password;
        proxyAuth = p.basicAuthentication;
      }
    } else {
      if (auto values = SystemProxyValuesFromEnvironment(address)) {
        const SystemProxy sp = ReadSystemProxy(*values);
        if (sp.enabled && !sp.host.empty()) {
          proxyHost = sp.host;
          proxyPort = sp.port;
        }
      }
    }
    // An empty proxy string makes libcurl use no proxy even when proxy environment variables are
    // set. Only the rules above decide.
    curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.empty() ? "" : ("http://" + proxyHost).c_str());
    if (!proxyHost.empty()) {
      if (proxyPort > 0) curl_easy_setopt(h, CURLOPT_PROXYPORT, proxyPort);
      if (proxyAuth) {
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.c_str());
      }
    }

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_HTTP_RETURNED_ERROR) {
      long code = 0;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
      // 414: the server will not take an address this long (a long e-mail in the check, say); retrying cannot
      // help, and "unable to contact" would mislead.
      if (code == 414)
        t_lastRefusal = "The server refused the request because its address is too long (" +
                        std::to_string(address.size()) + " characters)";
    }
    if (finalAddress) {
      char* url = nullptr;
      long requests = 0;
      // CURLINFO_REQUEST_SIZE counts the request bytes sent. The effective address is reported
      // only when some request actually went out.
      curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requests);
      if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url && requests > 0) *finalAddress = url;
    }
    // A transfer that libcurl completed still fails if a callback refused data.
    return rc == CURLE_OK && !t.failed;
  } catch (...) {
    // The fetch never throws: a failure is an empty result, logged here so that it is not lost.
    LogCaught("HTTP fetch of " + address);
    return false;
  }
}

std::string CurlHttpFetcher::FetchText(const std::string& address) {
  std::string text;
  const std::function<bool(const char*, std::size_t)> sink = [&](const char* d, std::size_t n) {
    text.append(d, n);
    return true;
  };
  // The result is empty both on failure and for an empty reply.
  if (!Get(address, sink, nullptr)) return {};
  return text;
}

bool CurlHttpFetcher::FetchStream(const std::string& address, Stream& out, std::string* finalAddress) {
  std::int64_t start = 0;
  try {
    // The start position is recorded so a failure can cut back to it. A stream at position 100
    // that received 50 bytes before failing is set back to size 100.
    start = out.Position();
  } catch (...) {
    LogCaught("HTTP fetch: the target stream has no position");
    return false;
  }
  const std::function<bool(const char*, std::size_t)> sink = [&](const char* d, std::size_t n) {
    // A short write counts as a refusal, which ends the transfer.
    return out.Write(d, n) == n;
  };
  if (Get(address, sink, finalAddress)) return true;
  // A failed request leaves nothing behind, so a half reply is never mistaken for data.
  try {
    if (out.Writable()) {
      out.SetSize(start);
      out.Seek(start, SeekOrigin::Begin);
    }
  } catch (...) {
    LogCaught("HTTP fetch: the target stream could not be cut back");
  }
  return false;
}

}  // namespace skyloom
