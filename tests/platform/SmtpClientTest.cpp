#include <gtest/gtest.h>

#include <strings.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/MailHeaders.h"
#include "platform/SmtpClient.h"
#include "tests/platform/SmtpSink.h"

namespace skyloom {
namespace {

using test::ParseMail;
using test::SmtpSink;

class SmtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = ::testing::TempDir() + "smtp-attachment.gif";
    // Bytes that a text transfer would damage: NUL, CR, LF, a lone "." line and high bytes.
    static const char kStart[] = "GIF89a\0\r\n.\r\n\xff\xfe";
    bytes_ = std::string(kStart, sizeof kStart - 1) + std::string(3000, 'x');
    std::ofstream(file_, std::ios::binary) << bytes_;
  }
  MailMessage Message() const {
    MailMessage m;
    m.fromName = "Ann Example";
    m.fromAddress = "ann@example.org";
    m.toAddress = "bob@example.net";
    m.subject = "Zeltar Skyloom 8 Screen Shot";
    m.bodyLines = {"first line", "For more information go to www.skyloom.example", "-", "", ".", "last line"};
    m.attachmentPath = file_;
    return m;
  }
  SmtpSink sink_;
  std::string file_, bytes_;
};

TEST_F(SmtpClientTest, SendsOneMessageWithItsBodyAndTheFileAttached) {
  SmtpRelay relay{sink_.Url()};
  ASSERT_EQ(SendMail(relay, Message()), "");
  const auto sessions = sink_.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  const auto& s = sessions[0];
  EXPECT_EQ(s.mailFrom.substr(0, 26), "MAIL FROM:<ann@example.org");
  ASSERT_EQ(s.rcptTo.size(), 1u);
  EXPECT_EQ(s.rcptTo[0], "RCPT TO:<bob@example.net>");
  const test::ParsedMail mail = ParseMail(s.data);
  EXPECT_EQ(test::HeaderValue(mail.headers, "Subject"), " =?UTF-8?B?WmVsdGFyIFNreWxvb20gOCBTY3JlZW4gU2hvdA==?=");
  EXPECT_EQ(test::HeaderValue(mail.headers, "To"), " <bob@example.net>");
  EXPECT_EQ(test::HeaderValue(mail.headers, "From"), " =?UTF-8?B?QW5uIEV4YW1wbGU=?= <ann@example.org>");
  for (const char* copy : {"Cc", "Bcc"}) EXPECT_EQ(test::HeaderValue(mail.headers, copy), "") << copy;
  EXPECT_EQ(mail.text, "first line\r\nFor more information go to www.skyloom.example\r\n-\r\n\r\n.\r\nlast line\r\n");
  ASSERT_EQ(mail.attachments.size(), 1u);
  EXPECT_EQ(mail.attachments[0], bytes_);
  EXPECT_EQ(mail.attachmentNames[0], "smtp-attachment.gif");
}

TEST_F(SmtpClientTest, LineBreaksInNamesAddNoHeaderAndBadAddressesSendNothing) {
  MailMessage injected = Message();
  injected.fromName = "Eve\r\nBcc: victim@example.com\r\nSubject: other";
  ASSERT_EQ(SendMail(SmtpRelay{sink_.Url()}, injected), "");
  const auto sessions = sink_.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].rcptTo.size(), 1u);
  const test::ParsedMail mail = ParseMail(sessions[0].data);
  int subjects = 0;
  for (const std::string& h : mail.headers) {
    EXPECT_NE(strncasecmp(h.c_str(), "Bcc:", 4), 0) << h;
    subjects += strncasecmp(h.c_str(), "Subject:", 8) == 0;
  }
  EXPECT_EQ(subjects, 1);

  // An address with a break in it is no address: refused before any connection.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"ann@example.org\r\nRCPT TO:<victim@example.com>", "bob@example.net"},
      {"ann@example.org", "bob@example.net>\r\nBcc: victim@example.com"},
      {"ann@example.org", "bob@example.net, victim@example.com"},
  };
  for (const auto& [from, to] : bad) {
    MailMessage m = Message();
    m.fromAddress = from;
    m.toAddress = to;
    EXPECT_NE(SendMail(SmtpRelay{sink_.Url()}, m), "") << from << " / " << to;
  }
  EXPECT_EQ(sink_.Connections(), 1);
}

TEST_F(SmtpClientTest, BlankFieldsSendNothing) {
  for (int field = 0; field < 3; ++field) {
    MailMessage m = Message();
    (field == 0 ? m.fromName : field == 1 ? m.fromAddress : m.toAddress) = field == 0 ? "  \r\n" : "";
    EXPECT_EQ(SendMail(SmtpRelay{sink_.Url()}, m), "A name, a sender and a recipient are needed.") << field;
  }
  EXPECT_EQ(sink_.Connections(), 0);
}

TEST_F(SmtpClientTest, AClosedPortCannotBeConnected) {
  int port;
  {
    SmtpSink gone;
    port = gone.Port();
  }
  EXPECT_EQ(SendMail(SmtpRelay{"smtp://127.0.0.1:" + std::to_string(port)}, Message()), kSmtpConnectError);
}

TEST_F(SmtpClientTest, APasswordIsNeverSentOverAPlainConnection) {
  SmtpRelay relay{sink_.Url(), "ann", "secret"};
  EXPECT_NE(SendMail(relay, Message()), "");
  for (const auto& s : sink_.Sessions()) {
    EXPECT_TRUE(s.data.empty());
    for (const std::string& c : s.commands) EXPECT_EQ(c.find("AUTH"), std::string::npos) << c;
  }
}

TEST_F(SmtpClientTest, OnlySmtpRelaysAreUsed) {
  for (const char* url : {"http://127.0.0.1/", "file:///etc/passwd", "127.0.0.1:25", ""})
    EXPECT_NE(SendMail(SmtpRelay{url}, Message()), "") << url;
  EXPECT_EQ(sink_.Connections(), 0);
}

TEST(SmtpRelayAddress, OnlyAHostAndAPortAreTaken) {
  const std::string form = "The mail relay must be written smtp://host[:port] or smtps://host[:port].";
  const std::string port = "The mail relay's port must be a whole number from 1 to 65535.";
  const std::string credentials =
      "The mail relay's address must not hold a user name or password: they have boxes of their own.";
  const struct {
    const char* url;
    const std::string& problem;
  } cases[] = {
      {"smtp://mail.example.org", {}},
      {"smtp://mail.example.org:587", {}},
      {"smtps://mail.example.org:465/", {}},
      {"smtp://127.0.0.1:1", {}},
      {"smtp://[::1]:2525", {}},
      {"smtp://relay_1.example", {}},
      {"smtp://mail.example.org:65535", {}},
      {"http://mail.example.org", form},
      {"SMTP://mail.example.org", form},
      {"mail.example.org", form},
      {"smtp://", form},
      {"smtp://:25", form},
      {"smtp://mail example.org", form},
      {"smtp://mail.example.org/path", form},
      {"smtp://mail.example.org?x=1", form},
      {"smtp://mail.example.org\r\nRCPT", form},
      {"smtp://[::1", form},
      {"smtp://[::1]x", form},
      {"smtp://mail.example.org:0", port},
      {"smtp://mail.example.org:65536", port},
      {"smtp://mail.example.org:", port},
      {"smtp://mail.example.org:25x", port},
      {"smtp://mail.example.org:-1", port},
      {"smtp://mail.example.org:99999999999999999999", port},
      {"smtp://ann:secret@mail.example.org", credentials},
      {"smtps://ann@mail.example.org:465", credentials},
  };
  for (const auto& c : cases) EXPECT_EQ(RelayAddressProblem(c.url), c.problem) << c.url;
}

TEST_F(SmtpClientTest, ASendWaitingOnASilentRelayEndsWhenAborted) {
  // A relay that takes the connection and never greets.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(silent, 1), 0);
  socklen_t len = sizeof a;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len);
  std::atomic<bool> closing{false};
  SmtpRelay relay{"smtp://127.0.0.1:" + std::to_string(ntohs(a.sin_port))};
  relay.abort = [&closing] { return closing.load(); };
  std::thread closer([&closing] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    closing = true;
  });
  EXPECT_EQ(SendMail(relay, Message()), "The e-mail was not sent: the program is closing.");
  closer.join();
  ::close(silent);
}

TEST(MailHeadersTest, AddressesAreCheckedStrictly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ann@example.org", true},         {"a.b+c-d_e@mail.example.co.uk", true},
      {"", false},                       {"ann", false},
      {"@example.org", false},           {"ann@", false},
      {"ann@@example.org", false},       {"ann@exa mple.org", false},
      {"an n@example.org", false},       {"ann@example..org", false},
      {"ann@.example.org", false},       {"<ann@example.org>", false},
      {"ann@example.org\r\n", false},    {"ann@example.org,bob@example.org", false},
      {"\"ann\"@example.org", false},    {std::string(250, 'a') + "@b.cd", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(IsMailAddress(address), ok) << address;
}

TEST(MailHeadersTest, EncodedWordsAreShortAndKeepTheText) {
  EXPECT_EQ(EncodeHeaderWord(""), "");
  EXPECT_EQ(StripHeaderBreaks(" a\r\nb\tc\x7f "), "abc");
  // 60 two-byte characters: split into words without cutting a character.
  std::string name;
  for (int i = 0; i < 60; ++i) name += "\xc3\xa9";
  const std::string encoded = EncodeHeaderWord(name);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  std::string decoded;
  std::size_t pos = 0;
  while ((pos = encoded.find("=?UTF-8?B?", pos)) != std::string::npos) {
    const std::size_t end = encoded.find("?=", pos + 10);
    EXPECT_LE(end + 2 - pos, 75u);
    const std::string word = test::DecodeBase64(encoded.substr(pos + 10, end - pos - 10));
    EXPECT_EQ(word.size() % 2, 0u);
    decoded += word;
    pos = end + 2;
  }
  EXPECT_EQ(decoded, name);
}

}  // namespace
}  // namespace skyloom
