#include "platform/SmtpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/DebugLog.h"
#include "platform/MailHeaders.h"

namespace skyloom {
namespace {

bool HasScheme(const std::string& url, const char* scheme) { return url.rfind(scheme, 0) == 0; }

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_mime* m) const { curl_mime_free(m); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string Body(const std::vector<std::string>& lines) {
  std::string body;
  for (const std::string& line : lines) {
    // Line breaks typed inside a line end up as the relay expects them: CRLF.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r') continue;
      if (line[i] == '\n') body += "\r\n";
      else body += line[i];
    }
    body += "\r\n";
  }
  return body;
}

int AbortCheck(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const std::function<bool()>*>(data))() ? 1 : 0;
}

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

}  // namespace

std::string RelayAddressProblem(const std::string& url) {
  const std::string form = "The mail relay must be written smtp://host[:port] or smtps://host[:port].";
  std::string rest;
  if (HasScheme(url, "smtp://")) rest = url.substr(7);
  else if (HasScheme(url, "smtps://")) rest = url.substr(8);
  else return form;
  // Credentials in the address would sit in the settings file in the clear.
  if (rest.find('@') != std::string::npos)
    return "The mail relay's address must not hold a user name or password: they have boxes of their own.";
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host, port;
  bool hasPort = false;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos || close == 1) return form;
    for (char c : rest.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return form;
    host = rest.substr(0, close + 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return form;
      hasPort = true;
      port = rest.substr(close + 2);
    }
  } else {
    const auto colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string::npos) {
      hasPort = true;
      port = rest.substr(colon + 1);
    }
    for (char c : host)
      if (!HostChar(c)) return form;
  }
  if (host.empty()) return form;
  if (hasPort) {
    bool digits = !port.empty() && port.size() <= 5;
    for (char c : port) digits = digits && c >= '0' && c <= '9';
    if (!digits || std::stol(port) < 1 || std::stol(port) > 65535)
      return "The mail relay's port must be a whole number from 1 to 65535.";
  }
  return {};
}

std::string CheckMail(const SmtpRelay& relay, const MailMessage& m) {
  if (std::string problem = RelayAddressProblem(relay.url); !problem.empty()) return problem;
  if (StripHeaderBreaks(m.fromName).empty() || m.fromAddress.empty() || m.toAddress.empty())
    return "A name, a sender and a recipient are needed.";
  if (!IsMailAddress(m.fromAddress)) return "'" + StripHeaderBreaks(m.fromAddress) + "' is not an e-mail address.";
  if (!IsMailAddress(m.toAddress)) return "'" + StripHeaderBreaks(m.toAddress) + "' is not an e-mail address.";
  return {};
}

std::string SendMail(const SmtpRelay& relay, const MailMessage& m) {
  if (std::string problem = CheckMail(relay, m); !problem.empty()) return problem;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return kSmtpConnectError;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, relay.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, relay.timeoutSeconds);
  // A user name means a password is sent: then the connection must be encrypted, else it is when offered.
  curl_easy_setopt(c, CURLOPT_USE_SSL, relay.user.empty() ? static_cast<long>(CURLUSESSL_TRY)
                                                          : static_cast<long>(CURLUSESSL_ALL));
  if (relay.abort) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortCheck);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &relay.abort);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  if (!relay.user.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, relay.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, relay.password.c_str());
  }
  const std::string from = "<" + m.fromAddress + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, CurlDeleter> rcpt(curl_slist_append(nullptr, ("<" + m.toAddress + ">").c_str()));
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("From: " + MailboxHeader(StripHeaderBreaks(m.fromName), m.fromAddress)).c_str());
  headers = curl_slist_append(headers, ("To: " + MailboxHeader({}, m.toAddress)).c_str());
  headers = curl_slist_append(headers, ("Subject: " + EncodeHeaderWord(StripHeaderBreaks(m.subject))).c_str());
  std::unique_ptr<curl_slist, CurlDeleter> headerList(headers);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

  std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  const std::string body = Body(m.bodyLines);
  curl_mime_data(text, body.data(), body.size());
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  curl_mimepart* file = curl_mime_addpart(mime.get());
  if (curl_mime_filedata(file, m.attachmentPath.c_str()) != CURLE_OK)
    return "Cannot attach '" + m.attachmentPath + "'.";
  curl_mime_filename(file, StripHeaderBreaks(FileNameOf(m.attachmentPath)).c_str());
  curl_mime_type(file, m.attachmentType.c_str());
  curl_mime_encoder(file, "base64");
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return {};
  Log(std::string("SMTP: ") + curl_easy_strerror(rc) + (errorText[0] ? std::string(": ") + errorText : std::string()));
  switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_OPERATION_TIMEDOUT:
      return kSmtpConnectError;
    case CURLE_USE_SSL_FAILED:
      return "The SMTP server offers no encryption; the password is not sent.";
    case CURLE_ABORTED_BY_CALLBACK:
      return "The e-mail was not sent: the program is closing.";
    case CURLE_LOGIN_DENIED:
      return "The SMTP server refused the user name or password.";
    default:
      return std::string("The e-mail could not be sent: ") + (errorText[0] ? errorText : curl_easy_strerror(rc));
  }
}

}  // namespace skyloom
