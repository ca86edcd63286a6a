// The libcurl fetch against a local HTTP server and a local proxy, both on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/CurlHttpFetcher.h"
#include "platform/Stream.h"
#include "tests/platform/LoopbackProxy.h"

namespace skyloom {
namespace {

using namespace std::chrono_literals;

class LocalServer {
 public:
  LocalServer() {
    http_.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello world", "text/plain"); });
    http_.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
      r.status = 404;
      r.set_content("not here", "text/plain");
    });
    http_.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
    // The same 5000 bytes are sent with a declared length here and as chunks without one at
    // /big-chunked.
    http_.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    http_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
      // `offset` counts bytes already sent, so ten pieces of 500 bytes go out before `done`.
      r.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 5000) {
          sink.done();
          return true;
        }
        std::string piece(500, 'y');
        return sink.write(piece.data(), piece.size());
      });
    });
    // Silent for 2 seconds, then the body.
    http_.Get("/silent", [](const httplib::Request&, httplib::Response& r) {
      // The whole reply waits, so no byte arrives for 2 seconds, longer than the 1-second read
      // time-out used below.
      std::this_thread::sleep_for(2s);
      r.set_content("late", "text/plain");
    });
    // A piece every 400 ms for about 2 seconds: never silent for a whole second.
    http_.Get("/trickle", [](const httplib::Request&, httplib::Response& r) {
      // Five one-byte pieces 400 ms apart: no gap reaches 1000 ms, though the whole reply takes
      // longer than that.
      r.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 5) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(400ms);
        return sink.write("t", 1);
      });
    });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(5ms);
  }
  ~LocalServer() {
    http_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Port() const { return port_; }

 private:
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

// Environment variables set for one test and restored afterwards.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; every use here
  // passes a string literal. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

ProxySettings NoProxy() { return ProxySettings{}; }

class HttpFetchTest : public ::testing::Test {
 protected:
  // No proxy from the machine's environment may interfere.
  ScopedEnv e1{"http_proxy", nullptr}, e2{"HTTP_PROXY", nullptr}, e3{"no_proxy", nullptr}, e4{"NO_PROXY", nullptr};
  // Members are built in order, so the proxy variables are already cleared when the server starts,
  // and they are restored only after it stops.
  LocalServer server;
};

TEST_F(HttpFetchTest, TextAndStreamCarryTheBodyAndTheFinalAddressAfterRedirects) {
  CurlHttpFetcher fetch(NoProxy);
  EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "hello world");
  MemoryStream out;
  std::string final;
  // The third argument receives the address the body finally came from, after the redirect to
  // /hello.
  EXPECT_TRUE(fetch.FetchStream(server.Url("/moved"), out, &final));
  EXPECT_EQ(out.Data(), "hello world");
  EXPECT_EQ(final, server.Url("/hello"));
}

TEST_F(HttpFetchTest, FailuresGiveEmptyResultsAndLeaveTheStreamAsItWas) {
  CurlHttpFetcher fetch(NoProxy);
  // The cap of 1000 bytes lies below both 5000-byte replies.
  fetch.SetMaxReplyBytes(1000);
  // An HTTP error status, an address nobody listens on, a malformed address, and replies above the cap (with
  // and without a declared length).
  auto gone = std::make_unique<LocalServer>();
  const std::string closedPort = gone->Url("/hello");
  // The server is gone, so its address points at a port it no longer serves.
  gone.reset();
  for (const std::string& address :
       {server.Url("/missing"), closedPort, std::string("not an address"), server.Url("/big"), server.Url("/big-chunked")}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(fetch.FetchText(address), "");
    MemoryStream out("keep");
    // The stream holds "keep" with its position at the end. A failed fetch, even one that had
    // received part of an over-cap body, must leave exactly "keep".
    out.Seek(4, SeekOrigin::Begin);
    EXPECT_FALSE(fetch.FetchStream(address, out));
    EXPECT_EQ(out.Data(), "keep");
  }
}

// The server answers 414 to an address longer than it takes (8,192 characters here): the fetch fails as
// always, and tells the caller why, so the user is not told the server is unreachable.
TEST_F(HttpFetchTest, AddressRefusedForItsLengthIsToldApart) {
  CurlHttpFetcher fetch(NoProxy);
  const std::string longAddress = server.Url("/hello?usemail=" + std::string(9000, 'a'));
  EXPECT_EQ(fetch.FetchText(longAddress), "");
  // The message carries the full length of the address.
  EXPECT_EQ(fetch.LastRefusal(), "The server refused the request because its address is too long (" +
                                     std::to_string(longAddress.size()) + " characters)");
  EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "hello world");
  // A success clears the reason, and a 404 leaves it empty.
  EXPECT_EQ(fetch.LastRefusal(), "");
  EXPECT_EQ(fetch.FetchText(server.Url("/missing")), "");
  EXPECT_EQ(fetch.LastRefusal(), "") << "other failures give no reason";
}

TEST_F(HttpFetchTest, ReadTimeOutCountsSilenceNotTheWholeReply) {
  CurlHttpFetcher fetch(NoProxy);
  fetch.SetReadTimeoutMs(1000);
  EXPECT_EQ(fetch.FetchText(server.Url("/silent")), "");
  EXPECT_EQ(fetch.FetchText(server.Url("/trickle")), "ttttt");
}

TEST_F(HttpFetchTest, AnAbortEndsARunningRequest) {
  std::atomic<bool> stop{false};
  // The third argument is asked whether to stop; it turns true 200 ms after the request begins.
  CurlHttpFetcher fetch(NoProxy, {}, [&] { return stop.load(); });
  std::thread later([&] {
    std::this_thread::sleep_for(200ms);
    stop = true;
  });
  // The reply would arrive after 2 seconds; the abort comes first.
  EXPECT_EQ(fetch.FetchText(server.Url("/silent")), "");
  later.join();
}

TEST_F(HttpFetchTest, StoredProxyCarriesBasicAuthenticationWhenSwitchedOn) {
  testing::LoopbackProxy proxy;
  struct Case {
    bool basic;
    std::string expectedAuthorization;
  } cases[] = {{true, "Basic dXNlcjpzZWNyZXQ="}, {false, ""}};  // user:secret
  for (const auto& c : cases) {
    ProxySettings p;
    p.options = 1;
    p.server = "127.0.0.1";
    p.port = std::to_string(proxy.Port());
    p.userName = "user";
    p.password = "secret";
    p.basicAuthentication = c.basic;
    CurlHttpFetcher fetch([p] { return p; });
    // "proxied" instead of "hello world" shows that the request went through the proxy.
    EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "proxied");
    // The proxy gets the absolute address in the request line, as HTTP proxies do.
    EXPECT_EQ(proxy.RequestLine(), "GET " + server.Url("/hello") + " HTTP/1.1");
    EXPECT_EQ(proxy.Authorization(), c.expectedAuthorization);
  }
}

TEST_F(HttpFetchTest, PortThatIsNoIntegerShowsTheMessageAndGoesOutDirect) {
  testing::LoopbackProxy proxy;
  ProxySettings p;
  p.options = 1;
  p.server = "127.0.0.1";
  // "80a" is no integer. The message callback gets one message and the fetch goes out direct, so
  // the proxy counts no request.
  p.port = "80a";
  std::vector<std::string> messages;
  CurlHttpFetcher fetch([p] { return p; }, [&](const std::string& m) { messages.push_back(m); });
  EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "hello world");
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Proxy Definition."});
  EXPECT_EQ(proxy.Requests(), 0);
}

TEST_F(HttpFetchTest, SystemProxyComesFromTheEnvironmentAndHonoursNoProxy) {
  testing::LoopbackProxy proxy;
  CurlHttpFetcher fetch(NoProxy);
  const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/";
  {
    ScopedEnv env("http_proxy", proxyAddress.c_str());
    EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "proxied");
    ScopedEnv skip("no_proxy", "localhost,127.0.0.1");
    EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "hello world");
  }
  {
    ScopedEnv env("HTTP_PROXY", proxyAddress.c_str());
    EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "proxied");
  }
  // One proxied request from the lowercase variable and one from the uppercase one.
  EXPECT_EQ(proxy.Requests(), 2);
  // Without any proxy variable curl must not find one on its own either.
  EXPECT_EQ(fetch.FetchText(server.Url("/hello")), "hello world");
}

}  // namespace
}  // namespace skyloom
