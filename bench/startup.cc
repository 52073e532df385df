// Start-up figures: reading a full log of 5000 QSOs into the logger (the
// records, their scoring and the listing), and the real binary from its
// start on a pseudo-terminal to its first full screen with that log.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "contest/prefix_list.h"
#include "contest/super_check_partial.h"
#include "desk/entry_screen.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "e2e/harness.h"
#include "full_log.h"
#include "kalmo_binary.h"
#include "platform/files.h"
#include "super_check_partial_file.h"
#include "support/fake_platform.h"

namespace {

constexpr int kQsoCount = 5000;
constexpr int kSuperCheckPartialCalls = 50000;

void LoadLogOf5000Qsos(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("TEST.LOG", bench::fullLogBytes(kQsoCount));
  for (auto _ : state) {
    state.PauseTiming();
    auto fake = std::make_unique<testing_support::FakePlatform>();
    auto logger = std::make_unique<kalmo::Logger>(fake->platform);
    logger->logFileName = "TEST.LOG";
    logger->scoring.prefixTable = kalmo::readPrefixList(fake->files);
    logger->log.logCapacity = kalmo::computeLogCapacity();
    kalmo::allocateTables(logger->log);
    kalmo::selectLogWindow(*logger);
    state.ResumeTiming();
    kalmo::loadLog(*logger);
    benchmark::DoNotOptimize(logger->log.nextFreeIndex);
  }
  state.SetItemsProcessed(state.iterations() * kQsoCount);
}
BENCHMARK(LoadLogOf5000Qsos)->Unit(benchmark::kMillisecond);

// What a super check partial file adds to the start-up: MASTER.SCP read and
// indexed, 50,000 calls.
void LoadSuperCheckPartialOf50000Calls(benchmark::State& state) {
  testing_support::TempDir dir;
  dir.write("MASTER.SCP", bench::superCheckPartialText(kSuperCheckPartialCalls));
  platform::PosixFiles files;
  for (auto _ : state) {
    kalmo::SuperCheckPartial scp =
        kalmo::SuperCheckPartial::parse(platform::files::readAll(files, "MASTER.SCP"));
    benchmark::DoNotOptimize(scp.size());
  }
  state.SetItemsProcessed(state.iterations() * kSuperCheckPartialCalls);
}
BENCHMARK(LoadSuperCheckPartialOf50000Calls)->Unit(benchmark::kMillisecond);

// From the start of kalmo with the contest's name to the help pages, which
// the start-up shows once every file is read and the screen is drawn; with
// and without the sound device, and with a MASTER.SCP of 50,000 calls.
// The binary is bench::kalmoBinary().
void StartupToTheFirstFullScreen(benchmark::State& state) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             dir.path() + "/DEMO.PAR");
  dir.write("DEMO.LOG", bench::fullLogBytes(kQsoCount));
  if (state.range(1))
    dir.write("MASTER.SCP", bench::superCheckPartialText(kSuperCheckPartialCalls));
  platform::PosixFiles files;
  auto env = e2e::testEnvironment(dir.path());
  env["KALMO_SOUND_DEVICE"] = state.range(0) ? "" : "none";
  for (auto _ : state) {
    e2e::PtyProcess kalmo(bench::kalmoBinary(), {"DEMO"}, dir.path(), env);
    if (!kalmo.waitForText("H E L P", std::chrono::seconds(20))) {
      state.SkipWithError("kalmo did not show its help pages");
      break;
    }
  }
}
BENCHMARK(StartupToTheFirstFullScreen)
    ->ArgNames({"sound", "scp"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
