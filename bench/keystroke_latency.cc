// Keystroke-to-screen latency of the real logger: kalmo on a pseudo-terminal
// with a full log of 5000 QSOs, a call typed into the CALL field letter by
// letter. Each key is timed from its bytes being written to the terminal to
// the letter showing in the CALL field of the entry line, with the live
// partial-call list redrawn for every key from the second letter on. The
// figures are the median, the 99th percentile and the worst key.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "full_log.h"
#include "record/qso_record.h"
#include "support/fake_platform.h"
#include "text/strings.h"

namespace {

using namespace std::chrono_literals;

constexpr int kQsoCount = 5000;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

void TypingACallOnAFullLog(benchmark::State& state) {
  testing_support::TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             dir.path() + "/DEMO.PAR");
  dir.write("DEMO.LOG", bench::fullLogBytes(kQsoCount));
  auto env = e2e::testEnvironment(dir.path());
  env["KALMO_SOUND_DEVICE"] = "none";
  e2e::PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), env);
  if (!kalmo.waitForText("H E L P", 20s)) {
    state.SkipWithError("kalmo did not show its help pages");
    return;
  }
  kalmo.sendKeys("\x1b");
  if (!kalmo.waitForText(" GMT OK? ", 5s)) {
    state.SkipWithError("kalmo did not ask for the time");
    return;
  }
  kalmo.sendKeys("\x1b");
  kalmo.settle(500ms);

  // The entry line: its number, the empty UTC column, then the CALL field.
  const std::string entryLine = text::rightJustified(kQsoCount + 1, 4) + "      ";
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
    if (!kalmo.waitForText(entryLine + typed, 2s)) {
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
      kalmo.waitForText(entryLine + typed + " ", 2s);
    }
    call = 1 - call;
  }
  if (latencies.empty()) return;
  state.counters["p50_us"] = percentile(latencies, 0.50);
  state.counters["p99_us"] = percentile(latencies, 0.99);
  state.counters["max_us"] = percentile(latencies, 1.0);
}
BENCHMARK(TypingACallOnAFullLog)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
