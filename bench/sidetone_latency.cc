// The sidetone on a real sound device: a few hundred key-downs on the
// SoundSpeaker kalmo opens (sound.device of the configuration, the default
// output when unset), each timed from toneOn to the audio callback's block in
// which the tone begins ("made"), and to the moment that block's first
// sample is due at the output by the sound system's own estimate ("due").
// The figures are p50, p99 and max in µs, with the stream's reported output
// latency, its sample rate and the callback's block size, idle and with
// every core kept busy. Without a sound device the run says so and ends
// with success.
//
// On a machine without a sound card, a private null sink serves as one:
//   bench/with_null_sink.sh build/bench/sidetone_latency

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/linux/sound_speaker.h"
#include "timing_figures.h"

namespace {

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr auto kSettle = std::chrono::seconds(2);
// A key-down whose tone has not begun within this long counts as missed.
constexpr auto kGiveUp = std::chrono::seconds(1);
// Dits and spaces at 40 WPM; each space is lengthened by up to a few
// milliseconds at random, so that the key-downs fall anywhere in the
// callback's period.
constexpr auto kDit = std::chrono::milliseconds(30);
constexpr int kJitterUs = 8000;

struct Delays {
  std::vector<int64_t> made;  // key-down to the block the tone begins in, ns
  std::vector<int64_t> due;   // key-down to that block's output, ns
  int missed = 0;
};

// Keys count dits on the speaker and times the start of each.
Delays timeKeyDowns(platform::SoundSpeaker& speaker, int count) {
  Delays delays;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> jitter(0, kJitterUs);
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(kDit + std::chrono::microseconds(jitter(random)));
    const int64_t previous = speaker.soundMadeNs();
    const int64_t down = steadyNs();
    speaker.toneOn(700);
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (speaker.soundMadeNs() == previous && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (speaker.soundMadeNs() == previous) {
      ++delays.missed;
    } else {
      delays.made.push_back(speaker.soundMadeNs() - down);
      delays.due.push_back(speaker.soundDueNs() - down);
    }
    std::this_thread::sleep_for(kDit);
    speaker.toneOff();
  }
  return delays;
}

void sidetoneStart(benchmark::State& state) {
  const int keyDowns = static_cast<int>(state.range(0));
  const bool busy = state.range(1) != 0;

  platform::Config config = platform::loadConfig({});
  // The sound libraries' chatter goes nowhere, unless asked for.
  if (!config.get("sound.stderr-log")) config.set("sound.stderr-log", "none");
  platform::StderrLog quiet(config);
  platform::SoundSpeaker speaker(config);
  speaker.open();
  if (speaker.sampleRate() == 0) {
    state.SkipWithError(("no sound device: " + speaker.description()).c_str());
    for (auto _ : state) {
    }
    return;
  }
  // kalmo's stream has run for a while before the first key-down; the first
  // second of a new stream is not steady.
  std::this_thread::sleep_for(kSettle);

  for (auto _ : state) {
    bench::CoreLoad load(busy);
    const Delays delays = timeKeyDowns(speaker, keyDowns);
    const std::vector<int64_t>& made = delays.made;
    const std::vector<int64_t>& due = delays.due;
    state.counters["keydowns"] = static_cast<double>(made.size());
    state.counters["missed"] = delays.missed;
    state.counters["made_p50_us"] = bench::percentileUs(made, 0.50);
    state.counters["made_p99_us"] = bench::percentileUs(made, 0.99);
    state.counters["made_max_us"] = bench::percentileUs(made, 1.0);
    state.counters["due_p50_us"] = bench::percentileUs(due, 0.50);
    state.counters["due_p99_us"] = bench::percentileUs(due, 0.99);
    state.counters["due_max_us"] = bench::percentileUs(due, 1.0);
    state.counters["latency_us"] = speaker.outputLatencySeconds() * 1e6;
    state.counters["block_frames"] = static_cast<double>(speaker.blockFrames());
    state.counters["rate_hz"] = speaker.sampleRate();
    state.SetLabel(speaker.description() + (busy ? ", all cores busy" : ", idle"));
  }
}

BENCHMARK(sidetoneStart)
    ->ArgNames({"keydowns", "busy"})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
