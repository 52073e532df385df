// Keystroke-to-screen latency of the real logger: kalmo on a pseudo-terminal
// with a full log of 5000 QSOs, a call typed into the CALL field letter by
// letter. Each key is timed from its bytes being written to the terminal to
// the letter showing in the CALL field of the entry line, with the live
// partial-call list redrawn for every key from the second letter on. The
// figures are the median, the 99th percentile and the worst key: without a
// radio, with a radio behind a rigctld stand-in that answers every command
// only after 300 ms, and as one position of a station of three on a private
// broker while the two others each send 10 new QSOs a second; and on a
// terminal of 120x25, with the band map in the column beside the screen,
// without spots and while four spot sources send 10,000 spots a minute
// between them; and on 80x25 under the same spots, which then go to the
// band map's table only.
//
// The second benchmark counts what the terminal gets for a key on the same
// log: the bytes, and the write() calls the program makes for them (from the
// kernel's count in /proc/PID/io), for the first letter of a call (the field
// only), the costliest of the letters after it (the one that changes the
// partial-call list) and the help window (most of the screen).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "full_log.h"
#include "platform/linux/mqtt/mosquitto_station_link.h"
#include "platform/linux/station_link_plugin.h"
#include "platform/station_message.h"
#include "record/qso_record.h"
#include "support/fake_platform.h"
#include "support/private_broker.h"
#include "support/qso_builder.h"
#include "support/rigctld.h"
#include "support/spot_line_server.h"
#include "text/strings.h"

namespace {

using namespace std::chrono_literals;

constexpr int kQsoCount = 5000;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

// The entry line: its number, the empty UTC column, then the CALL field.
const std::string& entryLine() {
  static const std::string line = text::rightJustified(kQsoCount + 1, 4) + "      ";
  return line;
}

// kalmo on the full log, at the CALL field of the entry line, with settings
// of its configuration; null (and the state told) when it does not get there.
std::unique_ptr<e2e::PtyProcess> startAtTheEntryLine(
    benchmark::State& state, const testing_support::TempDir& dir,
    const std::map<std::string, std::string>& settings = {}, int cols = 80) {
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             dir.path() + "/DEMO.PAR");
  dir.write("DEMO.LOG", bench::fullLogBytes(kQsoCount));
  auto env = e2e::testEnvironment(dir.path());
  env["KALMO_SOUND_DEVICE"] = "none";
  for (const auto& [name, value] : settings) env[name] = value;
  auto kalmo = std::make_unique<e2e::PtyProcess>(
      e2e::binaryPath("kalmo"), std::vector<std::string>{"DEMO"}, dir.path(), env, 25, cols);
  if (!kalmo->waitForText("H E L P", 20s)) {
    state.SkipWithError("kalmo did not show its help pages");
    return nullptr;
  }
  kalmo->sendKeys("\x1b");
  if (!kalmo->waitForText(" GMT OK? ", 5s)) {
    state.SkipWithError("kalmo did not ask for the time");
    return nullptr;
  }
  kalmo->sendKeys("\x1b");
  kalmo->settle(500ms);
  return kalmo;
}

// The two other positions of a station, each sending a new QSO every 100 ms
// while it lives.
class OtherPositions {
 public:
  explicit OtherPositions(const testing_support::PrivateBroker& broker) {
    for (const char* name : {"MULT", "M2"}) {
      platform::StationLinkSettings s = broker.settings(name);
      links_.push_back(std::make_unique<platform::MosquittoStationLink>(
          s, platform::readBrokerPassword(s), broker.place(name, "G0DEMO", "DEMO")));
      links_.back()->publishedOwnLog();  // each starts with an empty log
    }
    thread_ = std::thread([this] {
      for (uint32_t n = 1; running_ && n <= platform::kMaxLinkIndex; ++n) {
        for (auto& link : links_) link->publish(n, qso(n), 0);
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  ~OtherPositions() {
    running_ = false;
    thread_.join();
  }

 private:
  static platform::LinkRecord qso(uint32_t n) {
    kalmo::QsoRecord r = testing_support::qsoRecord(
        static_cast<int>(n), "SM" + std::to_string(n % 8) + "N" + std::string(1, 'A' + n % 26),
        {.date = "221226", .time = "1200"});
    const std::string bytes = r.toBytes();
    platform::LinkRecord record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
  }
  std::vector<std::unique_ptr<platform::MosquittoStationLink>> links_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// Four spot sources, two cluster nodes and two skimmer feeds, that send a
// spot on 20 m every 6 ms between them (10,000 a minute), each of another
// call and each source in turn, from start() for as long as they live.
class SpotFeed {
 public:
  static constexpr int kSources = 4;

  SpotFeed() {
    for (int i = 0; i < kSources; ++i)
      nodes_.push_back(
          std::make_unique<testing_support::SpotLineServer>(testing_support::SpotStream{}));
  }
  ~SpotFeed() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  // The settings that name the nodes and the feeds.
  std::map<std::string, std::string> settings() const {
    return {{"KALMO_SPOTS_CLUSTER", address(0) + ", " + address(1)},
            {"KALMO_SPOTS_SKIMMER", address(2) + ", " + address(3)}};
  }
  // Once kalmo has logged in to every source.
  bool start() {
    for (const auto& node : nodes_)
      if (!node->waitForStreamSent(10s)) return false;
    thread_ = std::thread([this] {
      auto next = std::chrono::steady_clock::now();
      for (int n = 0; running_; ++n) {
        const std::string call =
            "SM" + std::to_string(n % 8) + static_cast<char>('A' + n / 8 % 26) +
            static_cast<char>('A' + n / 208 % 26) + static_cast<char>('A' + n / 5408 % 26);
        nodes_[n % kSources]->sendRaw("DX de SM5XYZ-#: " + std::to_string(14000 + n % 350) + "." +
                                      std::to_string(n / 350 % 10) + " " + call +
                                      " CW 20 dB 25 WPM CQ 1200Z\r\n");
        next += 6ms;
        std::this_thread::sleep_until(next);
      }
    });
    return true;
  }

 private:
  std::string address(int i) const { return "127.0.0.1:" + std::to_string(nodes_[i]->port()); }

  std::vector<std::unique_ptr<testing_support::SpotLineServer>> nodes_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// state.range(0): 0 without a radio, 1 with the slow one, 2 on a station of
// three positions, 3 with the band map beside the screen on a terminal of
// 120x25, 4 the same while 10,000 spots a minute come, 5 those spots on
// 80x25.
void TypingACallOnAFullLog(benchmark::State& state) {
  const bool slowRadio = state.range(0) == 1, station = state.range(0) == 2;
  const bool column = state.range(0) == 3 || state.range(0) == 4, spots = state.range(0) >= 4;
  state.SetLabel(slowRadio         ? "radio answering after 300 ms"
                 : station         ? "three positions, 10 QSOs/s from each other"
                 : spots && column ? "120x25, band map column, 10,000 spots a minute"
                 : spots           ? "80x25, 10,000 spots a minute from four sources"
                 : column          ? "120x25, band map column, no spots"
                                   : "no radio");
  std::unique_ptr<testing_support::Rigctld> rigctld;
  std::unique_ptr<testing_support::RigctldStandIn> standIn;
  std::map<std::string, std::string> settings;
  if (slowRadio) {
    if (std::string why = testing_support::Rigctld::unavailableReason(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    rigctld = std::make_unique<testing_support::Rigctld>();
    standIn = std::make_unique<testing_support::RigctldStandIn>(rigctld->port(), 300ms);
    settings = {{"KALMO_RIG_MODEL", "2"}, {"KALMO_RIG_DEVICE", standIn->address()}};
  }
  std::unique_ptr<testing_support::PrivateBroker> broker;
  if (station) {
    if (std::string why = testing_support::PrivateBroker::unavailableReason(); !why.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    broker = std::make_unique<testing_support::PrivateBroker>();
    settings = {{"KALMO_NET_BROKER", "127.0.0.1:" + std::to_string(broker->port())},
                {"KALMO_NET_STATION", "RUN"},
                {"KALMO_NET_USER", testing_support::PrivateBroker::kUser},
                {"KALMO_NET_PASSWORD_FILE", broker->passwordFile()}};
  }
  std::unique_ptr<SpotFeed> feed;
  if (spots) {
    feed = std::make_unique<SpotFeed>();
    settings = feed->settings();
  }
  testing_support::TempDir dir;
  auto started = startAtTheEntryLine(state, dir, settings, column ? 120 : 80);
  if (!started) return;
  e2e::PtyProcess& kalmo = *started;
  std::unique_ptr<OtherPositions> others;
  if (station) others = std::make_unique<OtherPositions>(*broker);
  if (feed && !feed->start()) {
    state.SkipWithError("kalmo did not log in to the spot sources");
    return;
  }
  if (column && !kalmo.waitForText("BAND MAP 20 M", 5s)) {
    state.SkipWithError("no band map beside the screen");
    return;
  }
  const std::string& line = entryLine();
  // A call with many earlier matches, then one with none (the whole log is
  // scanned for every key).
  const std::string calls[] = {"SM8ANX", "OH7ZZQ"};
  size_t call = 0;
  std::string typed;
  std::vector<double> latencies;
  for (auto _ : state) {
    typed += calls[call][typed.size()];
    const auto start = std::chrono::steady_clock::now();
    kalmo.sendKeys(typed.substr(typed.size() - 1));
    if (!kalmo.waitForText(line + typed, 2s)) {
      state.SkipWithError(("the key did not show: " + kalmo.terminal().dump()).c_str());
      break;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    latencies.push_back(elapsed.count() * 1e6);
    if (typed.size() < calls[call].size()) continue;
    // Backspace takes the call back, key by key, before the next one.
    while (!typed.empty()) {
      typed.pop_back();
      kalmo.sendKeys("\x7f");
      kalmo.waitForText(line + typed + " ", 2s);
    }
    call = 1 - call;
  }
  if (latencies.empty()) return;
  state.counters["p50_us"] = percentile(latencies, 0.50);
  state.counters["p99_us"] = percentile(latencies, 0.99);
  state.counters["max_us"] = percentile(latencies, 1.0);
}
BENCHMARK(TypingACallOnAFullLog)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

// The write() calls the process has made so far, -1 when unknown.
long writeCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

// What one key costs on the terminal, counted once its output has stopped.
struct KeyOutput {
  double bytes = 0, writes = 0;
};

KeyOutput outputOf(e2e::PtyProcess& kalmo, const std::string& key, const std::string& shown) {
  const size_t bytesBefore = kalmo.outputBytes();
  const long writesBefore = writeCalls(kalmo.pid());
  kalmo.sendKeys(key);
  kalmo.waitForText(shown, 2s);
  for (size_t seen = 0; seen != kalmo.outputBytes();) {
    seen = kalmo.outputBytes();
    kalmo.settle(40ms);
  }
  return {static_cast<double>(kalmo.outputBytes() - bytesBefore),
          static_cast<double>(writeCalls(kalmo.pid()) - writesBefore)};
}

void TerminalOutputPerKey(benchmark::State& state) {
  testing_support::TempDir dir;
  auto started = startAtTheEntryLine(state, dir);
  if (!started) return;
  e2e::PtyProcess& kalmo = *started;
  std::vector<double> letterBytes, letterWrites, partialBytes, partialWrites, helpBytes, helpWrites;
  const std::string call = "SM0AEB";  // the list of earlier QSOs narrows on E and B
  for (auto _ : state) {
    std::string typed;
    for (char c : call) {
      typed += c;
      KeyOutput out = outputOf(kalmo, std::string(1, c), entryLine() + typed);
      (typed.size() == 1 ? letterBytes : partialBytes).push_back(out.bytes);
      (typed.size() == 1 ? letterWrites : partialWrites).push_back(out.writes);
    }
    while (!typed.empty()) {
      typed.pop_back();
      outputOf(kalmo, "\x7f", entryLine() + typed + " ");
    }
    KeyOutput help = outputOf(kalmo, "\x1bh", "H E L P");
    helpBytes.push_back(help.bytes);
    helpWrites.push_back(help.writes);
    outputOf(kalmo, "\x1b", entryLine());
    kalmo.settle(100ms);
  }
  if (letterBytes.empty()) return;
  state.counters["letter_bytes"] = percentile(letterBytes, 0.5);
  state.counters["letter_writes"] = percentile(letterWrites, 0.5);
  state.counters["partial_bytes"] = percentile(partialBytes, 1.0);
  state.counters["partial_writes"] = percentile(partialWrites, 1.0);
  state.counters["help_bytes"] = percentile(helpBytes, 0.5);
  state.counters["help_writes"] = percentile(helpWrites, 0.5);
}
BENCHMARK(TerminalOutputPerKey)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
