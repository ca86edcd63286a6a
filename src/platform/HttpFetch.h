#pragma once
// The fetch interface: an HTTP GET of an absolute address that never throws and yields an empty result on
// any failure. Core code depends on this interface only; the libcurl client implements it.
#include <string>

namespace skyloom {

class Stream;

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  // The body as text; empty on failure.
  virtual std::string FetchText(const std::string& address) = 0;
  // The body written into the stream; false on failure (a writable stream is cut back to where it stood).
  // finalAddress receives the address after redirects, empty when the request was never sent.
  virtual bool FetchStream(const std::string& address, Stream& out, std::string* finalAddress = nullptr) = 0;
  // After a failed fetch on the calling thread: the message for the user when the server turned the request
  // away for a reason worth telling (its address too long); empty after a success or any other failure.
  virtual std::string LastRefusal() const { return {}; }
};

}  // namespace skyloom
