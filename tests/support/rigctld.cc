/*
 * Runs a real rigctld on loopback and, for tests that need to see or slow its traffic, a relay in
 * front of it. The relay has one accepting thread and a further thread per client, each with its
 * own connection upstream. Bytes pass through unchanged; complete lines from clients are also kept
 * in commands_, which mutex_ guards and arrived_ announces. These threads poll for at most 50 ms
 * at a time so that they notice stopping_.
 */
#include "support/rigctld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/command.h"
#include "support/loopback.h"
#include "support/server_process.h"

namespace testing_support {

namespace {

constexpr const char* kRigctld = "/usr/bin/rigctld";
constexpr const char* kRigctl = "/usr/bin/rigctl";
constexpr auto kPatience = std::chrono::seconds(10);

std::string loopbackAddress(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // send may take only part of the data, so the rest goes round again. MSG_NOSIGNAL turns a
    // closed peer into a false result instead of a SIGPIPE.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Rigctld::unavailableReason() {
  for (const char* program : {kRigctld, kRigctl})
    if (!std::filesystem::exists(program))
      return std::string(program) + " is not installed (libhamlib-utils)";
  return {};
}

Rigctld::Rigctld() : port_(freeLoopbackPort()) {
  start();
}

Rigctld::Rigctld(int model, std::string device)
    : model_(model), device_(std::move(device)), port_(freeLoopbackPort()) {
  start();
}

Rigctld::~Rigctld() {
  kill();
}

std::string Rigctld::address() const {
  return loopbackAddress(port_);
}

void Rigctld::start() {
  std::string port = std::to_string(port_);
  // The radio (the dummy unless told), with PTT through CAT.
  std::vector<std::string> arguments = {
      "-m", std::to_string(model_), "-P", "RIG", "-T", "127.0.0.1", "-t", port};
  if (!device_.empty()) arguments.insert(arguments.end(), {"-r", device_});
  pid_ = startServer(kRigctld, arguments, "/dev/null", port_, kPatience);
  if (pid_ < 0) throw std::runtime_error("rigctld did not start on port " + port);
}

void Rigctld::kill() {
  stopServer(pid_, SIGKILL);
}

// The question goes through the running daemon at address(). Trailing newlines and spaces are cut,
// but line breaks inside a longer answer stay.
std::string Rigctld::rigctl(const std::string& arguments) const {
  std::string text =
      runCommand(std::string(kRigctl) + " -m 2 -r " + address() + " " + arguments).out;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

RigctldStandIn::RigctldStandIn(int upstreamPort, std::chrono::milliseconds answerDelay)
    : upstreamPort_(upstreamPort), delay_(answerDelay) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one, which getsockname then reports.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
      ::listen(listenFd_, 8) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("the stand-in cannot listen on loopback");
  }
  port_ = ntohs(a.sin_port);
  // Started last, because the thread uses listenFd_ at once.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

RigctldStandIn::~RigctldStandIn() {
  stopping_ = true;
  // The acceptor is joined first: it alone adds to relays_, so the loop below walks a list that no
  // longer changes.
  acceptor_.join();
  for (std::thread& t : relays_) t.join();
  ::close(listenFd_);
}

std::string RigctldStandIn::address() const {
  return loopbackAddress(port_);
}

std::vector<std::string> RigctldStandIn::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::string RigctldStandIn::waitForCommand(const std::string& prefix, size_t from) const {
  std::unique_lock lock(mutex_);
  std::string found;
  // The wait gives up the mutex, so relays can add commands meanwhile. With from set to an earlier
  // commands().size(), older ones are skipped; prefix F matches "F 14000000" but not "f". After 10
  // seconds without a match the result is empty.
  arrived_.wait_for(lock, kPatience, [&] {
    for (size_t i = from; i < commands_.size(); ++i)
      if (commands_[i].rfind(prefix, 0) == 0) {
        found = commands_[i];
        return true;
      }
    return false;
  });
  return found;
}

void RigctldStandIn::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) relays_.emplace_back([this, client] { relay(client); });
  }
}

void RigctldStandIn::relay(int client) {
  int upstream = connectLoopback(upstreamPort_);
  std::string line;
  char buffer[4096];
  // Without an upstream connection the loop is skipped and the client is simply closed.
  while (upstream >= 0 && !stopping_) {
    pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    if (::poll(p, 2, 50) <= 0) continue;
    if (p[0].revents != 0) {
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      for (ssize_t i = 0; i < n; ++i) {
        // The line outlives a single recv: "F 140" and then "00000" with its newline is recorded
        // once, as "F 14000000".
        if (buffer[i] != '\n') {
          line.push_back(buffer[i]);
          continue;
        }
        std::lock_guard lock(mutex_);
        commands_.push_back(line);
        line.clear();
        arrived_.notify_all();
      }
      // The command is recorded before this pause, so waitForCommand can return before the daemon
      // has it. Answers wait too, since one thread serves both directions.
      std::this_thread::sleep_for(delay_);
      if (!writeAll(upstream, buffer, static_cast<size_t>(n))) break;
    }
    if (p[1].revents != 0) {
      ssize_t n = ::recv(upstream, buffer, sizeof buffer, 0);
      if (n <= 0 || !writeAll(client, buffer, static_cast<size_t>(n))) break;
    }
  }
  if (upstream >= 0) ::close(upstream);
  ::close(client);
}

}  // namespace testing_support
