#pragma once
// A loopback SMTP server for one session at a time, recording what a client sends. It offers no STARTTLS
// and no authentication; a client that needs either has to give up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skyloom::test {

class SmtpSink {
 public:
  struct Session {
    std::vector<std::string> commands;  // every command line, in order
    std::string mailFrom;
    std::vector<std::string> rcptTo;
    std::string data;  // the message as sent, dot-unstuffed, without the final "."
  };

  SmtpSink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SmtpSink() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  int Connections() const { return connections_; }
  // Every accepted connection's session, once each has ended (the sender returns on "221 bye", before the sink
  // has filed the session: waiting here keeps the tests from racing it).
  std::vector<Session> Sessions() const {
    std::unique_lock<std::mutex> lock(mutex_);
    filed_.wait_for(lock, std::chrono::seconds(10),
                    [this] { return static_cast<int>(sessions_.size()) >= connections_.load(); });
    return sessions_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      Session s;
      Talk(fd, s);
      ::close(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.push_back(std::move(s));
      }
      filed_.notify_all();
    }
  }
  static void Send(int fd, const std::string& line) { (void)!::write(fd, line.data(), line.size()); }
  bool ReadLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
      const auto end = buffer.find("\r\n");
      if (end != std::string::npos) {
        line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return true;
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  void Talk(int fd, Session& s) {
    std::string buffer, line;
    Send(fd, "220 sink ESMTP\r\n");
    while (ReadLine(fd, buffer, line)) {
      s.commands.push_back(line);
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO") Send(fd, "250-sink\r\n250 8BITMIME\r\n");
      else if (verb == "HELO") Send(fd, "250 sink\r\n");
      else if (verb == "MAIL") s.mailFrom = line, Send(fd, "250 OK\r\n");
      else if (verb == "RCPT") s.rcptTo.push_back(line), Send(fd, "250 OK\r\n");
      else if (verb == "DATA") {
        Send(fd, "354 go on\r\n");
        while (ReadLine(fd, buffer, line) && line != ".") s.data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        Send(fd, "250 queued\r\n");
      } else if (verb == "QUIT") {
        Send(fd, "221 bye\r\n");
        return;
      } else {
        Send(fd, "502 not here\r\n");
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::condition_variable filed_;
  mutable std::mutex mutex_;
  std::vector<Session> sessions_;
  std::thread thread_;
};

// The message of a session taken apart: header lines (unfolded), the text part and the attachments decoded.
struct ParsedMail {
  std::vector<std::string> headers;
  std::string text;
  std::vector<std::string> attachments;
  std::vector<std::string> attachmentNames;
};

inline std::string DecodeBase64(const std::string& in) {
  std::string out;
  int bits = 0;
  unsigned value = 0;
  for (char c : in) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else continue;
    value = (value << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

inline std::string DecodeQuotedPrintable(const std::string& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '=' && i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
      i += 2;
    } else if (in[i] == '=' && i + 2 < in.size()) {
      out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

inline std::vector<std::string> HeaderLines(const std::string& block) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < block.size()) {
    auto end = block.find("\r\n", pos);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(pos, end - pos);
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) lines.back() += line;
    else lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

inline std::string HeaderValue(const std::vector<std::string>& headers, const std::string& name) {
  for (const std::string& h : headers)
    if (h.size() > name.size() && strncasecmp(h.c_str(), name.c_str(), name.size()) == 0 && h[name.size()] == ':')
      return h.substr(name.size() + 1);
  return {};
}

inline ParsedMail ParseMail(const std::string& data) {
  ParsedMail m;
  const auto split = data.find("\r\n\r\n");
  m.headers = HeaderLines(data.substr(0, split));
  const std::string type = HeaderValue(m.headers, "Content-Type");
  const auto b = type.find("boundary=");
  if (b == std::string::npos) return m;
  std::string boundary = type.substr(b + 9);
  if (!boundary.empty() && boundary[0] == '"') boundary = boundary.substr(1, boundary.find('"', 1) - 1);
  const std::string body = data.substr(split + 4);
  const std::string marker = "--" + boundary;
  std::size_t pos = body.find(marker);
  while (pos != std::string::npos) {
    pos += marker.size();
    if (body.compare(pos, 2, "--") == 0) break;
    const std::size_t next = body.find("\r\n" + marker, pos);
    const std::string part = body.substr(pos + 2, (next == std::string::npos ? body.size() : next) - pos - 2);
    const auto partSplit = part.find("\r\n\r\n");
    const std::vector<std::string> ph = HeaderLines(part.substr(0, partSplit));
    const std::string content = part.substr(partSplit + 4);
    const std::string disposition = HeaderValue(ph, "Content-Disposition");
    const std::string encoding = HeaderValue(ph, "Content-Transfer-Encoding");
    if (disposition.find("attachment") != std::string::npos) {
      m.attachments.push_back(DecodeBase64(content));
      const auto f = disposition.find("filename=\"");
      m.attachmentNames.push_back(f == std::string::npos ? std::string()
                                                         : disposition.substr(f + 10, disposition.find('"', f + 10) - f - 10));
    } else {
      m.text = encoding.find("quoted-printable") != std::string::npos ? DecodeQuotedPrintable(content) : content;
    }
    pos = next == std::string::npos ? std::string::npos : next + 2;
  }
  return m;
}

}  // namespace skyloom::test
