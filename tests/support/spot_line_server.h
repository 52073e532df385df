// A spot source for the tests: a line service on a free loopback port that
// speaks a cluster node's login dialogue and then replays the lines it was
// given, the way a DX cluster node or a skimmer feed does. It serves one
// client at a time, on a thread of its own, and records what the client
// sent.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct SpotStream {
  std::string prompt = "login: ";  // sent first, without a line end; empty: none
  bool askPassword = false;        // "password: " after the call
  std::string welcome = "Hello, welcome to the test node\r\n";  // after the login
  // Sent as they are after the welcome and once the client's commands came
  // (commandsBefore lines of them), then the connection is left open, or
  // closed by close().
  std::vector<std::string> lines;
  size_t commandsBefore = 0;
  // Closes the connection after the lines.
  bool closeAfter = false;
};

class SpotLineServer {
 public:
  explicit SpotLineServer(SpotStream stream);
  ~SpotLineServer();
  SpotLineServer(const SpotLineServer&) = delete;
  SpotLineServer& operator=(const SpotLineServer&) = delete;

  int port() const { return port_; }
  // The lines the clients sent, without line ends, across connections.
  std::vector<std::string> received() const;
  // Connections accepted so far.
  int connections() const;
  // Waits until the clients sent count lines, or patience ran out.
  bool waitForReceived(size_t count, std::chrono::milliseconds patience) const;
  bool waitForConnections(int count, std::chrono::milliseconds patience) const;
  // Waits until the lines of the current connection were all sent.
  bool waitForStreamSent(std::chrono::milliseconds patience) const;
  // Ends the current connection, as a node that restarts does; the next
  // one is served the stream again.
  void dropClient();
  // Sends more bytes on the current connection.
  void sendRaw(const std::string& bytes);

 private:
  void serve();
  bool readLine(int fd, std::string& line);

  SpotStream stream_;
  int listenFd_ = -1;
  int port_ = 0;
  int stopFd_ = -1;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> received_;
  int connections_ = 0;
  bool streamSent_ = false;
  int clientFd_ = -1;
  std::string pending_;  // bytes read after a line
  std::thread thread_;
};

}  // namespace testing_support
