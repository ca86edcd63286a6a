/*
 * Checks four separate behaviours in turn. First, how a status line is built from the current
 * text, a message and a status kind. Second, how a debug log level is read from a command line.
 * Third, that library errors carry their subsystem name and their text. Fourth, that a catch-all
 * handler writes what it caught to the debug log, which the last test points at a file in the test
 * temp folder.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"
#include "platform/StatusMessage.h"
#include "platform/Stream.h"

using namespace skyloom;

// The table shows how a kind changes the result. Kind 63 appends a point even after an existing
// one, so "Connecting to server." becomes "..". Kind 61 puts the message and ". " before its fixed
// text. Kind 69 keeps "old" when the message is empty and gives "new. old" otherwise. Kind 12 adds
// a point after the current text.
TEST(StatusMessage, KindsAndPoints) {
  struct Case {
    std::string current, message;
    int kind;
    std::string want;
  } cases[] = {
      {"old", "Processing flight data. Please wait", 63, "Processing flight data. Please wait."},
      {"old", "Connecting to server.", 63, "Connecting to server.."},
      {"old", "", 40, "Use the right mouse button for more options."},
      {"old", "", 85, "Welcome to Zeltar Skyloom 8"},
      {"old", "", 61, "Unable to contact server. Trying again in 10 seconds. Click here for details..."},
      {"old", "Server busy", 61,
       "Server busy. Unable to contact server. Trying again in 10 seconds. Click here for details..."},
      {"old", "", 69, "old"},
      {"old", "new", 69, "new. old"},
      {"old", "", 12, "old."},
      {"old", "msg", 12, "msg. old."},
      {"old", "", 63, "."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComposeStatusText(c.current, c.message, static_cast<StatusKind>(c.kind)), c.want) << c.kind;
}

// "/debug" is matched in any case and gives level 1. A following "/LEVELn" sets level n, but a
// missing or non-digit n stays at 1, and "/LEVEL2" without "/DEBUG" gives 0.
TEST(DebugLog, ThresholdFromTheCommandLine) {
  struct Case {
    const char* line;
    int want;
  } cases[] = {
      {"skyloom", 0},
      {"skyloom /debug", 1},
      {"skyloom /Debug /LEVEL2", 2},
      {"skyloom /DEBUG /level0", 0},
      {"skyloom /DEBUG /LEVELx", 1},
      {"skyloom /DEBUG /LEVEL", 1},
      {"skyloom /LEVEL2", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DebugLogThresholdFor(c.line), c.want) << c.line;
}

// Every error the libraries raise is a skyloom::Error of its subsystem, and keeps its text.
TEST(ErrorModel, SubsystemErrorsAreSkyloomErrorsWithTheirTexts) {
  try {
    ParseDataTime("2026x213");
    // Reached only when the parse does not throw.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.Subsystem(), "conversion");
    EXPECT_EQ(std::string(e.what()), "'2026x213' is not a valid date and time");
  }
  // The stream holds 3 bytes, so asking ReadExact for the 8-byte buffer runs past its end and must
  // throw.
  MemoryStream stream(std::string("abc"));
  char buffer[8];
  try {
    stream.ReadExact(buffer, sizeof buffer);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.Subsystem(), "stream");
    EXPECT_EQ(std::string(e.what()), "stream read error");
  }
}

// A catch-all that goes on logs what it caught, whatever was thrown.
TEST(DebugLog, CaughtErrorsAreLoggedWithTheirMessage) {
  const std::string path = ::testing::TempDir() + "caught_log.txt";
  // Removes any file left by an earlier run, so the searches below can only match lines written by
  // this test.
  std::remove(path.c_str());
  SetDebugLogFile(path);
  try {
    throw EConvertError("bad value");
  } catch (...) {
    // LogCaught is called inside the handler and takes its message from the exception being
    // handled; the thrown int below has none and logs "unknown error".
    LogCaught("Reading the value");
  }
  try {
    throw 42;
  } catch (...) {
    LogCaught("Something odd");
  }
  SetDebugLogFile("");
  std::string log;
  ASSERT_TRUE(ReadFileBytes(path, log));
  // Only the text from ": " on is checked, so whatever the log writes before it does not matter;
  // the whole log is printed on failure.
  EXPECT_NE(log.find(": Reading the value: bad value"), std::string::npos) << log;
  EXPECT_NE(log.find(": Something odd: unknown error"), std::string::npos) << log;
}
