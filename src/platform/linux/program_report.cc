#include "platform/linux/program_report.h"

#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/runtime_error.h"

namespace platform {

namespace {
std::string signalName(int signo) {
  switch (signo) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(signo);
  }
}
}  // namespace

void chooseUtf8Locale() {
  setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  // Numbers in files and on the radio's line are written the same in every
  // language. It also keeps the radio library safe: on its own thread it
  // reads the LC_NUMERIC name, switches to "C" and back to that name, which a
  // switch away from a name other than "C" frees under it.
  setlocale(LC_NUMERIC, "C");
}

void printReport(const std::string& text) {
  std::string line = cp437::toUtf8(text) + "\n";
  fputs(line.c_str(), stderr);
}

std::string signalReport(int signo) {
  return RuntimeError(error_code::kSignal, signalName(signo), strsignal(signo)).report();
}

}  // namespace platform
