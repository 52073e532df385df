// The label printer on the largest log it takes: reading 7000 QSOs, the End
// run from the first QSO to the last (every step past the bottom row redraws
// the list), the search back through the whole log, and one label of every
// size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "labels/label_layouts.h"
#include "labels/label_log.h"
#include "labels/label_printer.h"
#include "labels/qso_list.h"
#include "platform/files.h"

namespace {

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

// A label printer over a 7000-QSO log in a temporary directory.
class BigLog {
 public:
  BigLog() {
    char pattern[] = "/tmp/labels-bench-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::string bytes;
    for (int i = 1; i <= runoqsl::kMaxLabelLog; ++i) {
      kalmo::QsoRecord q;
      q.qsoNumber = kalmo::rightJustified(i, 4);
      q.qsoDate = "200926";
      q.qsoTime = "1203";
      q.band = kalmo::kBandNames[1 + i % 6];
      q.call = "SM" + std::to_string(i % 8) + "X" + std::to_string(i);
      q.rstSent = "599";
      q.rstReceived = "599";
      q.mode = "CW ";
      bytes += q.toBytes();
    }
    platform::files::replaceWhole("BIG.LOG", bytes);
  }
  ~BigLog() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  platform::Screen screen;
  QuietKeyboard keyboard;
  QuietClock clock;
  QuietSpeaker speaker;
  QuietCapsLock capsLock;
  platform::PortTable ports;
  NoPortDevices portDevices;
  platform::VectorTable vectors{};
  platform::Platform platform{screen,   keyboard, clock,       speaker,
                              capsLock, ports,    portDevices, vectors};
  ui::Ui ui{screen, keyboard, clock};
  platform::PrinterPorts printers;
  runoqsl::LabelPrinter lp{platform, ui, printers};

 private:
  std::string dir_;
  std::filesystem::path previous_;
};

BigLog& bigLog() {
  static BigLog log;
  return log;
}

void BM_LoadLabelLog(benchmark::State& state) {
  BigLog& b = bigLog();
  for (auto _ : state) {
    runoqsl::loadLabelLog(b.lp, "BIG.LOG");
    benchmark::DoNotOptimize(b.lp.labelLog.data());
  }
  state.SetItemsProcessed(state.iterations() * runoqsl::kMaxLabelLog);
}
BENCHMARK(BM_LoadLabelLog)->Unit(benchmark::kMillisecond);

void BM_EndRunThroughTheLog(benchmark::State& state) {
  BigLog& b = bigLog();
  runoqsl::loadLabelLog(b.lp, "BIG.LOG");
  b.lp.logFileName = "BIG.LOG";
  runoqsl::showQsoList(b.lp);
  for (auto _ : state) {
    state.PauseTiming();
    b.lp.currentQso = 1;
    b.lp.listRow = 1;
    state.ResumeTiming();
    runoqsl::runToEnd(b.lp);
  }
  state.SetItemsProcessed(state.iterations() * (runoqsl::kMaxLabelLog - 1));
}
BENCHMARK(BM_EndRunThroughTheLog)->Unit(benchmark::kMillisecond);

void BM_SearchWithoutAMatch(benchmark::State& state) {
  BigLog& b = bigLog();
  runoqsl::loadLabelLog(b.lp, "BIG.LOG");
  b.lp.logFileName = "BIG.LOG";
  runoqsl::showQsoList(b.lp);
  b.lp.searchText = "NOSUCHCALL";
  for (auto _ : state) {
    state.PauseTiming();
    runoqsl::showQsoList(b.lp);
    state.ResumeTiming();
    runoqsl::searchBackwards(b.lp, false);
  }
  state.SetItemsProcessed(state.iterations() * (runoqsl::kMaxLabelLog - 1));
}
BENCHMARK(BM_SearchWithoutAMatch)->Unit(benchmark::kMillisecond);

void BM_WriteLabel(benchmark::State& state) {
  runoqsl::LabelSettings settings;
  settings.labelSize = static_cast<int>(state.range(0));
  settings.labelRows = 20;
  runoqsl::OperatorData user{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};
  kalmo::QsoRecord q;
  q.call = "OH2BH";
  q.qsoDate = "200926";
  q.band = "20 ";
  q.mode = "CW ";
  for (auto _ : state) benchmark::DoNotOptimize(runoqsl::writeLabel(settings, q, user));
}
BENCHMARK(BM_WriteLabel)->DenseRange(runoqsl::kSizeA, runoqsl::kSizeF);

}  // namespace

BENCHMARK_MAIN();
