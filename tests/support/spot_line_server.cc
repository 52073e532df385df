/*
 * Plays a scripted login and line stream to loopback clients, one at a time. The constructor opens
 * the socket and starts a thread in serve(), which accepts a client, sends the prompts and lines,
 * takes in replies through readLine(), and then reads on until the connection or the server ends.
 * Test threads follow along through counters and flags guarded by mutex_, and changed_ wakes their
 * waits. The destructor writes to an eventfd that the thread polls beside its sockets, so a
 * blocked wait ends at once.
 */
#include "support/spot_line_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace testing_support {

SpotLineServer::SpotLineServer(SpotStream stream) : stream_(std::move(stream)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the system picks a free port
  if (listenFd_ < 0 ||
      ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 4) != 0)
    throw std::runtime_error("spot line server: cannot listen on loopback");
  // Port 0 was bound, so the number the system chose has to be read back before port() can give
  // it.
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  // Started last, because serve() uses listenFd_ and stopFd_ from its first step.
  thread_ = std::thread([this] { serve(); });
}

SpotLineServer::~SpotLineServer() {
  const uint64_t one = 1;
  // The eventfd is written once and not read back, so it stays readable and later polls see the
  // stop too. The join comes before the closes, so the thread does not poll closed descriptors.
  if (::write(stopFd_, &one, sizeof one) < 0) std::terminate();
  thread_.join();
  ::close(stopFd_);
  ::close(listenFd_);
}

std::vector<std::string> SpotLineServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

int SpotLineServer::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

// Counts over the server's whole life: received_ is not cleared between connections, and lines
// that came before the call count as well.
bool SpotLineServer::waitForReceived(size_t count, std::chrono::milliseconds patience) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, patience, [&] { return received_.size() >= count; });
}

bool SpotLineServer::waitForConnections(int count, std::chrono::milliseconds patience) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, patience, [&] { return connections_ >= count; });
}

// The flag keeps its value after a connection ends and is reset when the next one is accepted, so
// after a drop wait for the new connection first.
bool SpotLineServer::waitForStreamSent(std::chrono::milliseconds patience) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, patience, [&] { return streamSent_; });
}

void SpotLineServer::dropClient() {
  std::lock_guard lock(mutex_);
  // Shut down, not closed: serve() owns the descriptor and closes it. Its recv then returns 0,
  // which ends readLine().
  if (clientFd_ >= 0) ::shutdown(clientFd_, SHUT_RDWR);
}

void SpotLineServer::sendRaw(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  if (clientFd_ >= 0) ::send(clientFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// One line from the client, waiting on it or on the stop; false when the
// client or the server ends.
bool SpotLineServer::readLine(int fd, std::string& line) {
  for (;;) {
    // Lines already buffered go out before the socket is read again. With "AB\r\nCD" pending, the
    // line is "AB" and "CD" stays for the next call.
    if (size_t end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, end + 1);
      std::lock_guard lock(mutex_);
      received_.push_back(line);
      changed_.notify_all();
      return true;
    }
    pollfd polled[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(polled, 2, -1) <= 0 || polled[1].revents != 0) return false;
    char buffer[1024];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

void SpotLineServer::serve() {
  for (;;) {
    pollfd polled[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(polled, 2, -1) <= 0 || polled[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard lock(mutex_);
      clientFd_ = fd;
      ++connections_;
      streamSent_ = false;
      changed_.notify_all();
    }
    // Half a line left by the last client would otherwise become the start of this one's first
    // line.
    pending_.clear();
    auto sendAll = [&](const std::string& bytes) {
      // send may take just a part of the bytes, so it is repeated from where it stopped.
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
      }
      return true;
    };
    std::string line;
    bool ok = true;
    // ok carries the first failure forward: once a send or a read fails, the remaining steps are
    // skipped and streamSent_ stays false.
    if (!stream_.prompt.empty()) ok = sendAll(stream_.prompt) && readLine(fd, line);
    if (ok && stream_.askPassword) ok = sendAll("password: ") && readLine(fd, line);
    if (ok) ok = sendAll(stream_.welcome);
    for (size_t k = 0; ok && k < stream_.commandsBefore; ++k) ok = readLine(fd, line);
    for (size_t k = 0; ok && k < stream_.lines.size(); ++k) ok = sendAll(stream_.lines[k]);
    {
      std::lock_guard lock(mutex_);
      streamSent_ = ok;
      changed_.notify_all();
    }
    // Reads what else comes until the client goes, the server is asked to
    // drop it, or stops.
    while (ok && !stream_.closeAfter && readLine(fd, line)) {
    }
    {
      std::lock_guard lock(mutex_);
      // Cleared under the lock before the close, so dropClient() and sendRaw() cannot hit a
      // descriptor number that has been given out again.
      clientFd_ = -1;
    }
    ::close(fd);
    pollfd stop{stopFd_, POLLIN, 0};
    if (::poll(&stop, 1, 0) > 0) return;
  }
}

}  // namespace testing_support
