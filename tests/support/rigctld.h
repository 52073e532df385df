// hamlib's network rig daemon for tests: rigctld serving its dummy radio on
// a free loopback port, started by the test and stopped after; and a stand-in
// that sits between a client and it, records every command line the client
// sends, and can hold each one back before passing it on (a slow radio).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class Rigctld {
 public:
  // Empty when rigctld can be run here, else why not.
  static std::string unavailableReason();

  Rigctld();  // starts it on a free port; throws when it does not come up
  // The same, driving hamlib's model on a serial device instead of the dummy.
  Rigctld(int model, std::string device);
  ~Rigctld();  // stops it
  Rigctld(const Rigctld&) = delete;
  Rigctld& operator=(const Rigctld&) = delete;

  int port() const { return port_; }
  std::string address() const;  // HOST:PORT, for rig.device
  void kill();                  // gone at once, as a pulled cable
  void start();                 // up again on the same port, the dummy as new

  // rigctl against it: the arguments as on rigctl's command line after the
  // model and the address ("F 7012300", "m"); its output, blanks trimmed.
  std::string rigctl(const std::string& arguments) const;

 private:
  const int model_ = 1;
  const std::string device_;
  int port_ = 0;
  pid_t pid_ = -1;
};

class RigctldStandIn {
 public:
  // Passes every connection on to upstreamPort; each command line the
  // client sends is held back answerDelay before it goes on.
  explicit RigctldStandIn(int upstreamPort,
                          std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0));
  ~RigctldStandIn();
  RigctldStandIn(const RigctldStandIn&) = delete;
  RigctldStandIn& operator=(const RigctldStandIn&) = delete;

  std::string address() const;
  // Every line the clients sent so far, in order, without the line end.
  std::vector<std::string> commands() const;
  // The first line at or after position from that starts with prefix, once
  // it has arrived (empty after ten seconds without it).
  std::string waitForCommand(const std::string& prefix, size_t from = 0) const;

 private:
  void acceptLoop();
  void relay(int client);

  const int upstreamPort_;
  const std::chrono::milliseconds delay_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<std::thread> relays_;  // the acceptor's alone until it ends
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<std::string> commands_;
};

}  // namespace testing_support
