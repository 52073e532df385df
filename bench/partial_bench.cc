// The live partial-call check on a full log: what runs after every key that
// changes the CALL text, over 5000 logged QSOs, without and with a super
// check partial file of 50,000 calls (scp:1), whose calls fill the places
// the log leaves. Typing a call letter by letter gives texts with many
// matches (the list fills after a few hundred records) and texts with none
// (the whole log is scanned, and the file's calls that hold the text's
// rarest pair of letters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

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

// The processor time this thread has used, in microseconds.
double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// kalmo's own part of each key of typed calls, the N+1 search on, with the
// super check partial file of 50,000 calls: every key from the second
// letter on is timed alone, and the figures are the median, the 99th
// percentile and the worst key over calls of the log, of the file, new ones,
// one letter off a logged one and of common letters; both on the clock
// (what the operator waits) and in the thread's processor time (the work
// itself, without the time other programs of a loaded machine took).
void BM_PartialMatchesKeyLatency(benchmark::State& state) {
  FullLog full(true);
  const std::string calls[] = {"SM2DAX", "OH0ZZZ", "ZL2ABC", "SM2DBX", "AAAAAA", "LA5QZX"};
  std::vector<double> latencies, processorTimes;
  for (auto _ : state) {
    for (const std::string& call : calls) {
      for (size_t n = 2; n <= call.size(); ++n) {
        const double processorStart = threadMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        showPartialMatches(full.logger, std::string_view(call).substr(0, n));
        benchmark::ClobberMemory();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        latencies.push_back(took.count());
        processorTimes.push_back(threadMicroseconds() - processorStart);
      }
    }
  }
  std::sort(latencies.begin(), latencies.end());
  std::sort(processorTimes.begin(), processorTimes.end());
  auto at = [](const std::vector<double>& sorted, double p) {
    return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5)];
  };
  state.counters["p50_us"] = at(latencies, 0.50);
  state.counters["p99_us"] = at(latencies, 0.99);
  state.counters["max_us"] = at(latencies, 1.0);
  state.counters["cpu_p50_us"] = at(processorTimes, 0.50);
  state.counters["cpu_p99_us"] = at(processorTimes, 0.99);
  state.counters["keys"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_PartialMatchesKeyLatency)->Iterations(200)->Unit(benchmark::kMillisecond);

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
