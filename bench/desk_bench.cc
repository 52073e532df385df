// The logging desk on a full contest: reading and counting a 5000-QSO log
// (with and without the frequency file beside it), rescoring it after an
// old line is committed, and the whole check of a call (prefix lookup,
// worked-before panel with the dupe check, new multiplier) against it; and
// the file writes of a new QSO's commit, with and without its frequency.
#include <benchmark/benchmark.h>

#include <string>

#include "contest/frequency_file.h"
#include "contest/log_file.h"
#include "contest/prefix_list.h"
#include "contest/totals.h"
#include "desk/entry_screen.h"
#include "desk/frequency_file.h"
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

// The same with a frequency for every QSO beside the log.
void BM_LoadAndCountLogWithFrequencies(benchmark::State& state) {
  Contest contest;
  const LogTable log = readLog(bench::fullLogBytes(kQsos), kQsos);
  std::string entries;
  for (int i = 1; i <= kQsos; ++i) entries += frequencyEntry(14'000'000 + i, log[i]);
  platform::files::replaceWhole(contest.logger.platform.files, "BENCH.FRQ", entries);
  for (auto _ : state) {
    contest.load();
    benchmark::DoNotOptimize(contest.logger.frequencies.data());
  }
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_LoadAndCountLogWithFrequencies)->Unit(benchmark::kMillisecond);

// storeQso of new QSOs on an empty log, each record synced, and with
// radio = 1 its frequency's entry synced after it: what a commit waits for
// on this machine's disk.
void BM_StoreNewQso(benchmark::State& state) {
  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
  logger.log.logCapacity = kQsos;
  allocateTables(logger.log);
  logger.contestName = "BENCH";
  logger.logFileName = "BENCH.LOG";
  const LogTable full = readLog(bench::fullLogBytes(kQsos), kQsos);
  const bool radio = state.range(0) != 0;
  int index = 0;
  for (auto _ : state) {
    ++index;
    logger.log[index] = full[index];
    logger.log.nextFreeIndex = index + 1;
    // The entry is written whenever the frequency is not 0, whatever the
    // record's band.
    setQsoFrequency(logger, index, {radio ? 14'025'000u : 0u, 0});
    storeQso(logger, index);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreNewQso)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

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
