// The live partial-call check on a full log: what runs after every key that
// changes the CALL text, over 5000 logged QSOs, without and with a super
// check partial file of 50,000 calls (scp:1), whose calls fill the places
// the log leaves. Typing a call letter by letter gives texts with many
// matches (the list fills after a few hundred records) and texts with none
// (the whole log is scanned, and the file's calls that hold the text's
// rarest pair of letters).
#include <benchmark/benchmark.h>

#include <string>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/partial_matches.h"
#include "super_check_partial_file.h"
#include "support/fake_platform.h"
#include "text/strings.h"

namespace {

using namespace kalmo;

constexpr int kQsos = LogTable::kMaxCapacity;
constexpr int kSuperCheckPartialCalls = 50000;

// A full log of Scandinavian and other calls, the cursor on its last line;
// with scp, the super check partial file of 50,000 calls.
struct FullLog {
  explicit FullLog(bool scp) {
    if (scp)
      logger.superCheckPartial =
          SuperCheckPartial::parse(bench::superCheckPartialText(kSuperCheckPartialCalls));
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
  FullLog full(state.range(1) != 0);
  const size_t length = static_cast<size_t>(state.range(0));
  const std::string text = call.substr(0, length);
  for (auto _ : state) {
    showPartialMatches(full.logger, text);
    benchmark::ClobberMemory();
  }
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations() * kQsos);
}

// Every text length from two letters to six, without and with the file.
void perKeyArguments(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({benchmark::CreateDenseRange(2, 6, 1), {0, 1}})
      ->ArgNames({"length", "scp"})
      ->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, logged_call, std::string("SM2DAX"))
    ->Apply(perKeyArguments);
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, new_call, std::string("OH0ZZZ"))->Apply(perKeyArguments);

// Calls of the file that the log does not hold, so the file's calls fill
// the list: a prefix of the file, and letters its calls share widely.
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, file_call, std::string("ZL2ABC"))
    ->Apply(perKeyArguments);
BENCHMARK_CAPTURE(BM_PartialMatchesPerKey, common_letters, std::string("AAAAAA"))
    ->Apply(perKeyArguments);

// Typing a whole call, six keys, as the operator does.
void BM_PartialMatchesTypingACall(benchmark::State& state) {
  FullLog full(state.range(0) != 0);
  const std::string call = "OZ7QZX";
  for (auto _ : state) {
    for (size_t n = 2; n <= call.size(); ++n) showPartialMatches(full.logger, call.substr(0, n));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PartialMatchesTypingACall)
    ->ArgName("scp")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The file's part alone: the calls that contain a text, up to the 24 places
// of the list, in files of 50,000 and 200,000 calls.
void BM_SuperCheckPartialLookup(benchmark::State& state, std::string text) {
  const SuperCheckPartial scp =
      SuperCheckPartial::parse(bench::superCheckPartialText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    int found = 0;
    scp.forEachContaining(text, [&](std::string_view) { return ++found < 24; });
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(text);
}
BENCHMARK_CAPTURE(BM_SuperCheckPartialLookup, many, std::string("SM"))
    ->ArgName("calls")
    ->Arg(50000)
    ->Arg(200000);
BENCHMARK_CAPTURE(BM_SuperCheckPartialLookup, some, std::string("ZL2A"))
    ->ArgName("calls")
    ->Arg(50000)
    ->Arg(200000);
BENCHMARK_CAPTURE(BM_SuperCheckPartialLookup, common_letters_none, std::string("AAAZ"))
    ->ArgName("calls")
    ->Arg(50000)
    ->Arg(200000);
BENCHMARK_CAPTURE(BM_SuperCheckPartialLookup, worst_pair, std::string("A9"))
    ->ArgName("calls")
    ->Arg(50000)
    ->Arg(200000);

}  // namespace

BENCHMARK_MAIN();
