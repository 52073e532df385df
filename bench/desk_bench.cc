// The logging desk on a full contest: reading and counting a 5000-QSO log,
// rescoring it after an old line is committed, and the whole check of a call
// (prefix lookup, worked-before panel with the dupe check, new multiplier)
// against it.
#include <benchmark/benchmark.h>

#include <string>

#include "contest/prefix_list.h"
#include "contest/totals.h"
#include "desk/entry_screen.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "desk/scoring.h"
#include "full_log.h"
#include "platform/files.h"
#include "support/fake_platform.h"

namespace {

using namespace kalmo;

constexpr int kQsos = LogTable::kMaxCapacity;

// A contest of 5000 QSOs in a temporary directory: Scandinavian stations of
// every area on the six bands, a few unlisted ones and some dupes.
class Contest {
 public:
  Contest() {
    logger.log.logCapacity = kQsos;
    allocateTables(logger.log);
    logger.contestName = "BENCH";
    logger.logFileName = "BENCH.LOG";
    logger.params.location = Location::kDx;
    logger.scoring.prefixTable = readPrefixList(logger.platform.files);
    selectLogWindow(logger);
    platform::files::replaceWhole(logger.platform.files, logger.logFileName,
                                  bench::fullLogBytes(kQsos));
  }

  void load() {
    logger.scoring.clearCounters();
    loadLog(logger);
  }

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
};

void BM_LoadAndCountLog(benchmark::State& state) {
  Contest contest;
  for (auto _ : state) {
    contest.load();
    benchmark::DoNotOptimize(scoreTotals(contest.logger.scoring).totalPoints);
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
    benchmark::DoNotOptimize(scoreTotals(logger.scoring).totalMults);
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
    classifyCall(logger, call, Band::k20, true);
    markNeededBands(logger.scoring, logger.scoring.currentMult);
    bool dupe = showWorkedBefore(logger, call, "20 ");
    bool isNew = isNewMult(logger.scoring, logger.log[logger.log.currentIndex], false);
    benchmark::DoNotOptimize(dupe);
    benchmark::DoNotOptimize(isNew);
  }
}
BENCHMARK(BM_CallCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
