// The label printer on the largest log it takes: reading 7000 QSOs, the End
// run from the first QSO to the last (every step past the bottom row redraws
// the list), the search back through the whole log, and one label of every
// size.
#include <benchmark/benchmark.h>

#include <string>

#include "full_log.h"
#include "labels/label_layouts.h"
#include "labels/label_log.h"
#include "labels/label_printer.h"
#include "labels/qso_list.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

// A label printer over a 7000-QSO log in a temporary directory.
class BigLog {
 public:
  BigLog() {
    platform::files::replaceWhole(fake.files, "BIG.LOG",
                                  bench::fullLogBytes(runoqsl::kMaxLabelLog));
  }

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  ui::Ui ui{fake.screen, fake.keyboard, fake.clock};
  platform::PrinterPorts printers;
  runoqsl::LabelPrinter lp{fake.platform, ui, printers};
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
