/*
 * Runs a cupsd of the test's own and drives it with the CUPS command line tools. The constructor
 * builds a directory tree, fills in the configuration templates, starts the daemon and only then
 * sets CUPS_SERVER, which both libcups here and the tools started by run() follow to the private
 * scheduler. Queues print through the testfile backend into files under the root, and the wait
 * methods poll those files until enough has arrived or the time is up. The environment variable is
 * process-wide, so two of these objects must not live at once.
 */
#include "platform_linux/cups_scheduler.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/loopback.h"
#include "support/path_files.h"
#include "support/server_process.h"

namespace platform_linux_test {

using testing_support::readFileAt;
using testing_support::writeFileAt;

namespace {

namespace fs = std::filesystem;

const std::string kCupsd = "/usr/sbin/cupsd";
const std::string kCupsExec = "/usr/lib/cups/daemon/cups-exec";
const std::string kTemplates = std::string(KALMO_SOURCE_DIR) + "/tests/cups";
// The limit for the start of the daemon and, separately, for each wait on the backend's files.
constexpr auto kPatience = std::chrono::seconds(30);

// Each search starts again at the beginning of the text, so the replacement must not contain the
// marker, or the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// The constructor does not repeat these checks, so a test asks here first and skips itself on a
// non-empty answer.
std::string PrivateCupsScheduler::unavailableReason() {
  if (::geteuid() != 0) return "the private scheduler runs its backend as root";
  if (!fs::exists(kCupsd)) return kCupsd + " is not installed";
  if (!fs::exists(kCupsExec)) return kCupsExec + " is not installed";
  return {};
}

PrivateCupsScheduler::PrivateCupsScheduler() {
  // A writable array, since mkdtemp puts the name it chose in place of the X's.
  char pattern[] = "/tmp/runoqsl-cups-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  log_ = root_ + "/log/error_log";
  for (const char* d :
       {"conf", "bin/backend", "bin/daemon", "spool/tmp", "cache", "state", "ssl", "log"})
    fs::create_directories(root_ + "/" + d);
  // The scheduler runs only programs owned by root and closed to others.
  fs::copy_file(kTemplates + "/testfile", root_ + "/bin/backend/testfile");
  fs::permissions(root_ + "/bin/backend/testfile", fs::perms::owner_all);
  fs::create_symlink(kCupsExec, root_ + "/bin/daemon/cups-exec");

  port_ = testing_support::freeLoopbackPort();
  writeFileAt(root_ + "/conf/cupsd.conf",
              replaced(readFileAt(kTemplates + "/cupsd.conf.in"), "@PORT@", std::to_string(port_)));
  writeFileAt(root_ + "/conf/cups-files.conf",
              replaced(readFileAt(kTemplates + "/cups-files.conf.in"), "@ROOT@", root_));

  std::string conf = root_ + "/conf/cupsd.conf", files = root_ + "/conf/cups-files.conf";
  std::string output = root_ + "/log/cupsd.out";
  // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and not a parent that
  // has already exited.
  pid_ = testing_support::startServer(kCupsd, {"-f", "-c", conf, "-s", files}, output, port_,
                                      kPatience);
  if (pid_ < 0) {
    // The logs are read before stop() deletes them. stop() is called by hand because a constructor
    // that throws gets no destructor call.
    std::string why = "the scheduler did not start: " + readFileAt(output) + readFileAt(log_);
    stop();
    throw std::runtime_error(why);
  }
  ::setenv("CUPS_SERVER", server().c_str(), 1);
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again
}

PrivateCupsScheduler::~PrivateCupsScheduler() {
  stop();
  ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

void PrivateCupsScheduler::stop() {
  testing_support::stopServer(pid_, SIGTERM);
  // The error code overload does not throw on a failed removal; stop() also runs in the
  // destructor, where an exception would end the test program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// argv needs at least the program's name, which is looked up on PATH. A program that cannot be
// executed exits with 127 and so throws like one that failed.
void PrivateCupsScheduler::run(const std::vector<std::string>& argv) const {
  pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(argv[0] + " failed; scheduler log:\n" + readFileAt(log_));
}

void PrivateCupsScheduler::addQueue(const std::string& queue, const std::string& driver) {
  // The scheme of the device URI names the backend to run, and the rest is the file it gets. After
  // -p, -E enables the queue; before it, the option would ask for encryption.
  std::vector<std::string> args = {"lpadmin", "-p", queue, "-v", "testfile:" + outputFile(), "-E"};
  if (!driver.empty()) args.insert(args.end(), {"-P", kTemplates + "/" + driver});
  run(args);
  run({"cupsenable", queue});
  run({"cupsaccept", queue});
}

void PrivateCupsScheduler::disableQueue(const std::string& queue) {
  run({"cupsdisable", queue});
}

void PrivateCupsScheduler::rejectJobs(const std::string& queue) {
  run({"cupsreject", queue});
}

void PrivateCupsScheduler::kill() {
  testing_support::stopServer(pid_, SIGKILL);
}

std::vector<std::string> PrivateCupsScheduler::waitForJobOptions(size_t count) const {
  // Only a line with its newline counts, so one still being written is left for the next poll:
  // "a\nb" gives just "a".
  auto lines = [&] {
    std::vector<std::string> result;
    std::string text = readFileAt(outputFile() + ".options");
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      result.push_back(text.substr(at, end - at));
    return result;
  };
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::vector<std::string> options = lines();
  while (options.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    options = lines();
  }
  // After a timeout this is shorter than count, without an error, so the caller checks the size.
  return options;
}

// A size of 0 returns what is there now, without waiting.
std::string PrivateCupsScheduler::waitForOutput(size_t size) const {
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::string bytes = readFileAt(outputFile());
  while (bytes.size() < size && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bytes = readFileAt(outputFile());
  }
  return bytes;
}

}  // namespace platform_linux_test
