/*
 * Starts a program with fork and execv, then tries its port every 20 ms until it accepts, the
 * program ends or patience runs out. stopServer both signals and reaps, and the timeout path uses
 * it too.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "support/loopback.h"

namespace testing_support {

pid_t startServer(const std::string& program, const std::vector<std::string>& args,
                  const std::string& outputFile, int port, std::chrono::milliseconds patience) {
  const std::string name = std::filesystem::path(program).filename();
  std::vector<char*> argv{const_cast<char*>(name.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!acceptsConnections(port)) {
    // WNOHANG gives 0 while the child runs, so an early end, such as exit 127 after a failed
    // execv, is noticed without waiting out the deadline.
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      stopServer(pid, SIGKILL);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pid;
}

void stopServer(pid_t& pid, int signo) {
  if (pid <= 0) return;
  ::kill(pid, signo);
  ::waitpid(pid, nullptr, 0);
  // The system may reuse the old id, so a second stop must not signal it.
  pid = -1;
}

}  // namespace testing_support
