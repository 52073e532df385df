// What kalmo costs the machine while it waits: the real binary on a
// pseudo-terminal with a log of 5000 QSOs, left alone at the entry screen.
//  - resident memory after start-up (VmRSS, and its anonymous part RssAnon,
//    from /proc/PID/status), with nothing configured and with each service;
//  - wake-ups per second over 10 s: the context switches of every thread
//    (voluntary and not, /proc/PID/task/*/status) counted before and after,
//    with the sound device off and on (run it under bench/with_null_sink.sh
//    for a sound server), on SSB and on CW, each thread's share in the
//    label. The binary is bench::kalmoBinary().
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "full_log.h"
#include "kalmo_binary.h"
#include "support/fake_platform.h"

namespace {

constexpr int kQsoCount = 5000;

// A number of kB (or a count) from a /proc status file's line key.
long statusValue(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return 0;
}

// Context switches of each thread, by name and id.
std::map<std::string, long> switchesByThread(pid_t pid) {
  std::map<std::string, long> counts;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    const std::string status = task.path().string() + "/status";
    std::ifstream in(status);
    std::string name;
    std::getline(in, name);
    name = name.substr(name.find_first_not_of(" \t", 5)) + "/" + task.path().filename().string();
    counts[name] = statusValue(status, "voluntary_ctxt_switches") +
                   statusValue(status, "nonvoluntary_ctxt_switches");
  }
  return counts;
}

// A contest directory with DEMO and a full log, and the environment that
// configures the services asked for.
struct Station {
  explicit Station(bool sound) : env(e2e::testEnvironment(dir.path())) {
    // Keyed on COM1, a port that records its lines.
    dir.write("DEMO.PAR", e2e::keyedDemoParameters());
    dir.write("DEMO.LOG", bench::fullLogBytes(kQsoCount));
    if (sound) {
      // The default device of the sound server this benchmark runs with.
      env.erase("KALMO_SOUND_DEVICE");
      for (const char* name : {"PULSE_SERVER", "ALSA_CONFIG_PATH"}) {
        if (const char* value = std::getenv(name)) env[name] = value;
      }
    }
    env["KALMO_COM1"] = "record:" + dir.path() + "/COM1.REC";
  }
  testing_support::TempDir dir;
  std::map<std::string, std::string> env;
};

// Past the start-up's help pages and " GMT OK? " window to the entry screen.
bool startToTheEntryScreen(e2e::PtyProcess& kalmo) {
  if (!kalmo.waitForText("H E L P", std::chrono::seconds(20))) return false;
  kalmo.sendKeys("\x1b");
  if (!kalmo.waitForText("GMT OK?")) return false;
  kalmo.sendKeys("\x1b");
  kalmo.settle();
  return true;
}

enum Service { kNothing, kRadio, kStationLink, kSound };

void MemoryAfterStartup(benchmark::State& state) {
  const auto service = static_cast<Service>(state.range(0));
  Station station(service == kSound);
  // A radio and a broker that are not there: the libraries load and the
  // link retries, which is what memory is paid for.
  if (service == kRadio) {
    station.env["KALMO_RIG_MODEL"] = "2";
    station.env["KALMO_RIG_DEVICE"] = "127.0.0.1:1";
  }
  if (service == kStationLink) {
    station.env["KALMO_NET_BROKER"] = "127.0.0.1:1";
    station.env["KALMO_NET_STATION"] = "RUN1";
  }
  for (auto _ : state) {
    e2e::PtyProcess kalmo(bench::kalmoBinary(), {"DEMO"}, station.dir.path(), station.env);
    if (!startToTheEntryScreen(kalmo)) {
      state.SkipWithError("kalmo did not start");
      break;
    }
    const std::string status = "/proc/" + std::to_string(kalmo.pid()) + "/status";
    state.counters["VmRSS_MB"] = statusValue(status, "VmRSS") / 1024.0;
    state.counters["RssAnon_MB"] = statusValue(status, "RssAnon") / 1024.0;
    state.counters["VmHWM_MB"] = statusValue(status, "VmHWM") / 1024.0;
  }
}
BENCHMARK(MemoryAfterStartup)
    ->ArgNames({"service"})  // 0 nothing, 1 radio, 2 station link, 3 sound
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void IdleWakeupsPerSecond(benchmark::State& state) {
  Station station(state.range(0) != 0);
  const bool cw = state.range(1) != 0;
  for (auto _ : state) {
    e2e::PtyProcess kalmo(bench::kalmoBinary(), {"DEMO"}, station.dir.path(), station.env);
    if (!startToTheEntryScreen(kalmo)) {
      state.SkipWithError("kalmo did not start");
      break;
    }
    kalmo.sendKeys(cw ? "\x1b[1;3S" : "\x1b[1;3R");  // Alt-F4 CW, Alt-F3 SSB
    // One element sent and done, so that the sound device has been opened.
    kalmo.sendKeys("\eOP");  // F1: the CQ message
    kalmo.settle(std::chrono::seconds(1));
    kalmo.sendKeys("\x1b");
    kalmo.settle(std::chrono::seconds(6));
    const auto before = switchesByThread(kalmo.pid());
    kalmo.settle(std::chrono::seconds(10));
    const auto after = switchesByThread(kalmo.pid());
    long total = 0;
    std::string label;
    for (const auto& [thread, count] : after) {
      const auto was = before.find(thread);
      const long woke = count - (was == before.end() ? 0 : was->second);
      total += woke;
      if (woke > 0) label += thread + " " + std::to_string(woke / 10) + "/s ";
    }
    state.counters["wakeups_per_s"] = total / 10.0;
    state.SetLabel(label);
  }
}
BENCHMARK(IdleWakeupsPerSecond)
    ->ArgNames({"sound", "cw"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
