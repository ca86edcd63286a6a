// What a user types into a screen shot e-mail (name, sender, recipient, message) before any of it reaches the
// relay: the header fields must come out without a line break, an accepted address must be a single plain
// address, and the message must be refused or pass the checks without crashing. No network is used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/MailHeaders.h"
#include "platform/SmtpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Three fields split at NUL bytes: name, sender, recipient.
  std::string fields[3];
  int k = 0;
  for (char c : input) {
    if (c == '\0' && k < 2) ++k;
    else fields[k] += c;
  }
  const std::string name = skyloom::StripHeaderBreaks(fields[0]);
  const std::string header = skyloom::MailboxHeader(name, "ann@example.org");
  if (header.find_first_of("\r\n") != std::string::npos) std::abort();
  for (const std::string& address : {fields[1], fields[2]}) {
    if (!skyloom::IsMailAddress(address)) continue;
    if (address.find_first_of("\r\n ,<>") != std::string::npos || address.find('@') != address.rfind('@')) std::abort();
  }
  skyloom::MailMessage m;
  m.fromName = fields[0];
  m.fromAddress = fields[1];
  m.toAddress = fields[2];
  const std::string problem = skyloom::CheckMail(skyloom::SmtpRelay{"smtp://127.0.0.1:1"}, m);
  if (problem.empty() && (!skyloom::IsMailAddress(m.fromAddress) || !skyloom::IsMailAddress(m.toAddress))) std::abort();
  return 0;
}
