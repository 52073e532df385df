// From the commit on one position to the QSO in another position's union:
// two loggers of one station on a private broker on loopback, each with the
// real station link. The sending one stores each new QSO as the entry
// cycle's commit does (the log written and synced, the QSO published); the
// receiving one idles in the terminal keyboard's key wait (on a pipe no key
// comes through), where the desk takes what the link brought: into its
// position file, synced, and the whole station counted again. Each QSO is
// timed from the start of its commit to the end of the key wait's idle work
// that took it, with a pause of 10 to 60 ms between QSOs so that they arrive
// at every moment of the wait. Also the process's CPU time while both stay
// idle for a few seconds. A plain program: it prints p50, p99 and the worst.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "contest/prefix_list.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "lifecycle/startup.h"
#include "platform/linux/mqtt/mosquitto_station_link.h"
#include "platform/linux/signals.h"
#include "platform/linux/station_link_plugin.h"
#include "platform/linux/terminal_keyboard.h"
#include "support/fake_platform.h"
#include "support/private_broker.h"
#include "support/qso_builder.h"
#include "timing_figures.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testing_support::PrivateBroker;

constexpr int kQsos = 400;
constexpr const char* kContest = "BENCH";

int64_t nanosecondsNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// A logger of the station on the fake machine, its link to the broker as
// the given position; the log empty, the prefix list read.
void prepare(kalmo::Logger& logger, const PrivateBroker& broker, const char* position) {
  logger.contestName = kContest;
  logger.logFileName = std::string(kContest) + ".LOG";
  logger.parameterFileName = std::string(kContest) + ".PAR";
  logger.params.stationCall = "SM5XX";
  logger.scoring.prefixTable = kalmo::readPrefixList(logger.platform.files);
  logger.log.logCapacity = kalmo::computeLogCapacity();
  kalmo::allocateTables(logger.log);
  logger.station.openLink = [&broker, settings = broker.settings(position)](
                                std::string_view call, std::string_view contest) {
    return std::make_unique<platform::MosquittoStationLink>(
        settings, platform::readBrokerPassword(settings),
        broker.place(settings.station, call, contest));
  };
  kalmo::startStation(logger);
  while (!logger.station.link->status().connected) std::this_thread::sleep_for(5ms);
}

// The receiving position: a logger whose keyboard is the terminal keyboard
// on a pipe, waiting for a key on a thread of its own until the pipe closes.
class ReceivingDesk {
 public:
  explicit ReceivingDesk(const PrivateBroker& broker) {
    prepare(logger_, broker, "MULT");
    thread_ = std::thread([this] {
      try {
        for (;;) keyboard_.readKey();
      } catch (const platform::Interrupted&) {  // the pipe closed
      }
    });
  }
  ~ReceivingDesk() {
    keys_.closeWriteEnd();
    thread_.join();
  }

  // Waits until QSO index of RUN is in the union; the time its idle work
  // ended, in ns.
  int64_t waitFor(int index) {
    expected_ = index;
    int64_t at = 0;
    while ((at = takenAt_.load()) == 0) std::this_thread::sleep_for(20us);
    takenAt_ = 0;
    return at;
  }

 private:
  // On the desk's thread, from its key wait.
  void idle() {
    kalmo::onIdle(logger_);
    const int index = expected_.load();
    if (index == 0) return;
    const auto& positions = logger_.station.others.positions();
    if (auto run = positions.find("RUN"); run != positions.end() &&
                                          static_cast<int>(run->second.size()) > index &&
                                          run->second[index].known) {
      expected_ = 0;
      takenAt_ = nanosecondsNow();
    }
  }

  // The keys' pipe: none is ever written; closing it ends the wait.
  struct Pipe {
    Pipe() {
      if (pipe(fds) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
      closeWriteEnd();
      close(fds[0]);
    }
    void closeWriteEnd() {
      if (fds[1] >= 0) close(std::exchange(fds[1], -1));
    }
    int fds[2] = {-1, -1};
  };

  Pipe keys_;
  testing_support::FakePlatform fake_;
  platform::TerminalKeyboard keyboard_{keys_.fds[0], [this] { idle(); }, {}};
  platform::Platform machine_{fake_.screen,      keyboard_,      fake_.clock,
                              fake_.speaker,     fake_.capsLock, fake_.ports,
                              fake_.portDevices, fake_.files,    &fake_.ticks};
  kalmo::Logger logger_{machine_};
  std::atomic<int> expected_{0};
  std::atomic<int64_t> takenAt_{0};
  std::thread thread_;
};

double cpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main() {
  if (std::string why = PrivateBroker::unavailableReason(); !why.empty()) {
    fprintf(stderr, "station_commit_latency: %s\n", why.c_str());
    return 1;
  }
  // Both positions keep their files in one directory: the sender its log,
  // the receiver the sender's position file.
  testing_support::TempDir dir;
  std::filesystem::copy_file(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT", dir.path() + "/KALMOCTY.DAT");
  PrivateBroker broker;
  testing_support::FakePlatform senderMachine;
  kalmo::Logger sender(senderMachine.platform);
  prepare(sender, broker, "RUN");
  ReceivingDesk receiver(broker);

  std::mt19937 random(5957);
  std::uniform_int_distribution<int> pauseMs(10, 60);
  std::vector<int64_t> delays;
  for (int n = 1; n <= kQsos; ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    sender.log[n] = testing_support::qsoRecord(
        n, "SM" + std::to_string(n % 8) + "N" + std::string(1, static_cast<char>('A' + n % 26)),
        {.date = "241226", .time = "2100"});
    sender.log.nextFreeIndex = n + 1;
    const int64_t start = nanosecondsNow();
    kalmo::storeQso(sender, n);
    delays.push_back(receiver.waitFor(n) - start);
  }
  printf("commit to the other position's union, %d QSOs: p50 %.2f ms, p99 %.2f ms, worst %.2f ms\n",
         kQsos, bench::percentileUs(delays, 0.5) / 1000, bench::percentileUs(delays, 0.99) / 1000,
         bench::percentileUs(delays, 1.0) / 1000);

  constexpr auto kIdle = 5s;
  const double before = cpuMilliseconds();
  std::this_thread::sleep_for(kIdle);
  printf("CPU of both positions while idle: %.1f ms per second\n",
         (cpuMilliseconds() - before) / std::chrono::duration<double>(kIdle).count());
  return 0;
}
