/*
 * Runs a shell command and collects its exit code and both output streams. popen() carries only
 * standard output, so standard error goes through a temporary file, read after the command has
 * ended.
 */
#include "support/command.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

CommandResult runCommand(const std::string& command) {
  std::string errPath =
      (std::filesystem::temp_directory_path() / "kalmo-command-err-XXXXXX").string();
  const int errFd = mkstemp(errPath.data());
  if (errFd < 0) throw std::runtime_error("mkstemp failed");
  close(errFd);
  CommandResult result;
  // The parentheses make the redirection cover a whole compound command such as "a; b".
  FILE* pipe = popen(("( " + command + " ) 2>" + shellQuoted(errPath)).c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::ostringstream err;
  err << std::ifstream(errPath, std::ios::binary).rdbuf();
  result.err = err.str();
  std::filesystem::remove(errPath);
  return result;
}

std::string shellQuoted(const std::string& s) {
  std::string quoted = "'";
  // A quote closes the string, follows escaped and reopens it: it's becomes 'it'\''s'.
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace testing_support
