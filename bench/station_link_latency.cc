// From the commit on one position to the QSO at another position's link, on
// loopback through a private broker: publish on one link to takeReceived on
// the other, polled every 0.1 ms (station_commit_latency times it on to the
// other desk's union).
// Alone, and while three positions send 10 QSOs a second each. A plain
// program: it prints p50 and p99 in ms.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/linux/mqtt/mosquitto_station_link.h"
#include "platform/linux/station_link_plugin.h"
#include "support/private_broker.h"
#include "timing_figures.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::PrivateBroker;

platform::LinkRecord record(uint32_t n) {
  platform::LinkRecord r{};
  r[21] = 6;  // a call of six characters
  for (int i = 0; i < 6; ++i) r[22 + i] = static_cast<uint8_t>('A' + (n + i) % 26);
  return r;
}

std::unique_ptr<platform::MosquittoStationLink> position(const PrivateBroker& broker,
                                                         const char* name) {
  platform::StationLinkSettings s = broker.settings(name);
  auto link = std::make_unique<platform::MosquittoStationLink>(
      s, platform::readBrokerPassword(s), broker.place(name, "SM5XX", "BENCH"));
  link->publishedOwnLog();  // an empty log
  while (!link->status().connected) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return link;
}

// Waits for QSO index of the sender on the receiver, polling every step.
int64_t waitFor(platform::StationLink& receiver, uint32_t index, Clock::time_point sent,
                std::chrono::microseconds step) {
  for (;;) {
    for (const platform::QsoVersion& q : receiver.takeReceived())
      if (q.index == index) return std::chrono::nanoseconds(Clock::now() - sent).count();
    std::this_thread::sleep_for(step);
  }
}

}  // namespace

int main() {
  if (std::string why = PrivateBroker::unavailableReason(); !why.empty()) {
    fprintf(stderr, "station_link_latency: %s\n", why.c_str());
    return 1;
  }
  PrivateBroker broker({.persistence = true});
  auto run = position(broker, "RUN"), mult = position(broker, "MULT"), m2 = position(broker, "M2");
  constexpr uint32_t kQsos = 1000;
  std::vector<int64_t> link;
  for (uint32_t n = 1; n <= kQsos; ++n) {
    const auto sent = Clock::now();
    run->publish(n, record(n), 14'012'000);
    link.push_back(waitFor(*mult, n, sent, std::chrono::microseconds(100)));
  }
  printf("commit to the other link, %u QSOs: p50 %.2f ms, p99 %.2f ms\n", kQsos,
         bench::percentileUs(link, 0.5) / 1000, bench::percentileUs(link, 0.99) / 1000);

  // Three positions at 10 QSOs a second each, for 20 seconds.
  std::vector<int64_t> under;
  const auto start = Clock::now();
  for (uint32_t k = 0; k < 200; ++k) {
    const auto due = start + std::chrono::milliseconds(100 * k);
    std::this_thread::sleep_until(due);
    const auto sent = Clock::now();
    mult->publish(2000 + k, record(k), 0);
    m2->publish(2000 + k, record(k + 1), 0);
    run->publish(kQsos + 1 + k, record(k + 2), 0);
    under.push_back(waitFor(*mult, kQsos + 1 + k, sent, std::chrono::microseconds(100)));
  }
  printf("the same with three positions at 10 QSOs/s each: p50 %.2f ms, p99 %.2f ms\n",
         bench::percentileUs(under, 0.5) / 1000, bench::percentileUs(under, 0.99) / 1000);
  return 0;
}
