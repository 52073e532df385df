// Start-up figures: reading a full log of 5000 QSOs into the logger (the
// records, their scoring and the listing), and the real binary from its
// start on a pseudo-terminal to its first full screen with that log.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/prefix_list.h"
#include "e2e/harness.h"
#include "full_log.h"
#include "lifecycle/log_file.h"
#include "support/fake_platform.h"

namespace {

constexpr int kQsoCount = 5000;

void LoadLogOf5000Qsos(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("TEST.LOG", bench::fullLogBytes(kQsoCount));
  for (auto _ : state) {
    state.PauseTiming();
    auto fake = std::make_unique<testing_support::FakePlatform>();
    auto logger = std::make_unique<kalmo::Logger>(fake->platform);
    logger->logFileName = "TEST.LOG";
    kalmo::loadPrefixList(*logger);
    logger->log.logCapacity = kalmo::computeLogCapacity();
    kalmo::allocateTables(*logger);
    kalmo::selectLogWindow(*logger);
    state.ResumeTiming();
    kalmo::loadLog(*logger);
    benchmark::DoNotOptimize(logger->log.nextFreeIndex);
  }
  state.SetItemsProcessed(state.iterations() * kQsoCount);
}
BENCHMARK(LoadLogOf5000Qsos)->Unit(benchmark::kMillisecond);

// From the start of kalmo with the contest's name to the help pages, which
// the start-up shows once every file is read and the screen is drawn.
void StartupToTheFirstFullScreen(benchmark::State& state) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             dir.path() + "/DEMO.PAR");
  dir.write("DEMO.LOG", bench::fullLogBytes(kQsoCount));
  auto env = e2e::testEnvironment(dir.path());
  env["KALMO_SOUND_DEVICE"] = state.range(0) ? "" : "none";
  for (auto _ : state) {
    e2e::PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), env);
    if (!kalmo.waitForText("H E L P", std::chrono::seconds(20))) {
      state.SkipWithError("kalmo did not show its help pages");
      break;
    }
  }
}
BENCHMARK(StartupToTheFirstFullScreen)
    ->ArgName("sound")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
