// The log survives kill -9 at any moment. kalmo runs on one contest
// directory again and again; each run logs QSOs, edits an old line, saves
// the setup or the notebook, or quits, and is killed at a random moment:
// during the start-up, a commit, an edit's commit, a save or the quit's
// rewrite. After every kill the files must hold every QSO whose commit had
// returned (the screen had moved on) byte for byte, only whole well-formed
// records, and each whole-file write the old or the new version; temporary
// files of the whole-file writes must not pile up. With a radio (rigctld's
// dummy on loopback, tuned to another frequency for each run), the
// frequency file and the log agree after every kill: each QSO has the
// frequency it was logged with, or (the one under way) none, never a wrong
// one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "contest/frequency_file.h"
#include "contest/log_journal.h"
#include "e2e/contest_files.h"
#include "record/qso_record.h"
#include "support/fake_platform.h"
#include "support/rigctld.h"

namespace {

using namespace std::chrono_literals;
using e2e::kRecordSize;
using e2e::PtyProcess;
using testing_support::Rigctld;
using testing_support::TempDir;

constexpr int kKills = 220;
constexpr uint32_t kDefaultSeed = 20261222;

constexpr const char* kUp = "\e[A";
constexpr const char* kEnd = "\e[F";
constexpr const char* kBackspace = "\x7f";
constexpr const char* kCtrlEnd = "\e[1;5F";
constexpr const char* kAltN = "\en";
constexpr const char* kAltX = "\ex";
constexpr const char* kCtrlRight = "\e[1;5C";
constexpr const char* kCtrlLeft = "\e[1;5D";
constexpr const char* kCtrlD = "\x04";
constexpr const char* kCtrlN = "\x0e";

constexpr std::string_view kPrefixes[] = {"SM5", "OH2", "LA9", "OZ1", "SM0", "OH6", "OY1", "SA3"};

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> result;
  while (!text.empty()) {
    size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return {};  // a line without its ending: torn
    result.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return result;
}

// A whole .PAR: twenty lines, the texts those of the old one; only the port,
// the operating time, the acceleration and the location are numbers that
// a run may change.
bool isWholeParameterFile(std::string_view bytes, std::string_view old) {
  const std::vector<std::string> now = lines(bytes), before = lines(old);
  if (now.size() != 20 || before.size() != 20) return false;
  for (size_t i = 0; i < 20; ++i) {
    const bool number = i == 6 || i >= 17;
    if (number ? now[i].empty() || now[i].find_first_not_of("0123456789") != std::string::npos
               : now[i] != before[i])
      return false;
  }
  return true;
}

// A whole DEFAULT.SET: nine lines, none empty.
bool isWholeSetupFile(std::string_view bytes) {
  const std::vector<std::string> now = lines(bytes);
  return now.size() == 9 && std::none_of(now.begin(), now.end(), [](auto& l) { return l.empty(); });
}

// A notebook entry as the file holds it: call and remark as short strings.
std::string notebookEntry(std::string_view call, std::string_view remark) {
  std::string bytes(35, '\0');
  bytes[0] = static_cast<char>(call.size());
  bytes.replace(1, call.size(), call);
  bytes[15] = static_cast<char>(remark.size());
  bytes.replace(16, remark.size(), remark);
  return bytes;
}

// Files beside the contest's own: what whole-file writes leave behind.
// (The directories are the home of the run: kalmo's state and config.)
std::vector<std::string> strayTemporaries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) continue;
    if (name != "DEMO.PAR" && name != "DEMO.LOG" && name != "DEMO.NOT" && name != "DEFAULT.SET" &&
        name != "DEMO.JNL" && name != "DEMO.FRQ")
      names.push_back(name);
  }
  return names;
}

// An old line's record as its edit leaves it: the old one with the call and
// the NRR of the new one.
std::string editedRecord(std::string old, std::string_view now) {
  for (size_t field : {e2e::record_field::kCall, e2e::record_field::kNrr}) {
    const size_t size =
        (field == e2e::record_field::kCall ? e2e::record_field::kRs : e2e::record_field::kMode) -
        field;
    old.replace(field, size, now.substr(field, size));
  }
  return old;
}

class CrashRun {
 public:
  explicit CrashRun(uint32_t seed) : random_(seed) {
    e2e::copyDemoContest(dir_.path());
    parameters_ = dir_.read("DEMO.PAR");
    if (Rigctld::unavailableReason().empty()) rigctld_ = std::make_unique<Rigctld>();
  }

  // One start of kalmo that ends with a kill (or, now and then, a quit).
  void runOnce();
  // A last start that quits: the quit's rewrite holds every QSO as it was
  // committed, and nothing but the contest's files is left.
  void quitAtLast();
  int kills() const { return kills_; }
  int quits() const { return quits_; }
  int qsosChecked() const { return qsosChecked_; }
  int qsosLogged() const { return static_cast<int>(log_.size()); }
  size_t mostStrays() const { return mostStrays_; }
  int tornTails() const { return tornTails_; }
  bool withRadio() const { return rigctld_ != nullptr; }
  // Where the kills fell, as the files tell it afterwards.
  std::string outcomes() const {
    char text[520];
    std::snprintf(text, sizeof text,
                  "new QSO's commit: %d before the record was written, %d after; "
                  "old line's commit: %d before, %d after, %d in the journal (written into the "
                  "log by the next start); quit: %d before the saves, "
                  "%d inside a file's replacement (its temporary left), %d between .PAR and "
                  ".LOG, %d after both; setup save: %d before, %d after; notebook save: %d "
                  "before, %d after; start-up: %d; frequency entries: %d new and %d "
                  "rewritten ones killed between the record and the entry",
                  commitKills_[0], commitKills_[1], editKills_[0], editKills_[1], editKills_[2],
                  quitKills_[0], quitKills_[1], quitKills_[2], quitKills_[3], setupKills_[0],
                  setupKills_[1], notebookKills_[0], notebookKills_[1], startupKills_,
                  entryKills_[0], entryKills_[1]);
    return text;
  }

 private:
  // What was under way when the kill came.
  struct Pending {
    std::optional<std::string> newCall, newNrr;  // a new QSO's commit
    int editedIndex = 0;                         // an old line's commit, with newNrr
    std::string editedCall;                      // and its new call
    bool quit = false;
    bool setupSave = false;
    std::optional<std::string> notebookEntry;
  };

  int upTo(int most) { return std::uniform_int_distribution<int>(0, most)(random_); }
  bool chance(int percent) { return upTo(99) < percent; }
  // The kill's delay after the last key, 0 .. most microseconds.
  std::chrono::microseconds delay(std::chrono::microseconds most) {
    return std::chrono::microseconds(upTo(static_cast<int>(most.count())));
  }
  // A commit reaches its write within a fraction of a millisecond of its
  // key: a third of these kills come that early.
  std::chrono::microseconds shortDelay(std::chrono::microseconds most) {
    return delay(chance(33) ? 400us : most);
  }

  std::string nextCall() {
    std::string call(kPrefixes[callsMade_ % std::size(kPrefixes)]);
    int n = callsMade_++ / static_cast<int>(std::size(kPrefixes));
    for (int i = 0; i < 3; ++i, n /= 26) call += static_cast<char>('A' + n % 26);
    return call;
  }
  std::string nextNrr() {
    return std::to_string(std::uniform_int_distribution<int>(1, 999)(random_));
  }
  static std::string padded(std::string nrr) {
    if (nrr.size() < 3) nrr.insert(0, 3 - nrr.size(), '0');
    return nrr;
  }

  std::unique_ptr<PtyProcess> start();
  void tuneRadio();
  bool waitForRadio(PtyProcess& kalmo);
  bool logQso(PtyProcess& kalmo);
  bool editOldLine(PtyProcess& kalmo, Pending& pending, bool killDuringCommit);
  bool addNotebookEntry(PtyProcess& kalmo, Pending& pending);
  void kill(PtyProcess& kalmo, std::chrono::microseconds delay);
  bool changeSpeed(PtyProcess& kalmo);
  void checkAfterKill(const Pending& pending);
  void checkFrequencies(const Pending& pending, const std::string& logBytes);
  void countOutcome(const Pending& pending, bool recordReached, bool journalPending, size_t strays);
  std::string record(int index) const { return log_[static_cast<size_t>(index - 1)]; }

  TempDir dir_;
  std::mt19937 random_;
  std::vector<std::string> log_;  // the records whose commit returned
  // With a radio: the frequency of each of them (0: not known), and the one
  // the radio is on in this run.
  std::unique_ptr<Rigctld> rigctld_;
  std::vector<uint64_t> frequencies_;
  struct RadioPlan {
    const char* band;
    uint64_t lowestHz;
  };
  RadioPlan plan_{};
  uint64_t radioHz_ = 0;
  int runs_ = 0;
  std::string parameters_;  // the .PAR as it is on disk
  // The part of a record that a kill cut off at a page boundary, as the last
  // check found it at the end of the log.
  std::string tornTail_;
  int tornTails_ = 0;
  std::optional<std::string> setup_, notebook_;
  int callsMade_ = 0, kills_ = 0, quits_ = 0, qsosChecked_ = 0;
  size_t mostStrays_ = 0;
  // A replaced file is a new one: its inode tells whether the save was done.
  ino_t logInode_ = 0, parInode_ = 0, setupInode_ = 0, notebookInode_ = 0;
  bool killed_ = false;
  int commitKills_[2] = {}, editKills_[3] = {}, quitKills_[4] = {}, setupKills_[2] = {},
      notebookKills_[2] = {}, startupKills_ = 0, entryKills_[2] = {};
};

// Types a QSO and waits until the entry line has moved on, then takes the
// record from the file as the reference for every later check.
bool CrashRun::logQso(PtyProcess& kalmo) {
  const int index = static_cast<int>(log_.size()) + 1;
  const std::string call = nextCall(), nrr = nextNrr();
  kalmo.sendKeys(call + " " + nrr + "\r");
  if (!e2e::waitUntil(kalmo, [&] { return e2e::cursorOnLine(kalmo, index + 1); })) {
    ADD_FAILURE() << "QSO " << index << " " << call << " not committed\n"
                  << kalmo.terminal().dump();
    return false;
  }
  const std::string bytes = dir_.read("DEMO.LOG");
  if (bytes.size() < index * kRecordSize) {
    ADD_FAILURE() << "QSO " << index << " committed but not in the file";
    return false;
  }
  const std::string stored = bytes.substr((index - 1) * kRecordSize, kRecordSize);
  EXPECT_EQ(e2e::recordFault(stored, index), "");
  EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kCall), call);
  EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kNrr), padded(nrr));
  const std::string shownTime = kalmo.screenRow(e2e::logWindowRow(kalmo, index)).substr(9, 4);
  EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kTime), shownTime);
  log_.push_back(stored);
  if (rigctld_) {
    const std::string frequencies = dir_.exists("DEMO.FRQ") ? dir_.read("DEMO.FRQ") : "";
    EXPECT_EQ(kalmo::frequencyOf(frequencies, index, kalmo::QsoRecord::fromBytes(stored)), radioHz_)
        << "QSO " << index << " " << call;
  }
  frequencies_.push_back(radioHz_);
  return true;
}

std::unique_ptr<PtyProcess> CrashRun::start() {
  if (!rigctld_) return e2e::startDemo(dir_.path());
  return e2e::startDemo(dir_.path(), e2e::rigctldSettings(rigctld_->address()));
}

// Before a start: tunes the radio to this run's frequency, on another band
// than the one the entry line starts on (the last record's), so that the
// entry line shows the radio's band only once kalmo has taken its report.
void CrashRun::tuneRadio() {
  if (!rigctld_) return;
  constexpr RadioPlan kPlans[] = {{"40 ", 7'010'000}, {"20 ", 14'010'000}, {"15 ", 21'010'000}};
  const std::string startBand =
      log_.empty() ? "20 " : e2e::fieldText(log_.back(), e2e::record_field::kBand);
  ++runs_;
  plan_ = kPlans[runs_ % 3];
  if (startBand == plan_.band) plan_ = kPlans[(runs_ + 1) % 3];
  radioHz_ = plan_.lowestHz + 100 * static_cast<uint64_t>(runs_ % 1000);
  // A rigctl that does not get through on a loaded machine is tried again:
  // the run must start on its own frequency.
  const std::string wanted = std::to_string(radioHz_);
  bool tuned = false;
  for (int attempt = 0; attempt < 5 && !tuned; ++attempt)
    tuned = rigctld_->rigctl("F " + wanted + " f") == wanted;
  ASSERT_TRUE(tuned) << "the radio does not take the run's frequency " << wanted;
}

// Waits until the entry line has followed the radio: the run's QSOs are
// logged on its frequency.
bool CrashRun::waitForRadio(PtyProcess& kalmo) {
  if (!rigctld_) return true;
  const bool followed = e2e::waitUntil(
      kalmo,
      [&] {
        const int row = e2e::logWindowRow(kalmo, qsosLogged() + 1);
        return row != 0 && kalmo.screenRow(row).substr(29, 3) == plan_.band;
      },
      15s);  // a start on a loaded machine, then the radio's first report
  if (!followed)
    ADD_FAILURE() << "the entry line stays off " << radioHz_ << " Hz (the radio is on "
                  << rigctld_->rigctl("f") << " Hz)\n"
                  << kalmo.terminal().dump();
  return followed;
}

// Moves up to a line still in the log window, types a new NRR and commits.
// Unless the kill is to come during the commit, Ctrl-End then scrolls back
// to the entry line (Alt-E jumps only in a log longer than a page).
bool CrashRun::editOldLine(PtyProcess& kalmo, Pending& pending, bool killDuringCommit) {
  const int count = static_cast<int>(log_.size());
  const int index = std::uniform_int_distribution<int>(std::max(1, count - 7), count)(random_);
  for (int i = index; i <= count; ++i) kalmo.sendKeys(kUp);
  if (!e2e::waitUntil(kalmo, [&] { return e2e::cursorOnLine(kalmo, index); })) {
    ADD_FAILURE() << "no move to line " << index << "\n" << kalmo.terminal().dump();
    return false;
  }
  // The call gets one more letter (the field holds 14): its prefix, its
  // score and its place stay, its frequency's entry is written again.
  const std::string call = e2e::fieldText(record(index), e2e::record_field::kCall);
  const std::string newCall = call.size() < 14 ? call + "Z" : call;
  const std::string nrr = nextNrr();
  kalmo.sendKeys(std::string(kEnd) + (newCall != call ? "Z" : "") + " " + kEnd + kBackspace +
                 kBackspace + kBackspace + kBackspace + nrr + "\r");
  pending.editedIndex = index;
  pending.editedCall = newCall;
  pending.newNrr = padded(nrr);
  if (killDuringCommit) return true;
  // The commit has returned once the cursor stands on the next line.
  if (!e2e::waitUntil(kalmo, [&] { return e2e::cursorOnLine(kalmo, index + 1); })) {
    ADD_FAILURE() << "line " << index << " not committed\n" << kalmo.terminal().dump();
    return false;
  }
  kalmo.sendKeys(kCtrlEnd);
  if (!e2e::waitUntil(kalmo, [&] { return e2e::cursorOnLine(kalmo, count + 1); })) {
    ADD_FAILURE() << "no way back from line " << index << "\n" << kalmo.terminal().dump();
    return false;
  }
  const std::string stored = dir_.read("DEMO.LOG").substr((index - 1) * kRecordSize, kRecordSize);
  EXPECT_EQ(stored, editedRecord(record(index), stored))
      << "line " << index << ": only the call and the NRR change";
  EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kCall), newCall);
  EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kNrr), padded(nrr));
  if (rigctld_) {
    const std::string frequencies = dir_.exists("DEMO.FRQ") ? dir_.read("DEMO.FRQ") : "";
    EXPECT_EQ(kalmo::frequencyOf(frequencies, index, kalmo::QsoRecord::fromBytes(stored)),
              frequencies_[static_cast<size_t>(index - 1)])
        << "line " << index << " keeps its frequency";
  }
  log_[static_cast<size_t>(index - 1)] = stored;
  pending = {};
  return true;
}

// Ctrl-Right or Ctrl-Left, and the header shows the new speed (the change
// lets go of keys typed ahead).
bool CrashRun::changeSpeed(PtyProcess& kalmo) {
  constexpr int kSpeedRow = 6;
  const std::string before = kalmo.screenRow(kSpeedRow);
  const size_t at = before.find("SPEED     :");
  const int speed = at == std::string::npos ? 0 : std::atoi(before.c_str() + at + 12);
  kalmo.sendKeys(speed < 30 ? kCtrlRight : kCtrlLeft);
  if (!e2e::waitUntil(kalmo, [&] { return kalmo.screenRow(kSpeedRow) != before; })) {
    ADD_FAILURE() << "the speed stays " << speed << "\n" << kalmo.terminal().dump();
    return false;
  }
  return true;
}

// Alt-N, one entry typed at the notebook's first free line, Esc.
bool CrashRun::addNotebookEntry(PtyProcess& kalmo, Pending& pending) {
  kalmo.sendKeys(kAltN);
  if (!kalmo.waitForText(" NOTEBOOK HELP ")) {
    ADD_FAILURE() << "no notebook\n" << kalmo.terminal().dump();
    return false;
  }
  const std::string call = nextCall(), remark = "NAME " + nextNrr();
  kalmo.sendKeys(call + "\t" + remark + "\r");
  kalmo.sendKeys("\e");
  if (!e2e::waitUntil(kalmo, [&] { return !kalmo.terminal().contains(" NOTEBOOK HELP "); })) {
    ADD_FAILURE() << "the notebook stays\n" << kalmo.terminal().dump();
    return false;
  }
  pending.notebookEntry = notebookEntry(call, remark);
  return true;
}

ino_t inodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void CrashRun::kill(PtyProcess& kalmo, std::chrono::microseconds delay) {
  std::this_thread::sleep_for(delay);
  kalmo.signal(SIGKILL);
  const int code = kalmo.waitExit();
  killed_ = code != 0;
  if (killed_) {
    EXPECT_EQ(code, 128 + SIGKILL);
    ++kills_;
  } else {
    ++quits_;  // the quit was quicker than the kill
  }
}

void CrashRun::countOutcome(const Pending& pending, bool recordReached, bool journalPending,
                            size_t strays) {
  auto replaced = [&](const char* name, ino_t& inode) {
    const ino_t now = inodeOf(dir_.path() + "/" + name);
    const bool changed = now != inode;
    inode = now;
    return changed;
  };
  const bool log = replaced("DEMO.LOG", logInode_), par = replaced("DEMO.PAR", parInode_);
  const bool setup = replaced("DEFAULT.SET", setupInode_);
  const bool notebook = replaced("DEMO.NOT", notebookInode_);
  if (!killed_) return;
  if (pending.newCall) ++commitKills_[recordReached];
  if (pending.editedIndex != 0) ++editKills_[journalPending ? 2 : recordReached];
  if (pending.quit) ++quitKills_[strays > 0 ? 1 : !par ? 0 : !log ? 2 : 3];
  if (pending.setupSave) ++setupKills_[setup];
  if (pending.notebookEntry) ++notebookKills_[notebook];
}

void CrashRun::runOnce() {
  Pending pending;
  tuneRadio();
  std::unique_ptr<PtyProcess> kalmo = start();
  if (chance(8)) {  // during the start-up: the files are being read
    kill(*kalmo, delay(150ms));
    ++startupKills_;
    checkAfterKill(pending);
    return;
  }
  if (!e2e::skipToEntryCycle(*kalmo)) {
    ADD_FAILURE() << "no entry cycle\n" << kalmo->terminal().dump();
    return;
  }
  // The start-up is over: what earlier kills left behind is gone.
  EXPECT_EQ(strayTemporaries(dir_.path()), std::vector<std::string>{});
  if (!e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, qsosLogged() + 1); })) {
    ADD_FAILURE() << "not on the entry line\n" << kalmo->terminal().dump();
    return;
  }
  if (!waitForRadio(*kalmo)) return;

  const int before = upTo(3);
  for (int i = 0; i < before; ++i)
    if (!logQso(*kalmo)) return;
  const int what = upTo(99);
  if (what < 40) {  // a new QSO's commit
    pending.newCall = nextCall();
    pending.newNrr = nextNrr();
    kalmo->sendKeys(*pending.newCall + " " + *pending.newNrr + "\r");
    pending.newNrr = padded(*pending.newNrr);
    kill(*kalmo, shortDelay(8ms));
  } else if (what < 60 && !log_.empty()) {  // an old line's commit
    const bool duringCommit = chance(70);
    if (!editOldLine(*kalmo, pending, duringCommit)) return;
    kill(*kalmo, duringCommit ? shortDelay(15ms) : delay(5ms));
  } else if (what < 68) {  // the setup, with the speed changed
    if (!changeSpeed(*kalmo)) return;
    kalmo->sendKeys(kCtrlD);
    pending.setupSave = true;
    kill(*kalmo, delay(6ms));
  } else if (what < 76) {  // the notebook
    if (!addNotebookEntry(*kalmo, pending)) return;
    kalmo->sendKeys(kCtrlN);
    kill(*kalmo, delay(6ms));
  } else {  // the quit: the parameters and the whole log are written
    kalmo->sendKeys(kAltX);
    if (!kalmo->waitForText("Are you sure ?  (Y/N)")) {
      ADD_FAILURE() << "no quit dialogue\n" << kalmo->terminal().dump();
      return;
    }
    kalmo->sendKeys("y");
    pending.quit = true;
    kill(*kalmo, delay(14ms));
  }
  checkAfterKill(pending);
}

void CrashRun::checkAfterKill(const Pending& pending) {
  std::string logBytes = dir_.exists("DEMO.LOG") ? dir_.read("DEMO.LOG") : "";
  // The kernel copies a write into the file page by page and stops between
  // pages for a kill, so an appended record that crosses a page boundary can
  // be cut there. Such a tail is no record to any reader (they read whole
  // records), and the next commit writes its record over it. It may only be
  // the start of the QSO being committed, or the tail an earlier kill left.
  const std::string tail = logBytes.substr(logBytes.size() - logBytes.size() % kRecordSize);
  if (!tail.empty() && tail != tornTail_) {
    ASSERT_TRUE(pending.newCall) << "after kill " << kills_ << ": a torn record outside a commit";
    std::string digits = std::to_string(log_.size() + 1);
    const std::string number = "\x04" + std::string(4 - digits.size(), ' ') + digits;
    ASSERT_EQ(tail.substr(0, number.size()), number.substr(0, tail.size()))
        << "after kill " << kills_ << ": the torn tail is not the QSO being committed";
    ++tornTails_;
  }
  tornTail_ = tail;
  logBytes.resize(logBytes.size() - tail.size());
  // An old line's rewrite killed after its journal was synced: the next
  // start writes the journal's record into the log, as here.
  const std::string journal = dir_.exists("DEMO.JNL") ? dir_.read("DEMO.JNL") : "";
  const std::optional<std::vector<kalmo::JournalEntry>> entries = kalmo::parseJournal(journal);
  const bool journalPending = entries && kalmo::journalFitsLog(*entries, logBytes.size());
  if (journalPending) {
    ASSERT_NE(pending.editedIndex, 0) << "after kill " << kills_ << ": a journal outside an edit";
    for (const kalmo::JournalEntry& entry : *entries)
      logBytes.replace(entry.offset, entry.record.size(), entry.record);
  }
  ASSERT_EQ(e2e::logFault(logBytes), "") << "after kill " << kills_;
  const size_t count = logBytes.size() / kRecordSize;
  const size_t committed = log_.size();
  // A commit under way may have reached the file, or not.
  ASSERT_TRUE(count == committed || (pending.newCall && count == committed + 1))
      << "after kill " << kills_ << ": " << count << " records for " << committed << " QSOs";
  bool recordReached = count == committed + 1;
  for (size_t i = 0; i < committed; ++i) {
    const std::string stored = logBytes.substr(i * kRecordSize, kRecordSize);
    const int index = static_cast<int>(i) + 1;
    if (index == pending.editedIndex && stored != log_[i]) {
      recordReached = true;
      ASSERT_EQ(stored, editedRecord(log_[i], stored)) << "the edited line " << index;
      ASSERT_EQ(e2e::fieldText(stored, e2e::record_field::kCall), pending.editedCall);
      ASSERT_EQ(e2e::fieldText(stored, e2e::record_field::kNrr), *pending.newNrr);
      log_[i] = stored;  // the edit's commit had reached the disk
    }
    ASSERT_EQ(stored, log_[i]) << "QSO " << index << " after kill " << kills_;
    ++qsosChecked_;
  }
  if (count == committed + 1) {
    const std::string stored = logBytes.substr(committed * kRecordSize);
    EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kCall), *pending.newCall);
    EXPECT_EQ(e2e::fieldText(stored, e2e::record_field::kNrr), *pending.newNrr);
    log_.push_back(stored);
  }
  checkFrequencies(pending, logBytes);
  if (testing::Test::HasFatalFailure()) return;

  const std::string parameters = dir_.read("DEMO.PAR");
  if (parameters != parameters_) {
    ASSERT_TRUE(pending.quit) << "the .PAR changed outside the quit";
    ASSERT_TRUE(isWholeParameterFile(parameters, parameters_)) << parameters;
    parameters_ = parameters;
  }
  const std::optional<std::string> setup =
      dir_.exists("DEFAULT.SET") ? std::optional(dir_.read("DEFAULT.SET")) : std::nullopt;
  if (setup != setup_) {
    ASSERT_TRUE(pending.setupSave) << "DEFAULT.SET changed outside its save";
    ASSERT_TRUE(isWholeSetupFile(*setup)) << *setup;
    setup_ = setup;
  }
  const std::optional<std::string> notebook =
      dir_.exists("DEMO.NOT") ? std::optional(dir_.read("DEMO.NOT")) : std::nullopt;
  if (notebook != notebook_) {
    ASSERT_TRUE(pending.notebookEntry) << "DEMO.NOT changed outside its save";
    ASSERT_EQ(*notebook, notebook_.value_or("") + *pending.notebookEntry);
    notebook_ = notebook;
  }
  // At most the one file that was being replaced leaves its temporary.
  const std::vector<std::string> strays = strayTemporaries(dir_.path());
  mostStrays_ = std::max(mostStrays_, strays.size());
  ASSERT_LE(strays.size(), 1u) << testing::PrintToString(strays);
  countOutcome(pending, recordReached, journalPending, strays.size());
}

// The frequency file against the log as the next start reads it: every QSO
// has the frequency it was logged with; the one whose commit was under way
// may have none (its entry not yet written, or still the entry of its
// record as it was), never another.
void CrashRun::checkFrequencies(const Pending& pending, const std::string& logBytes) {
  if (!rigctld_) {
    ASSERT_FALSE(dir_.exists("DEMO.FRQ")) << "a frequency file without a radio";
    frequencies_.resize(log_.size(), 0);
    return;
  }
  const std::string frequencies = dir_.exists("DEMO.FRQ") ? dir_.read("DEMO.FRQ") : "";
  for (size_t i = 0; i < log_.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const uint64_t hz = kalmo::frequencyOf(
        frequencies, index,
        kalmo::QsoRecord::fromBytes(logBytes.substr(i * kRecordSize, kRecordSize)));
    if (i == frequencies_.size()) {  // the new QSO, its record written
      ASSERT_TRUE(hz == 0 || hz == radioHz_)
          << "the new QSO " << index << " after kill " << kills_ << ": " << hz << " Hz";
      if (hz == 0 && radioHz_ != 0) ++entryKills_[0];
      frequencies_.push_back(hz);
      continue;
    }
    if (index == pending.editedIndex && hz == 0 && frequencies_[i] != 0) {
      ++entryKills_[1];  // its record rewritten, not yet its entry: lost, not wrong
      frequencies_[i] = 0;
    }
    ASSERT_EQ(hz, frequencies_[i]) << "QSO " << index << " after kill " << kills_;
  }
}

void CrashRun::quitAtLast() {
  std::unique_ptr<PtyProcess> kalmo = start();
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  kalmo->sendKeys(kAltX);
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  ASSERT_EQ(kalmo->waitExit(), 0);
  std::string expected, entries;
  for (size_t i = 0; i < log_.size(); ++i) {
    expected += log_[i];
    entries += kalmo::frequencyEntry(frequencies_[i], kalmo::QsoRecord::fromBytes(log_[i]));
  }
  EXPECT_EQ(dir_.read("DEMO.LOG"), expected);
  if (std::any_of(frequencies_.begin(), frequencies_.end(), [](uint64_t hz) { return hz != 0; }))
    EXPECT_EQ(dir_.read("DEMO.FRQ"), entries);
  else
    EXPECT_FALSE(dir_.exists("DEMO.FRQ"));
  EXPECT_EQ(strayTemporaries(dir_.path()), std::vector<std::string>{});
}

uint32_t seedFromEnvironment() {
  const char* text = std::getenv("KALMO_CRASH_SEED");
  return text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

TEST(CrashSafety, KillNineAtRandomMomentsLosesNoCommittedQso) {
  const uint32_t seed = seedFromEnvironment();
  RecordProperty("seed", static_cast<int>(seed));
  SCOPED_TRACE("KALMO_CRASH_SEED=" + std::to_string(seed));
  const auto start = std::chrono::steady_clock::now();
  CrashRun run(seed);
  while (run.kills() < kKills && !testing::Test::HasFailure()) run.runOnce();
  if (!testing::Test::HasFailure()) run.quitAtLast();
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d kills, %d quits, %d QSOs logged, %d QSO checks, at most %zu stray files, "
      "%d records cut at a page boundary, %s, %.1f s\n"
      "%s\n",
      run.kills(), run.quits(), run.qsosLogged(), run.qsosChecked(), run.mostStrays(),
      run.tornTails(), run.withRadio() ? "with a radio" : "without a radio (no rigctld)", seconds,
      run.outcomes().c_str());
  EXPECT_EQ(run.kills(), kKills);
}

}  // namespace
