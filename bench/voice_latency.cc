// The voice messages on a real sound device: a hundred message keys on the
// player kalmo opens for voice.device (the default output when unset), each
// a short recording read, decoded and handed to the stream as a key does
// with no PTT lead, timed from the key to the moment the message's first
// sample is due at the output by the sound system's estimate ("due"), and
// to the clip being ready to play ("ready": the decoding and, the first
// time, the stream's opening). The figures are p50, p99 and max in µs, idle
// and with every core kept busy, with the blocks the sound system reported
// late. Without a sound device the run says so and ends with success.
//
// On a machine without a sound card, a private null sink serves as one:
//   bench/with_null_sink.sh build/bench/voice_latency

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/config.h"
#include "platform/linux/sound_file.h"
#include "platform/linux/sound_speaker.h"
#include "platform/linux/sound_voice_player.h"
#include "timing_figures.h"

namespace {

constexpr int kRate = 16000;
constexpr auto kGiveUp = std::chrono::seconds(2);

// A 60 ms tone as a message file.
platform::VoiceFile message() {
  std::vector<float> samples(kRate * 60 / 1000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.3f * static_cast<float>(std::sin(2 * 3.14159265 * 700 * i / kRate));
  return {"F1.WAV", platform::encodeWav16(samples, kRate, 1)};
}

void voiceStart(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const bool busy = state.range(1) != 0;
  platform::Config config = platform::loadConfig({});
  if (!config.get("sound.stderr-log")) config.set("sound.stderr-log", "none");
  platform::StderrLog quiet(config);
  platform::SoundVoicePlayer player(config.get("voice.device"));
  const platform::VoiceFile file = message();
  std::string error;
  if (player.prepare({file}, error) == nullptr) {
    state.SkipWithError(("no voice device: " + error).c_str());
    for (auto _ : state) {
    }
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));

  for (auto _ : state) {
    bench::CoreLoad load(busy);
    std::vector<int64_t> ready, due;
    int missed = 0;
    for (int i = 0; i < keys; ++i) {
      const int64_t key = player.nowNs();
      auto clip = player.prepare({file}, error);
      ready.push_back(player.nowNs() - key);
      player.start(clip, player.nowNs());
      const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
      while (!player.done() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (player.firstSampleDueNs() < key) {
        ++missed;
      } else {
        due.push_back(player.firstSampleDueNs() - key);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + i % 7));
    }
    state.counters["keys"] = static_cast<double>(due.size());
    state.counters["missed"] = missed;
    state.counters["ready_p50_us"] = bench::percentileUs(ready, 0.50);
    state.counters["ready_p99_us"] = bench::percentileUs(ready, 0.99);
    state.counters["due_p50_us"] = bench::percentileUs(due, 0.50);
    state.counters["due_p99_us"] = bench::percentileUs(due, 0.99);
    state.counters["due_max_us"] = bench::percentileUs(due, 1.0);
    state.counters["underflows"] = player.underflows();
    state.SetLabel(busy ? "all cores busy" : "idle");
  }
}

BENCHMARK(voiceStart)
    ->ArgNames({"keys", "busy"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
