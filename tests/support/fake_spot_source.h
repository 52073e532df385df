// Spot sources for tests: what the test delivers is handed out by take()
// and told to the arrival hook, as the real sources' thread does.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/spot_source.h"

namespace testing_support {

class FakeSpotSource : public platform::SpotSource {
 public:
  explicit FakeSpotSource(std::vector<std::string> names = {"CLUSTER 1"})
      : names_(std::move(names)) {}

  const std::vector<std::string>& names() const override { return names_; }
  std::vector<platform::SpotEvent> take() override { return std::exchange(incoming, {}); }
  platform::SpotSourceCounts counts() const override { return {}; }
  bool send(size_t source, const std::string& line) override {
    if (source >= up.size() || !up[source]) return false;
    sent.emplace_back(source, line);
    return true;
  }
  void setArrivalHook(std::function<void()> hook) override { arrivalHook = std::move(hook); }

  void deliver(platform::SpotEvent event) {
    incoming.push_back(std::move(event));
    if (arrivalHook) arrivalHook();
  }
  void line(const std::string& text, size_t source = 0) {
    deliver({platform::SpotEvent::Kind::kLine, source, text});
  }

  std::vector<platform::SpotEvent> incoming;
  std::vector<bool> up = std::vector<bool>(8, false);  // which sources take a line
  std::vector<std::pair<size_t, std::string>> sent;
  std::function<void()> arrivalHook;

 private:
  std::vector<std::string> names_;
};

}  // namespace testing_support
