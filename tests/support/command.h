// Running a shell command from a test and reading what it printed.
#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
  int status = -1;  // the exit code; -1 when the command did not end normally
  std::string out, err;
};

// Runs command with /bin/sh, collecting its standard output and error.
CommandResult runCommand(const std::string& command);

// s in single quotes for the shell, whatever it holds.
std::string shellQuoted(const std::string& s);

}  // namespace testing_support
