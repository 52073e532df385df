// A station link for tests: it keeps what the position published, hands out
// what the test puts in, and reports the status the test sets. What the test
// delivers is put in and told to the arrival hook, as the link's thread does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/station_link.h"

namespace testing_support {

class FakeStationLink : public platform::StationLink {
 public:
  explicit FakeStationLink(std::string position) : position_(std::move(position)) {}

  const std::string& position() const override { return position_; }
  void publish(uint32_t index, const platform::LinkRecord& record, uint64_t frequencyHz) override {
    published.push_back({position_, index, ++lastVersion_, frequencyHz, record});
  }
  void publishedOwnLog() override { ownLogAt = published.size(); }
  std::vector<platform::QsoVersion> takeReceived() override { return std::exchange(incoming, {}); }
  void publishOwn(const std::string& leaf, const std::string& payload, bool /*retain*/) override {
    publishedOwn.push_back({position_, leaf, payload});
  }
  void listen(const std::string& leaf) override { listened.push_back(leaf); }
  std::vector<platform::PositionMessage> takeMessages() override {
    return std::exchange(incomingMessages, {});
  }
  platform::StationLinkStatus status() const override { return linkStatus; }
  void setArrivalHook(std::function<void()> hook) override { arrivalHook = std::move(hook); }

  void deliver(const platform::QsoVersion& qso) {
    incoming.push_back(qso);
    if (arrivalHook) arrivalHook();
  }

  void deliver(const platform::PositionMessage& message) {
    incomingMessages.push_back(message);
    if (arrivalHook) arrivalHook();
  }

  std::vector<platform::QsoVersion> published;
  std::vector<platform::PositionMessage> publishedOwn;
  std::vector<std::string> listened;
  std::vector<platform::PositionMessage> incomingMessages;
  std::vector<platform::QsoVersion> incoming;
  // How many QSOs had gone out when the position's log was handed over.
  std::optional<size_t> ownLogAt;
  platform::StationLinkStatus linkStatus{.connected = true};
  std::function<void()> arrivalHook;

 private:
  std::string position_;
  uint64_t lastVersion_ = 0;
};

}  // namespace testing_support
