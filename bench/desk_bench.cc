// The logging desk on a full contest: reading and counting a 5000-QSO log,
// rescoring it after an old line is committed, and the whole check of a call
// (prefix lookup, worked-before panel with the dupe check, new multiplier)
// against it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desk/entry_screen.h"
#include "desk/prefix_list.h"
#include "desk/scoring.h"
#include "lifecycle/log_file.h"
#include "lifecycle/logger.h"
#include "platform/files.h"

namespace {

using namespace kalmo;

// Platform services that nothing here waits on or sounds.
struct QuietKeyboard : platform::Keyboard {
  uint8_t readKey() override { return 27; }
  bool keyPending() override { return false; }
};
struct QuietClock : platform::Clock {
  platform::DateTime now() override { return platform::toDateTime(systemNow()); }
  void delayMs(uint32_t) override {}

 protected:
  std::chrono::system_clock::time_point systemNow() override {
    return std::chrono::system_clock::now();
  }
};
struct QuietSpeaker : platform::Speaker {
  void toneOn(int) override {}
  void toneOff() override {}
};
struct QuietCapsLock : platform::CapsLock {
  bool on() override { return false; }
  void reset() override {}
};
struct NoPortDevices : platform::PortDevices {
  std::unique_ptr<platform::PortRegister> open(const std::string&, platform::PortKind,
                                               std::string& error) override {
    error = "no ports here";
    return nullptr;
  }
};

constexpr int kQsos = LogTable::kMaxCapacity;

// A contest of 5000 QSOs in a temporary directory: Scandinavian stations of
// every area on the six bands, a few unlisted ones and some dupes.
class Contest {
 public:
  Contest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalmo-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    std::filesystem::current_path(dir_);
    logger.log.logCapacity = kQsos;
    allocateTables(logger);
    logger.contestName = "BENCH";
    logger.logFileName = "BENCH.LOG";
    logger.params.location = 2;
    logger.scoring.prefixTable = parsePrefixList(readPrefixListLines());
    selectLogWindow(logger);
    platform::files::replaceWhole(logger.logFileName, logBytes());
  }
  ~Contest() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void load() {
    logger.scoring.clearCounters();
    loadLog(logger);
  }

  QuietKeyboard keyboard;
  QuietClock clock;
  QuietSpeaker speaker;
  QuietCapsLock capsLock;
  platform::PortTable ports;
  NoPortDevices portDevices;
  platform::VectorTable vectors = platform::dosVectorTable();
  platform::Screen screen;
  platform::Platform platform{screen,   keyboard, clock,       speaker,
                              capsLock, ports,    portDevices, vectors};
  Logger logger{platform};

 private:
  static std::string logBytes() {
    static const char* const kPrefixes[] = {"SM", "SA", "OH", "OG", "LA", "LB", "OZ", "OU",
                                            "OY", "TF", "JW", "OX", "XP", "DL", "G",  "K"};
    std::string bytes;
    for (int i = 1; i <= kQsos; ++i) {
      QsoRecord r;
      r.qsoNumber = rightJustified(i, 4);
      r.qsoDate = "221226";
      r.qsoTime = "1200";
      r.band = kBandNames[i % 6 + 1];
      r.mode = kModeNames[i % 2 + 1];
      r.rstSent = r.rstReceived = kDefaultReports[i % 2 + 1];
      r.call = std::string(kPrefixes[i % 16]) + std::to_string(i % 10) + "A" +
               static_cast<char>('A' + i / 10 % 26) + static_cast<char>('A' + i / 260 % 26);
      r.numberReceived = rightJustified(i % 1000, 3);
      bytes += r.toBytes();
    }
    return bytes;
  }

  std::string dir_;
};

void BM_LoadAndCountLog(benchmark::State& state) {
  Contest contest;
  for (auto _ : state) {
    contest.load();
    benchmark::DoNotOptimize(contest.logger.scoring.pointsTotal());
  }
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_LoadAndCountLog)->Unit(benchmark::kMillisecond);

void BM_RescoreLog(benchmark::State& state) {
  Contest contest;
  contest.load();
  Logger& logger = contest.logger;
  logger.log.currentIndex = kQsos / 2;
  logger.desk.logRow = 5;
  for (auto _ : state) {
    rescoreLog(logger, logger.log.currentIndex);
    benchmark::DoNotOptimize(logger.scoring.multsTotal());
  }
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_RescoreLog)->Unit(benchmark::kMillisecond);

// What the entry cycle runs when a call is left on the entry line of a full
// log: the prefix lookup, the needed bands, the worked-before panel with the
// dupe check over every QSO, and the new-multiplier test.
void BM_CallCheck(benchmark::State& state) {
  Contest contest;
  contest.load();
  Logger& logger = contest.logger;
  logger.log.currentIndex = logger.log.nextFreeIndex;
  const std::string call = "SM5AQB";
  for (auto _ : state) {
    classifyCall(logger, call, 4, true);
    markNeededBands(logger, logger.scoring.currentMult);
    bool dupe = showWorkedBefore(logger, call, "20 ");
    bool isNew = isNewMult(logger, logger.log.currentIndex, false);
    benchmark::DoNotOptimize(dupe);
    benchmark::DoNotOptimize(isNew);
  }
}
BENCHMARK(BM_CallCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
