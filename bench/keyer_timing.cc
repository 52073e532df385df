// The keyer on the real tick thread: a text sent at 40 WPM into a register
// that stamps every change of its lines with CLOCK_MONOTONIC. Each edge is
// compared with the time of its tick on the ideal grid (5957 / 1193182 s per
// tick); the figures are the error of the edges (p50, p99, max, in µs) and
// the drift of the whole text (the last edge's error less the first's),
// idle and with every core kept busy, and with a voice message playing on
// the sound device all the while (voice:1; voice.device, the default output
// without; on a machine without a sound card: bench/with_null_sink.sh).
//
// Quick run: keyer_timing --benchmark_filter=seconds:5/   (5-second texts)
// Full run:  keyer_timing --benchmark_filter=seconds:60/  (60-second texts)

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "keyer/keyer.h"
#include "platform/config.h"
#include "platform/linux/sound_file.h"
#include "platform/linux/sound_voice_player.h"
#include "support/fake_keyer_inputs.h"
#include "timing_figures.h"

namespace {

int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// The services the keyer needs and nothing more.
class SilentSpeaker : public platform::Speaker {
 public:
  void toneOn(int) override {}
  void toneOff() override {}
};
class OffCapsLock : public platform::CapsLock {
 public:
  bool on() override { return false; }
  void reset() override {}
};
// The real tick source, counting its ticks before each runs.
class CountingTickSource : public platform::TickSource {
 public:
  CountingTickSource(platform::TickSource& ticks, std::atomic<uint64_t>& count)
      : ticks_(ticks), count_(count) {}
  void start(platform::TickHandler onTick) override {
    ticks_.start([this, onTick = std::move(onTick)](uint64_t passed) {
      count_.fetch_add(passed);
      return onTick(passed);
    });
  }
  void stop() override { ticks_.stop(); }
  void wake() override { ticks_.wake(); }
  platform::TickPriority priority() const override { return ticks_.priority(); }
  std::string schedulingText() const override { return ticks_.schedulingText(); }

 private:
  platform::TickSource& ticks_;
  std::atomic<uint64_t>& count_;
};

struct Edge {
  int64_t ns;     // when the line changed
  uint64_t tick;  // the timer tick it changed in
};

// Stamps every change of the key line with the time and the tick.
class StampingRegister : public platform::PortRegister {
 public:
  explicit StampingRegister(const std::atomic<uint64_t>& tick) : tick_(tick) {
    edges.reserve(1 << 16);
  }
  uint8_t read() override { return value_; }
  void write(uint8_t value) override {
    if ((value ^ value_) & 0x01) edges.push_back({monotonicNs(), tick_.load()});
    value_ = value;
  }
  std::vector<Edge> edges;

 private:
  const std::atomic<uint64_t>& tick_;
  uint8_t value_ = 0;
};

// A message played again each time it ends, on its own thread, until stopped.
class VoiceMessageLoop {
 public:
  explicit VoiceMessageLoop(bool on) {
    if (!on) return;
    platform::Config config = platform::loadConfig({});
    player_ = std::make_unique<platform::SoundVoicePlayer>(config.get("voice.device"));
    std::vector<float> samples(16000 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = 0.3f * static_cast<float>(std::sin(2 * 3.14159265 * 500 * i / 16000.0));
    std::string error;
    clip_ = player_->prepare({{"F1.WAV", platform::encodeWav16(samples, 16000, 1)}}, error);
    if (clip_ == nullptr) return;
    thread_ = std::thread([this] {
      while (!ending_.load()) {
        if (player_->done()) player_->start(clip_, player_->nowNs());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      player_->stop();
    });
  }
  ~VoiceMessageLoop() {
    ending_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool failed() const { return player_ != nullptr && clip_ == nullptr; }

 private:
  std::unique_ptr<platform::SoundVoicePlayer> player_;
  std::shared_ptr<const platform::VoiceClip> clip_;
  std::atomic<bool> ending_{false};
  std::thread thread_;
};

void keyerEdges(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const bool busy = state.range(1) != 0;
  const bool voice = state.range(2) != 0;

  SilentSpeaker speaker;
  OffCapsLock capsLock;
  platform::ThreadTickSource ticks;
  testing_support::FakeKeyerInputs inputs;  // on CW

  for (auto _ : state) {
    std::atomic<uint64_t> tick{0};
    CountingTickSource counted(ticks, tick);
    kalmo::Keyer keyer(speaker, capsLock, counted, inputs);
    auto reg = std::make_unique<StampingRegister>(tick);
    StampingRegister* edges = reg.get();
    keyer.installProfile(&kalmo::kSerialProfile, std::move(reg), "COM1");
    kalmo::Keyer::TicksHeld(keyer)->cwSpeed = 40;
    keyer.setSpeed(40);

    auto load = std::make_unique<bench::CoreLoad>(busy);
    VoiceMessageLoop message(voice);
    if (message.failed()) {
      state.SkipWithError("no voice device");
      break;
    }

    keyer.startTicks();
    // Fed a word at a time, as an operator's messages come, until the time
    // is up; then what is queued runs out.
    const std::vector<std::string> words{"CQ ",  "SAC ", "SM5ABC ", "TEST ", "5NN ",
                                         "123 ", "TU ",  "73 ",     "QRZ? "};
    size_t next = 0;
    const int64_t until = monotonicNs() + seconds * 1'000'000'000LL;
    while (monotonicNs() < until) {
      {
        kalmo::Keyer::TicksHeld held(keyer);
        if (held->sendBuffer.size() < 6) keyer.appendToSendBufferHeld(words[next++ % words.size()]);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (keyer.sending()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    keyer.stopTicks();
    load.reset();

    std::vector<int64_t> errors;
    for (const Edge& e : edges->edges) {
      errors.push_back(e.ns - (ticks.originNs() + platform::tickOffsetNs(e.tick)));
    }
    state.counters["edges"] = static_cast<double>(errors.size());
    state.counters["p50_us"] = bench::percentileUs(errors, 0.50);
    state.counters["p99_us"] = bench::percentileUs(errors, 0.99);
    state.counters["max_us"] = bench::percentileUs(errors, 1.0);
    state.counters["drift_us"] = errors.empty() ? 0 : (errors.back() - errors.front()) / 1000.0;
    state.counters["skipped_ticks"] = static_cast<double>(ticks.skippedTicks());
    state.SetLabel(ticks.schedulingText() + (busy ? ", all cores busy" : ", idle") +
                   (voice ? ", a voice message playing" : ""));
  }
}

BENCHMARK(keyerEdges)
    ->ArgNames({"seconds", "busy", "voice"})
    ->Args({5, 0, 0})
    ->Args({5, 1, 0})
    ->Args({5, 0, 1})
    ->Args({5, 1, 1})
    ->Args({60, 0, 0})
    ->Args({60, 1, 0})
    ->Args({60, 0, 1})
    ->Args({60, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
