/*
 * Keeps telnet connections to the configured clusters and skimmers, logs in and turns what they
 * send into events. One thread runs all connections in a poll loop and owns their state; callers
 * meet it only in the queues, flags and counts under mutex_, and wake it through two eventfds.
 * Received bytes go through receive() and takeLine() to deliver(), where take() collects them;
 * lines given to send() travel the other way through outbox_. A lost connection is retried after a
 * growing delay.
 */
#include "platform/linux/tcp_spot_source.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Telnet command bytes. WILL to DONT are the unbroken range 251 to 254, which receive() tests as a
// range.
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

// Trims the end only and lowers ASCII letters whatever the locale: "Login: " becomes "login:".
std::string lowerTrimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Looks at the end alone, so "Please enter your call: " matches too.
bool isLoginPrompt(std::string_view text) {
  const std::string t = lowerTrimmed(text);
  return t.ends_with("login:") || t.ends_with("call:") || t.ends_with("callsign:");
}

bool isPasswordPrompt(std::string_view text) {
  return lowerTrimmed(text).ends_with("password:");
}

}  // namespace

// One server's connection, used by the thread alone and so without a lock. kIdle goes with fd -1;
// the state then moves from connecting through the login to kRunning, or straight there when a
// spot line comes without a login.
struct TcpSpotSource::Connection {
  enum class State { kIdle, kConnecting, kAwaitingLogin, kLoggedIn, kRunning };
  State state = State::kIdle;
  int fd = -1;
  Clock::time_point nextAttempt = Clock::now();
  int retryMs = kFirstRetryMs;
  bool up = false;            // kUp was delivered and no kDown since
  bool downReported = false;  // kDown was delivered since the last kUp (or start)
  std::string line;           // the line being received
  bool lineTooLong = false;   // the line being received is dropped
  std::string output;         // bytes not yet sent
  // The telnet commands being skipped: 0 none, 1 after IAC, 2 the option
  // byte of WILL..DONT, 3 inside a subnegotiation, 4 IAC inside it.
  int telnet = 0;

  // Leaves nextAttempt, retryMs, up and downReported alone: goDown() still needs them after the
  // close.
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    state = State::kIdle;
    line.clear();
    lineTooLong = false;
    output.clear();
    telnet = 0;
  }
};

TcpSpotSource::TcpSpotSource(const SpotSettings& settings, std::string login, std::string password)
    : login_(std::move(login)), password_(std::move(password)), commands_(settings.commands) {
  // The position in servers_ is the source number everywhere. With two clusters and one skimmer, 0
  // and 1 are the clusters and 2 is "SKIMMER 1".
  for (size_t i = 0; i < settings.clusters.size(); ++i) {
    names_.push_back("CLUSTER " + std::to_string(i + 1));
    servers_.push_back(settings.clusters[i]);
  }
  for (size_t i = 0; i < settings.skimmers.size(); ++i) {
    names_.push_back("SKIMMER " + std::to_string(i + 1));
    servers_.push_back(settings.skimmers[i]);
  }
  up_.assign(servers_.size(), false);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  sendFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started last, as run() uses the servers, flags and eventfds set above.
  thread_ = std::thread([this] { run(); });
}

TcpSpotSource::~TcpSpotSource() {
  const uint64_t one = 1;
  if (::write(stopFd_, &one, sizeof one) < 0) {
    // The eventfd cannot be full; the thread stops at its next wake anyway.
  }
  // The thread polls both eventfds, so they are closed only after it has ended.
  thread_.join();
  ::close(stopFd_);
  ::close(sendFd_);
}

// Takes printable ASCII only, so no line end inside can make two lines of one. True means queued,
// not sent: the source can still go down before the thread gets to it.
bool TcpSpotSource::send(size_t source, const std::string& line) {
  if (line.size() > kMaxLineLength || std::any_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b >= 0x7F;
      }))
    return false;
  {
    std::lock_guard lock(mutex_);
    if (source >= up_.size() || !up_[source]) return false;
    outbox_.emplace_back(source, line);
  }
  const uint64_t one = 1;
  if (::write(sendFd_, &one, sizeof one) < 0) {
    // The eventfd cannot be full; the line goes at the thread's next wake.
  }
  return true;
}

std::vector<SpotEvent> TcpSpotSource::take() {
  std::lock_guard lock(mutex_);
  std::vector<SpotEvent> events(std::make_move_iterator(queue_.begin()),
                                std::make_move_iterator(queue_.end()));
  queue_.clear();
  queuedLines_ = 0;
  // Arms the hook again: it is called for the first event after a take(), not for each one.
  hookCalled_ = false;
  return events;
}

SpotSourceCounts TcpSpotSource::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

void TcpSpotSource::setArrivalHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void TcpSpotSource::deliver(SpotEvent event) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    if (event.kind != SpotEvent::Kind::kLine)
      up_[event.source] = event.kind == SpotEvent::Kind::kUp;
    if (event.kind == SpotEvent::Kind::kLine) {
      if (queuedLines_ == kMaxQueuedLines) {
        // Only lines count against the limit and only the oldest line gives way; up and down
        // events stay, so the caller misses no change of state. queuedLines_ counts the lines in
        // the queue, so one is found.
        auto oldest = std::find_if(queue_.begin(), queue_.end(), [](const SpotEvent& e) {
          return e.kind == SpotEvent::Kind::kLine;
        });
        queue_.erase(oldest);
        --queuedLines_;
        ++counts_.dropped;
      }
      ++queuedLines_;
    }
    queue_.push_back(std::move(event));
    if (!hookCalled_) {
      hookCalled_ = true;
      // Copied here and called after the lock is released, so that the hook may itself call take()
      // without a deadlock.
      hook = hook_;
    }
  }
  if (hook) hook();
}

void TcpSpotSource::run() {
  std::vector<Connection> connections(servers_.size());
  auto goDown = [&](size_t i) {
    Connection& c = connections[i];
    c.close();
    // Waits the present delay, then doubles it for next time up to kLastRetryMs.
    c.nextAttempt = Clock::now() + std::chrono::milliseconds(c.retryMs);
    c.retryMs = std::min(c.retryMs * 2, kLastRetryMs);
    // Reports a loss once: the first failure after the start or after a kUp is delivered, further
    // failed attempts are silent.
    if (c.up || !c.downReported) deliver({SpotEvent::Kind::kDown, i, {}});
    c.up = false;
    c.downReported = true;
  };
  auto startConnect = [&](size_t i) {
    Connection& c = connections[i];
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(servers_[i].port);
    if (::getaddrinfo(servers_[i].host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
      goDown(i);
      return;
    }
    c.fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    found->ai_protocol);
    // The socket does not block, so connect normally ends with EINPROGRESS; the outcome is read
    // when poll finds the socket writable.
    const int rc = c.fd < 0 ? -1 : ::connect(c.fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (c.fd >= 0 && (rc == 0 || errno == EINPROGRESS)) {
      c.state = Connection::State::kConnecting;
      int on = 1;
      ::setsockopt(c.fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    } else {
      goDown(i);
    }
  };
  auto send = [](Connection& c, const std::string& text) { c.output += text + "\r\n"; };
  // A whole line, or the start of one that a prompt ends.
  auto takeLine = [&](size_t i, std::string text, bool complete) {
    Connection& c = connections[i];
    // Answered once per connection: the state moves on, so a later text ending in "login:" is an
    // ordinary line. True tells receive() that the text is used up.
    if (c.state == Connection::State::kAwaitingLogin && isLoginPrompt(text)) {
      send(c, login_);
      c.state = Connection::State::kLoggedIn;
      return true;
    }
    if (c.state == Connection::State::kLoggedIn && isPasswordPrompt(text)) {
      if (!password_.empty()) send(c, password_);
      return true;
    }
    // The start of a line that is no prompt stays in c.line until the rest arrives.
    if (!complete) return false;
    // The first whole line after the login, or a spot from a server that asked for none, shows
    // that the source works. The commands are queued and kUp is delivered before that line itself.
    if (c.state != Connection::State::kRunning &&
        (c.state == Connection::State::kLoggedIn || text.starts_with("DX de "))) {
      for (const std::string& command : commands_) send(c, command);
      c.state = Connection::State::kRunning;
      c.up = true;
      c.downReported = false;
      // Reset only here: a server that accepts connections but drops them before this point is
      // still retried ever more slowly.
      c.retryMs = kFirstRetryMs;
      deliver({SpotEvent::Kind::kUp, i, {}});
    }
    deliver({SpotEvent::Kind::kLine, i, std::move(text)});
    return true;
  };
  auto receive = [&](size_t i, const char* bytes, size_t n) {
    Connection& c = connections[i];
    for (size_t k = 0; k < n; ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      // The telnet state is kept in the connection, as a command may be split between two reads.
      // 255 251 1 goes through states 1, 2 and 0 and adds nothing to the line; options are skipped
      // without a reply.
      if (c.telnet == 1) {
        c.telnet = b == kIac ? 0 : b == kSb ? 3 : (b >= kWill && b <= kDont) ? 2 : 0;
        // A doubled IAC stands for one data byte 255 and falls through to the line below.
        if (b != kIac) continue;
      } else if (c.telnet == 2) {
        c.telnet = 0;
        continue;
      } else if (c.telnet == 3) {
        if (b == kIac) c.telnet = 4;
        continue;
      } else if (c.telnet == 4) {
        c.telnet = b == kSe ? 0 : 3;
        continue;
      } else if (b == kIac) {
        c.telnet = 1;
        continue;
      }
      if (b == '\r' || b == 0) continue;
      if (b == '\n') {
        if (c.lineTooLong) {
          std::lock_guard lock(mutex_);
          ++counts_.tooLong;
        } else {
          takeLine(i, std::move(c.line), true);
        }
        c.line.clear();
        c.lineTooLong = false;
        continue;
      }
      if (c.lineTooLong) continue;
      // A line of exactly kMaxLineLength bytes is kept. One more byte drops it, the rest is
      // skipped up to the line end, and it is counted once there.
      if (c.line.size() == kMaxLineLength) {
        c.lineTooLong = true;
        c.line.clear();
        continue;
      }
      c.line += static_cast<char>(b);
    }
    // A prompt stands at the end of what came, without a line end.
    if (!c.line.empty() && takeLine(i, c.line, false)) c.line.clear();
  };

  std::vector<pollfd> polled;
  std::vector<size_t> polledSource;
  char buffer[4096];
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wakeAt = now + std::chrono::seconds(1);
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      if (c.state == Connection::State::kIdle) {
        if (c.nextAttempt <= now) startConnect(i);
        // Looked at again because startConnect() may have failed at once and set a new
        // nextAttempt.
        if (c.state == Connection::State::kIdle) wakeAt = std::min(wakeAt, c.nextAttempt);
      }
    }
    polled.assign({pollfd{stopFd_, POLLIN, 0}, pollfd{sendFd_, POLLIN, 0}});
    // Two fillers for the eventfds, so that one index serves both polled and polledSource.
    polledSource.assign(2, 0);
    for (size_t i = 0; i < connections.size(); ++i) {
      const Connection& c = connections[i];
      if (c.fd < 0) continue;
      // Writable means connected or failed while connecting. Later POLLOUT is asked for only with
      // output waiting, as an idle socket is nearly always writable and poll would return at once.
      short events = c.state == Connection::State::kConnecting ? POLLOUT : POLLIN;
      if (!c.output.empty()) events |= POLLOUT;
      polled.push_back({c.fd, events, 0});
      polledSource.push_back(i);
    }
    const auto waitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - Clock::now());
    const int rc = ::poll(polled.data(), polled.size(),
                          static_cast<int>(std::clamp<int64_t>(waitMs.count(), 0, 1000)));
    if (rc < 0 && errno != EINTR) return;
    if (polled[0].revents != 0) break;
    if (polled[1].revents != 0) {
      uint64_t count = 0;
      // The read clears the counter before the outbox is emptied, so a line queued after the swap
      // wakes poll again. Several sends may share one wake, hence the whole outbox is taken.
      if (::read(sendFd_, &count, sizeof count) < 0) {
        // Nothing to read: another wake took it.
      }
      std::vector<std::pair<size_t, std::string>> lines;
      {
        std::lock_guard lock(mutex_);
        lines.swap(outbox_);
      }
      // A source lost since the line was queued does not send it later.
      for (auto& [i, line] : lines)
        if (connections[i].state == Connection::State::kRunning) send(connections[i], line);
    }
    for (size_t p = 2; p < polled.size(); ++p) {
      const size_t i = polledSource[p];
      Connection& c = connections[i];
      const short revents = polled[p].revents;
      if (revents == 0) continue;
      if (c.state == Connection::State::kConnecting) {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0 || (revents & (POLLERR | POLLHUP))) {
          goDown(i);
          continue;
        }
        c.state = Connection::State::kAwaitingLogin;
        continue;
      }
      if (revents & POLLOUT) {
        // May send only a part; the rest stays in output for the next round. MSG_NOSIGNAL turns a
        // closed peer into an error instead of SIGPIPE.
        const ssize_t sent = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (sent > 0)
          c.output.erase(0, static_cast<size_t>(sent));
        else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
          goDown(i);
          continue;
        }
      }
      // Errors and hang-ups also go through recv, so data that came before the end is still read;
      // 0 means the peer has closed.
      if (revents & (POLLIN | POLLERR | POLLHUP)) {
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got > 0)
          receive(i, buffer, static_cast<size_t>(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
          goDown(i);
      }
    }
  }
  // Ends without kDown events, unlike goDown().
  for (Connection& c : connections) c.close();
}

}  // namespace platform
