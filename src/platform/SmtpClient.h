#pragma once
// Sending one message with one file attached through an SMTP relay (libcurl), in one blocking transfer: run it
// off the GUI thread. STARTTLS is used whenever the relay offers it; with a user name it is required (a
// password never travels in the clear), and "smtps://" relays speak TLS from the start.
#include <functional>
#include <string>
#include <vector>

namespace skyloom {

struct SmtpRelay {
  std::string url;  // smtp://host[:port] or smtps://host[:port]; port 25 (465 for smtps) when left out
  std::string user;
  std::string password;
  long timeoutSeconds = 60;
  // Polled during the transfer; true ends it at once (the program is closing).
  std::function<bool()> abort;
};

struct MailMessage {
  std::string fromName, fromAddress;
  std::string toAddress;  // one recipient; no carbon copies
  std::string subject;
  std::vector<std::string> bodyLines;
  std::string attachmentPath;
  std::string attachmentType = "image/gif";
};

inline constexpr const char* kSmtpConnectError = "Could not connect to SMTP server.";

// Empty when the relay accepted the message; otherwise the text for the user. Nothing is sent when a name or
// address is blank or an address is not one, or when the relay address is not smtp:// or smtps://.
std::string SendMail(const SmtpRelay& relay, const MailMessage& message);

// Empty when `url` is a relay address this client takes: "smtp://" or "smtps://", a host name or address
// (IPv6 in brackets), an optional port from 1 to 65535 and nothing else (no credentials, path or query).
// Otherwise the text for the user.
std::string RelayAddressProblem(const std::string& url);

// The checks SendMail makes before connecting; empty when the message may be sent.
std::string CheckMail(const SmtpRelay& relay, const MailMessage& message);

}  // namespace skyloom
