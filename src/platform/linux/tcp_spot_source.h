// The spot sources over TCP: each cluster node and skimmer feed is a telnet
// line service. One thread of its own connects to every source, answers the
// login dialogue (the call at a "login:" or "call:" prompt, the password at
// a "password:" prompt), sends the commands after the first line that
// follows, and gathers the lines. A source that cannot be reached or goes is
// tried again after a wait that doubles up to a minute. A line is at most
// kMaxLineLength bytes (a longer one is dropped whole), and at most
// kMaxQueuedLines wait for the reader (the oldest go first), so a source that
// floods or sends without end holds a bounded amount of memory.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/spot_settings.h"
#include "platform/spot_source.h"

namespace platform {

class TcpSpotSource : public SpotSource {
 public:
  static constexpr size_t kMaxLineLength = 512;
  static constexpr size_t kMaxQueuedLines = 4096;
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLastRetryMs = 60000;

  // login: the call to log in with; password: empty for none.
  TcpSpotSource(const SpotSettings& settings, std::string login, std::string password);
  ~TcpSpotSource() override;
  TcpSpotSource(const TcpSpotSource&) = delete;
  TcpSpotSource& operator=(const TcpSpotSource&) = delete;

  const std::vector<std::string>& names() const override { return names_; }
  std::vector<SpotEvent> take() override;
  SpotSourceCounts counts() const override;
  bool send(size_t source, const std::string& line) override;
  void setArrivalHook(std::function<void()> hook) override;

 private:
  struct Connection;
  void run();
  // Queues an event; the hook is called once until the next take().
  void deliver(SpotEvent event);

  std::vector<std::string> names_;
  std::vector<SpotServer> servers_;
  std::string login_, password_;
  std::vector<std::string> commands_;

  mutable std::mutex mutex_;
  std::deque<SpotEvent> queue_;
  size_t queuedLines_ = 0;
  SpotSourceCounts counts_;
  std::vector<bool> up_;  // as last delivered
  std::vector<std::pair<size_t, std::string>> outbox_;
  std::function<void()> hook_;
  bool hookCalled_ = false;

  int stopFd_ = -1;  // an eventfd: written to stop the thread
  int sendFd_ = -1;  // an eventfd: written when the outbox has lines
  std::thread thread_;
};

}  // namespace platform
