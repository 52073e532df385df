// The live partial-call check on a full log: what runs after every key that
// changes the CALL text, over 5000 logged QSOs. Typing a call letter by
// letter gives texts with many matches (the list fills after a few hundred
// records) and texts with none (the whole log is scanned).
#include <benchmark/benchmark.h>

#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/partial_matches.h"
#include "support/fake_platform.h"
#include "text/strings.h"

namespace {

using namespace kalmo;

constexpr int kQsos = LogTable::kMaxCapacity;

// A full log of Scandinavian and other calls, the cursor on its last line.
struct FullLog {
  FullLog() {
    static const char* const kPrefixes[] = {"SM", "SA", "OH", "OG", "LA", "LB", "OZ", "OU",
                                            "OY", "TF", "JW", "OX", "DL", "G",  "K",  "UA"};
    LogTable& log = logger.log;
    log.logCapacity = kQsos;
    log.records.assign(kQsos + 2, QsoRecord{});
    for (int i = 1; i <= kQsos; ++i) {
      log[i].qsoNumber = text::rightJustified(i, 4);
      log[i].call = std::string(kPrefixes[i % 16]) + std::to_string(i % 10) +
                    static_cast<char>('A' + i / 10 % 26) + static_cast<char>('A' + i / 260 % 26) +
                    (i % 3 ? "" : "X");
    }
    log.nextFreeIndex = log.currentIndex = kQsos;
    logger.desk.logRow = 9;
    selectLogWindow(logger);
  }

  testing_support::FakePlatform fake;
  Logger logger{fake.platform};
};

// The text after each key of a typed call, from its second letter on.
void BM_PartialMatchesPerKey(benchmark::State& state, std::string call) {
  FullLog full;
  const size_t length = static_cast<size_t>(state.range(0));
  const std::string text = call.substr(0, length);
  for (auto _ : state) {
    showPartialMatches(full.logger, text);
    benchmark::ClobberMemory();
  }
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, logged_call, std::string("SM2DAX"))
    ->DenseRange(2, 6)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, new_call, std::string("OH0ZZZ"))
    ->DenseRange(2, 6)
    ->Unit(benchmark::kMicrosecond);

// Typing a whole call, six keys, as the operator does.
void BM_PartialMatchesTypingACall(benchmark::State& state) {
  FullLog full;
  const std::string call = "OZ7QZX";
  for (auto _ : state) {
    for (size_t n = 2; n <= call.size(); ++n) showPartialMatches(full.logger, call.substr(0, n));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PartialMatchesTypingACall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
