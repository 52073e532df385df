// Power cuts: the logger runs on files that lose at a cut whatever was not
// yet durable. One run logs QSOs, wipes one (its multiplier mark moves on),
// edits an old line, saves the notebook and two setups and quits; it is run
// once to see every write, sync, rename and directory sync it makes, then
// again with the power cut at each of them in turn (a write also cut torn,
// half of it on the disk). After each cut the logger starts again on what
// is left, and every file must be one that the uncut run had at some moment
// no earlier than the last key read before the cut: every QSO, wipe and
// save that had returned is there byte for byte, no record is torn, and the
// parameters, notebook and setups are old or new, never mixed. A radio
// reports another frequency each time it is asked, and the frequency file
// agrees with the log after every cut: each QSO has a frequency it had in
// the uncut run around the cut, or at most one has none, never a wrong one.
// Meanwhile the station's multiplier position sends new QSOs and new
// versions of old ones (alone and several at once): after every cut its
// file holds whole records, each a version it had around the cut (or none
// yet where none had come), and no QSO of it has a wrong frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "contest/frequency_file.h"
#include "desk/logger_fixture.h"
#include "lifecycle/startup.h"
#include "platform/keyboard.h"
#include "support/fake_rig.h"
#include "support/fake_station_link.h"
#include "support/fault_injecting_files.h"
#include "support/memory_files.h"
#include "support/qso_builder.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using testing_support::FaultInjectingFiles;
using testing_support::MemoryFiles;
using testing_support::PowerCut;
using Step = FaultInjectingFiles::Step;

constexpr uint16_t ext(uint8_t scanCode) {
  return platform::extendedKey(scanCode);
}
constexpr uint16_t kEnter = 13, kSpace = 32, kEsc = 27, kCtrlD = 4, kCtrlN = 14, kCtrlS = 19;
constexpr uint16_t kUp = ui::key::kUp, kDown = ui::key::kDown;
constexpr uint16_t kWipe = ext(platform::scan::kAltF1 + 7), kSsb = ext(platform::scan::kAltF1 + 2),
                   kCw = ext(platform::scan::kAltF1 + 3), kBandUp = ext(platform::scan::kAltF1);

constexpr const char* kPositionFile = "TEST-MULT.QSO";
constexpr const char* kPositionJournal = "TEST-MULT.QJN";
constexpr const char* kPositionFrequencies = "TEST-MULT.QFR";
const char* const kTracked[] = {"TEST.LOG",    "TEST.PAR", "TEST.NOT",
                                "DEFAULT.SET", "OP1.SET",  kPositionFile};

struct Key {
  Key(const char* typed) : text(typed) {}
  Key(uint16_t keyCode) : code(keyCode) {}
  const char* text = nullptr;
  uint16_t code = 0;
};

// The start-up's keys (the help left, the GMT window confirmed) ...
const std::vector<Key> kStart = {kEsc, "\r\r"};
// ... then the contest's work in rounds, each on a multiplier of its own
// (texts kept alive for the run), and the quit.
std::vector<Key> contestWork() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const char* prefix : {"SM5", "OH2", "LA9", "OZ1", "SM0"})
      for (const char* suffix : {"AA", "BB", "CC", "DD"}) t.push_back(std::string(prefix) + suffix);
    return t;
  }();
  std::vector<Key> keys;
  auto logQso = [&](const std::string& call) {
    keys.insert(keys.end(), {call.c_str(), kSpace, "12", kEnter});
  };
  for (size_t round = 0; round < 5; ++round) {
    const std::string* calls = &texts[round * 4];
    logQso(calls[0]);  // a new multiplier
    logQso(calls[1]);  // the same one
    logQso(calls[2]);
    // The first wiped: its multiplier mark moves to the second.
    keys.insert(keys.end(), {kUp, kUp, kUp, kWipe, kDown, kDown, kDown});
    // The second's mode changed and committed: the line below, then back.
    keys.insert(keys.end(), {kUp, kUp, round % 2 == 0 ? kCw : kSsb, kSpace, kEnter, kDown});
    // Once, the second moved to 15 m and committed: it loses its frequency.
    if (round == 2) keys.insert(keys.end(), {kUp, kUp, kBandUp, kSpace, kEnter, kDown});
    logQso(calls[3]);
    keys.insert(keys.end(), {ext(platform::scan::kAltN), calls[3].c_str(), kEnter, "CALL LATER",
                             kEnter, kEsc, kCtrlN, kCtrlD});
  }
  keys.insert(keys.end(), {kCtrlS, "OP1\r", ext(platform::scan::kAltX), "Y"});
  return keys;
}
const std::vector<Key> kQuit = {ext(platform::scan::kAltX), "Y"};

// A radio on 20 m that is 100 Hz higher each time it is asked: the same in
// every run of the same keys.
class SteppingRig : public testing_support::FakeRig {
 public:
  platform::RigState state() const override {
    ++asked_;
    return {.answering = true,
            .frequencyHz = 14'000'000 + 100 * asked_,
            .version = asked_,
            .currentUntil = std::chrono::steady_clock::time_point::max()};
  }

 private:
  mutable int64_t asked_ = 0;
};

// What the multiplier position sends, a batch at every fifth key read: new
// QSOs (one beyond a place not heard of), new versions of old ones, and
// both at once, each on a frequency of its own. Each version is newer than
// the last.
std::vector<platform::QsoVersion> fromMultAtRead(int read) {
  static const std::vector<std::vector<uint32_t>> kBatches = {
      {3}, {1}, {4, 5}, {2, 7}, {3}, {6}, {1, 8}, {4, 5, 9}, {2}, {10, 12}, {7, 11}};
  if (read % 5 != 0 || read / 5 > static_cast<int>(kBatches.size())) return {};
  const int batch = read / 5 - 1;
  std::vector<platform::QsoVersion> versions;
  for (uint32_t index : kBatches[batch]) {
    const std::string call = "SM" + std::to_string(index % 8) + "V" +
                             std::string(1, static_cast<char>('A' + batch % 26));
    const std::string bytes =
        testing_support::qsoRecord(static_cast<int>(index), call, {.date = "281126"}).toBytes();
    const uint64_t hz = 14'000'000 + 1000 * index + 10 * static_cast<uint64_t>(batch);
    platform::QsoVersion version{"MULT", index, static_cast<uint64_t>(read), hz, {}};
    std::copy(bytes.begin(), bytes.end(), version.record.begin());
    versions.push_back(version);
  }
  return versions;
}

// How the frequencies the multiplier position's files give its QSOs agree
// with those they were sent with: wrong ones, and QSOs without one.
struct PositionFrequencies {
  int wrong = 0;
  int missing = 0;
};

PositionFrequencies positionFrequenciesIn(platform::Files& files) {
  std::map<std::string, uint64_t> sent;
  for (int read = 5; !fromMultAtRead(read).empty(); read += 5)
    for (const platform::QsoVersion& version : fromMultAtRead(read))
      sent[std::string(version.record.begin(), version.record.end())] = version.frequencyHz;
  PositionFrequencies found;
  if (!files.exists(kPositionFile)) return found;
  const std::string qsos = files.read(kPositionFile);
  const std::string frequencies =
      files.exists(kPositionFrequencies) ? files.read(kPositionFrequencies) : std::string();
  for (size_t at = 0; at + QsoRecord::kSize <= qsos.size(); at += QsoRecord::kSize) {
    const auto it = sent.find(qsos.substr(at, QsoRecord::kSize));
    if (it == sent.end()) continue;  // none yet, or one the seed made
    const uint64_t hz = frequencyOf(frequencies, static_cast<int>(at / QsoRecord::kSize) + 1,
                                    QsoRecord::fromBytes(it->first));
    if (hz == 0) ++found.missing;
    if (hz != 0 && hz != it->second) ++found.wrong;
  }
  return found;
}

// One run of the logger on the files: a fake machine of its own, a position
// RUN of a station whose link the test drives.
struct LoggerRun {
  explicit LoggerRun(platform::Files& files)
      : machine{fake.screen, fake.keyboard,    fake.clock, fake.speaker, fake.capsLock,
                fake.ports,  fake.portDevices, files,      &fake.ticks,  &rig},
        logger(machine) {
    fake.ports.lpt[0].device = "/dev/parport0";
    logger.station.openLink = [this](std::string_view, std::string_view) {
      auto opened = std::make_unique<testing_support::FakeStationLink>("RUN");
      link = opened.get();
      return opened;
    };
    fake.keyboard.idle = [this] { onIdle(logger); };
  }
  // The multiplier position's batch for this key read, if any, arrives.
  void receiveAtRead() {
    ++reads;
    for (const platform::QsoVersion& version : fromMultAtRead(reads)) link->deliver(version);
  }
  void keys(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      if (k.text) {
        fake.keyboard.type(k.text);
      } else {
        fake.keyboard.pushKey(k.code);
      }
    }
  }
  testing_support::FakePlatform fake;
  SteppingRig rig;
  platform::Platform machine;
  Logger logger;
  testing_support::FakeStationLink* link = nullptr;
  int reads = 0;
};

using Contents = std::map<std::string, std::optional<std::string>>;

// The frequency the files give each QSO of the log (QSO i at [i - 1]).
std::vector<uint64_t> frequenciesIn(platform::Files& files) {
  if (!files.exists("TEST.LOG")) return {};
  const std::string log = files.read("TEST.LOG");
  const std::string frequencies = files.exists("TEST.FRQ") ? files.read("TEST.FRQ") : "";
  std::vector<uint64_t> result;
  for (size_t at = 0; at + QsoRecord::kSize <= log.size(); at += QsoRecord::kSize)
    result.push_back(frequencyOf(frequencies, static_cast<int>(result.size()) + 1,
                                 QsoRecord::fromBytes(log.substr(at, QsoRecord::kSize))));
  return result;
}

Contents contentsOf(platform::Files& files) {
  Contents contents;
  for (const char* name : kTracked)
    contents[name] = files.exists(name) ? std::optional(files.read(name)) : std::nullopt;
  return contents;
}

class PowerCutTest : public LoggerTest {
 protected:
  // The contest as the cut runs find it: three QSOs, a notebook entry and
  // the parameters, beside the prefix list.
  void seed(MemoryFiles& memory) const {
    memory.put("KALMOCTY.DAT", platform::PosixFiles().read(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT"));
    memory.put("TEST.PAR",
               "SM5ABC\r\nSSB\r\nJOHN\r\nHOME\r\n\r\nSINGLE-SINGLE\r\n0890\r\n"
               "CQ TEST  SM5ABC  SM5ABC\r\n%2 %3\r\nTU  SM5ABC\r\nSM5ABC\r\n%1\r\n"
               "QRZ ? SM5ABC\r\nRST?\r\n?\r\nSRI QSO B4 \r\n%1#### %2 %3\r\n100\r\n0\r\n1\r\n");
    memory.put("TEST.LOG", logBytes(3));
    memory.put("TEST.NOT", std::string("\x06SM5OLD") + std::string(8, '\0') + "\x03OLD" +
                               std::string(16, '\0'));
    memory.put(kPositionFile, testing_support::qsoRecord(1, "SM7OLD").toBytes() +
                                  testing_support::qsoRecord(2, "OH8OLD").toBytes());
  }

  // The uncut run: every state each tracked file passes through, the state
  // index of each after every step, and the steps made at each key read.
  void observe() {
    MemoryFiles memory;
    seed(memory);
    FaultInjectingFiles disk(memory);
    auto record = [&] {
      for (const auto& [name, bytes] : contentsOf(memory)) {
        std::vector<std::optional<std::string>>& seen = states_[name];
        if (seen.empty() || seen.back() != bytes) seen.push_back(bytes);
        stateAfterStep_[name].push_back(static_cast<int>(seen.size()) - 1);
      }
      frequenciesAfterStep_.push_back(frequenciesIn(memory));
      if (memory.exists(kPositionJournal) && !memory.read(kPositionJournal).empty())
        positionJournalUsed_ = true;
    };
    record();
    disk.afterStep = record;
    LoggerRun run(disk);
    run.fake.keyboard.beforeRead = [&] {
      stepsAtKeyRead_.push_back(static_cast<int>(disk.steps().size()));
      run.receiveAtRead();
    };
    run.keys(kStart);
    run.keys(contestWork());
    ASSERT_EQ(runLogger(run.logger, std::string("TEST")), 0);
    steps_ = disk.steps();
    disk.afterStep = nullptr;
    const PositionFrequencies atTheEnd = positionFrequenciesIn(memory);
    EXPECT_EQ(atTheEnd.wrong + atTheEnd.missing, 0);
  }

  // The tracked files after the logger started again on what a cut at step
  // (1-based) left, read at its first key, and the frequencies they give.
  Contents startAfterCut(int step, bool torn, std::vector<uint64_t>& frequencies) {
    MemoryFiles memory;
    seed(memory);
    FaultInjectingFiles disk(memory);
    {
      LoggerRun run(disk);
      run.fake.keyboard.beforeRead = [&] { run.receiveAtRead(); };
      run.keys(kStart);
      run.keys(contestWork());
      disk.cutAt(step, torn);
      EXPECT_THROW(runLogger(run.logger, std::string("TEST")), PowerCut);
    }
    disk.restart();
    Contents contents;
    PositionFrequencies positionFrequencies;
    LoggerRun again(disk);
    again.fake.keyboard.beforeRead = [&] {
      if (!contents.empty()) return;
      contents = contentsOf(memory);
      frequencies = frequenciesIn(memory);
      positionFrequencies = positionFrequenciesIn(memory);
    };
    again.keys(kStart);
    again.keys(kQuit);
    EXPECT_EQ(runLogger(again.logger, std::string("TEST")), 0);
    for (const char* journal : {"TEST.JNL", kPositionJournal})
      EXPECT_TRUE(!memory.exists(journal) || memory.read(journal).empty()) << journal;
    // The other position's QSOs never get a wrong frequency; those of the
    // batch being stored at the cut may have none.
    EXPECT_EQ(positionFrequencies.wrong, 0) << "after a cut at step " << step;
    EXPECT_LE(positionFrequencies.missing, 3) << "after a cut at step " << step;
    return contents;
  }

  // Checks each file against the states of the uncut run from the last key
  // read before the cut up to the next one after it, and each QSO's
  // frequency against those it had meanwhile.
  void check(int step, bool torn, const Contents& left, const std::vector<uint64_t>& frequencies) {
    int before = 0, after = static_cast<int>(steps_.size());
    for (int steps : stepsAtKeyRead_) {
      if (steps <= step - 1) before = steps;
      if (steps >= step) {
        after = steps;
        break;
      }
    }
    for (const auto& [name, bytes] : left) {
      const std::vector<std::optional<std::string>>& seen = states_[name];
      const int from = stateAfterStep_[name][before], to = stateAfterStep_[name][after];
      bool found = false;
      if (name == kPositionFile) {
        found = holdsVersionsOf(bytes, seen, from, to);
      } else {
        for (int i = from; i <= to && !found; ++i) found = seen[i] == bytes;
      }
      EXPECT_TRUE(found) << name << " after a cut at step " << step << (torn ? " (torn)" : "")
                         << ": " << ::testing::PrintToString(bytes) << "\nstates " << from << ".."
                         << to;
    }
    int short_ = 0;
    for (size_t i = 0; i < frequencies.size(); ++i) {
      bool had = false;
      for (int k = before; k <= after && !had; ++k) {
        const std::vector<uint64_t>& then = frequenciesAfterStep_[k];
        had = (i < then.size() ? then[i] : 0) == frequencies[i];
      }
      if (had) continue;
      EXPECT_EQ(frequencies[i], 0u)
          << "QSO " << i + 1 << " has a wrong frequency after a cut at step " << step
          << (torn ? " (torn)" : "");
      ++short_;
    }
    EXPECT_LE(short_, 1) << "frequencies lost by a cut at step " << step;
  }

  // Whether the file holds whole records, each as one of the states from..to
  // had it; a place that is zero bytes or beyond the end is a QSO not heard
  // of yet.
  static bool holdsVersionsOf(const std::optional<std::string>& file,
                              const std::vector<std::optional<std::string>>& states, int from,
                              int to) {
    const std::string bytes = file.value_or("");
    if (bytes.size() % QsoRecord::kSize != 0) return false;
    auto recordOf = [](const std::optional<std::string>& state, size_t at) {
      const std::string none(QsoRecord::kSize, '\0');
      return state && at + QsoRecord::kSize <= state->size() ? state->substr(at, QsoRecord::kSize)
                                                             : none;
    };
    size_t longest = bytes.size();
    for (int i = from; i <= to; ++i) longest = std::max(longest, states[i].value_or("").size());
    for (size_t at = 0; at < longest; at += QsoRecord::kSize) {
      bool found = false;
      for (int i = from; i <= to && !found; ++i)
        found = recordOf(states[i], at) == recordOf(file, at);
      if (!found) return false;
    }
    return true;
  }

  std::map<std::string, std::vector<std::optional<std::string>>> states_;
  std::map<std::string, std::vector<int>> stateAfterStep_;
  std::vector<std::vector<uint64_t>> frequenciesAfterStep_;
  std::vector<int> stepsAtKeyRead_;
  std::vector<Step> steps_;
  bool positionJournalUsed_ = false;
};

TEST_F(PowerCutTest, EveryCutLeavesWhatHadReturnedAndNoFileMixed) {
  observe();
  ASSERT_FALSE(HasFatalFailure());
  std::map<Step, int> cuts;
  int torn = 0;
  for (int step = 1; step <= static_cast<int>(steps_.size()); ++step) {
    for (bool tornWrite : {false, true}) {
      if (tornWrite && steps_[step - 1] != Step::kWrite) continue;
      std::vector<uint64_t> frequencies;
      const Contents left = startAfterCut(step, tornWrite, frequencies);
      check(step, tornWrite, left, frequencies);
      if (HasFailure()) return;
      tornWrite ? ++torn : ++cuts[steps_[step - 1]];
    }
  }
  // The run's work reached every kind of file and the journal was used.
  EXPECT_GE(states_["TEST.LOG"].size(), 30u);
  EXPECT_EQ(states_["TEST.NOT"].size(), 6u);
  EXPECT_EQ(states_["DEFAULT.SET"].size(), 2u);  // absent, then the same text each time
  for (const char* name : {"TEST.PAR", "OP1.SET"}) EXPECT_EQ(states_[name].size(), 2u) << name;
  // Every version the multiplier position sent reached its file, record by
  // record; old records went through the journal.
  size_t sent = 0;
  for (int read = 1; read <= static_cast<int>(stepsAtKeyRead_.size()); ++read)
    sent += fromMultAtRead(read).size();
  EXPECT_EQ(states_[kPositionFile].size(), sent + 1);
  EXPECT_TRUE(positionJournalUsed_);
  // The QSOs logged with the radio have their frequencies; the one moved to
  // 15 m and the three logged before the run have none.
  const std::vector<uint64_t>& last = frequenciesAfterStep_.back();
  EXPECT_EQ(std::count(last.begin(), last.end(), 0u), 4) << ::testing::PrintToString(last);
  std::printf(
      "%zu steps cut: %d writes (%d also torn), %d truncations, %d syncs, %d renames, "
      "%d directory syncs\n",
      steps_.size(), cuts[Step::kWrite], torn, cuts[Step::kTruncate], cuts[Step::kSync],
      cuts[Step::kRename], cuts[Step::kSyncDirectory]);
}

}  // namespace
}  // namespace kalmo
