#pragma once
// skyloom-tool sub-commands register themselves here; main() dispatches on the first argument.
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpFetch.h"
#include "platform/Stream.h"

namespace skyloom::tool {

using Args = std::vector<std::string>;

struct ToolCommand {
  std::string name;
  std::string usage;
  int (*run)(const Args& args);  // args after the command name; returns the exit code
};

std::vector<ToolCommand>& Commands();

struct Registrar {
  explicit Registrar(ToolCommand command) { Commands().push_back(std::move(command)); }
};

// Prints "skyloom-tool: <message>" to standard error and returns exit code 1.
int Fail(const std::string& message);

// Reads a file named on the command line whole (ReadInputFile: a directory, FIFO or unreadable file is named as
// such, never waited on; 512 MiB at most). Returns the message to fail with, "cannot read <what> 'path': <reason>",
// or empty when `bytes` holds the file.
std::string ReadArgFile(const std::string& path, std::string& bytes, const std::string& what = {});

// Reads the flight data file named on the command line and opens it as the client does: a container is decoded
// whole and strictly, so a damaged one loads nothing. Returns the message to fail with, or empty when opened.
std::string OpenFlightDataArg(const std::string& path, std::unique_ptr<Stream>& stream);

// Serves the blocked-list reply from a file, as the server would send it.
class FileReplyFetcher : public HttpFetcher {
 public:
  explicit FileReplyFetcher(std::string reply) : reply_(std::move(reply)) {}
  std::string FetchText(const std::string&) override { return reply_; }
  bool FetchStream(const std::string&, Stream&, std::string*) override { return false; }

 private:
  std::string reply_;
};

}  // namespace skyloom::tool
