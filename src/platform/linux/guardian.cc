#include "platform/linux/guardian.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

namespace platform::guardian {

namespace {

// One message on the socket; a descriptor goes with kWatchPort and
// kWatchTerminal. The socket keeps the messages apart (SOCK_SEQPACKET).
struct Message {
  enum Type : uint8_t { kWatchPort, kForgetPort, kWatchTerminal, kForgetTerminal, kStandDown };
  Type type = kStandDown;
  crash_release::PortKind kind = crash_release::PortKind::kSerial;
  int id = -1;  // the program's descriptor of the port
  termios saved{};
  uint16_t length = 0;
  char giveBack[256] = {};
};

const Message kStandDown{};
constexpr char kForgotten = 1;  // the guardian's answer to kForgetPort
constexpr int kWaitMs = 1000;   // the longest wait for an answer or for its end

int programEnd = -1;  // the program's end of the socket
pid_t guardianPid = -1;
std::mutex sending;  // a message and its answer, one thread at a time

bool sendMessage(const Message& m, int fd = -1) {
  iovec data{const_cast<Message*>(&m), sizeof m};
  msghdr header{};
  header.msg_iov = &data;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (fd >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
  }
  ssize_t n;
  do {
    n = sendmsg(programEnd, &header, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof m);
}

using Clock = std::chrono::steady_clock;

// The next byte from the guardian, waiting until the deadline: 1 with the
// byte, 0 once the socket has ended (the guardian is gone), -1 when the
// time ran out.
int receiveByte(char& byte, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return -1;
    pollfd p{programEnd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return 0;
    if (ready <= 0) continue;
    const ssize_t n = recv(programEnd, &byte, 1, MSG_DONTWAIT);
    if (n == 1) return 1;
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) return 0;
  }
}

// --- The guardian's side -------------------------------------------------

constexpr int kSlots = 8;
struct HeldPort {
  int id = -1;
  int fd = -1;
  crash_release::PortKind kind = crash_release::PortKind::kSerial;
};

struct Held {
  HeldPort ports[kSlots];
  int terminal = -1;
  termios saved{};
  char giveBack[256] = {};
  size_t length = 0;
};

void closeTerminal(Held& held) {
  if (held.terminal >= 0) close(held.terminal);
  held.terminal = -1;
}

// Takes one message; false at the stand-down.
bool take(Held& held, const Message& m, int fd, int socket) {
  switch (m.type) {
    case Message::kWatchPort:
      for (HeldPort& p : held.ports) {
        if (p.fd >= 0) continue;
        p = {m.id, fd, m.kind};
        return true;
      }
      close(fd);  // more ports than slots: the fault handler's table is as small
      return true;
    case Message::kForgetPort:
      for (HeldPort& p : held.ports) {
        if (p.fd < 0 || p.id != m.id) continue;
        close(p.fd);
        p = {};
        break;
      }
      send(socket, &kForgotten, 1, MSG_NOSIGNAL);
      return true;
    case Message::kWatchTerminal:
      closeTerminal(held);
      held.terminal = fd;
      held.saved = m.saved;
      held.length = std::min<size_t>(m.length, sizeof held.giveBack);
      std::memcpy(held.giveBack, m.giveBack, held.length);
      return true;
    case Message::kForgetTerminal:
      if (fd >= 0) close(fd);
      closeTerminal(held);
      return true;
    case Message::kStandDown:
      if (fd >= 0) close(fd);
      return false;
  }
  if (fd >= 0) close(fd);
  return true;
}

// The signals the guardian lives through; blocked from before the fork
// until it ignores them, so that none comes too early.
constexpr int kIgnored[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE};

// The guardian's life: everything but the socket closed, the signals that
// would end it early ignored; then messages until the stand-down (a normal
// end: exits touching nothing) or the end of the socket (the program died:
// the lines at rest first, then the terminal).
[[noreturn]] void guard(int socket, const sigset_t& programMask) {
  for (int signo : kIgnored) std::signal(signo, SIG_IGN);
  sigprocmask(SIG_SETMASK, &programMask, nullptr);
  // Messages in flight were sent by the program; nothing else is its own.
  if (socket != 3) {
    dup2(socket, 3);
    close(socket);
    socket = 3;
  }
  const int null = open("/dev/null", O_RDWR);
  for (int std : {0, 1, 2}) dup2(null, std);
  close_range(4, ~0U, 0);
  prctl(PR_SET_NAME, "kalmo guardian");
  Held held;
  for (;;) {
    Message m;
    iovec data{&m, sizeof m};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    int fd = -1;
    if (cmsghdr* c = CMSG_FIRSTHDR(&header);
        c != nullptr && c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
      std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    if (n != static_cast<ssize_t>(sizeof m)) {
      if (fd >= 0) close(fd);
      continue;
    }
    if (!take(held, m, fd, socket)) _exit(0);
  }
  for (const HeldPort& p : held.ports)
    if (p.fd >= 0) crash_release::releasePort(p.fd, p.kind);
  if (held.terminal >= 0)
    crash_release::giveBackTerminal(held.terminal, held.saved,
                                    std::string_view(held.giveBack, held.length));
  _exit(0);
}

}  // namespace

bool start() {
  if (programEnd >= 0) return true;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
  sigset_t blocked, programMask;
  sigemptyset(&blocked);
  for (int signo : kIgnored) sigaddset(&blocked, signo);
  sigprocmask(SIG_BLOCK, &blocked, &programMask);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    guard(ends[1], programMask);
  }
  sigprocmask(SIG_SETMASK, &programMask, nullptr);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return false;
  }
  programEnd = ends[0];
  guardianPid = pid;
  return true;
}

void stop() {
  if (programEnd < 0) return;
  std::lock_guard lock(sending);
  sendMessage(Message{});
  // The guardian sends nothing more; its end of the socket closes as it exits.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  char byte = 0;
  int got;
  while ((got = receiveByte(byte, deadline)) == 1) {
  }
  close(programEnd);
  programEnd = -1;
  waitpid(guardianPid, nullptr, got == 0 ? 0 : WNOHANG);
  guardianPid = -1;
}

pid_t process() {
  return guardianPid;
}

void watchPort(int fd, crash_release::PortKind kind) {
  if (programEnd < 0) return;
  Message m;
  m.type = Message::kWatchPort;
  m.kind = kind;
  m.id = fd;
  std::lock_guard lock(sending);
  sendMessage(m, fd);
}

void forgetPort(int fd) {
  if (programEnd < 0) return;
  Message m;
  m.type = Message::kForgetPort;
  m.id = fd;
  std::lock_guard lock(sending);
  if (!sendMessage(m)) return;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  char byte = 0;
  while (receiveByte(byte, deadline) == 1 && byte != kForgotten) {
  }
}

void watchTerminal(int fd, const termios& saved, std::string_view giveBack) {
  if (programEnd < 0) return;
  Message m;
  m.type = Message::kWatchTerminal;
  m.saved = saved;
  m.length = static_cast<uint16_t>(std::min(giveBack.size(), sizeof m.giveBack));
  giveBack.copy(m.giveBack, m.length);
  std::lock_guard lock(sending);
  sendMessage(m, fd);
}

void forgetTerminal() {
  if (programEnd < 0) return;
  Message m;
  m.type = Message::kForgetTerminal;
  std::lock_guard lock(sending);
  sendMessage(m);
}

void standDown() {
  if (programEnd < 0) return;
  [[maybe_unused]] ssize_t n = send(programEnd, &kStandDown, sizeof kStandDown, MSG_NOSIGNAL);
}

}  // namespace platform::guardian
