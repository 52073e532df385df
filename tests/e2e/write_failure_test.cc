// kalmo and runoqsl on a disk that cannot take what they write: a full file
// system, a read-only one, a file size limit. The commit or the quit that
// cannot be written ends the program with the run-time error report naming
// the file, the terminal given back, the key up and PTT at receive on the
// recording port, a non-zero exit; and what was on disk before stays as it
// was. An output of the log (PRINTLOG, ADIF, LOG/RES) that cannot be written
// is a status line instead: the old file stays, and logging goes on; a label
// the label file cannot take is a box, and runoqsl goes on.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "e2e/contest_files.h"
#include "support/fake_platform.h"

namespace {

using namespace std::chrono_literals;
using e2e::kRecordSize;
using e2e::PtyProcess;
using testing_support::TempDir;

using e2e::kDtr;
using e2e::kRts;

// A short string field: length byte, text, zeros up to the field's end.
std::string field(std::string_view text, size_t width) {
  std::string s(1, static_cast<char>(text.size()));
  s += text;
  s.resize(width + 1, '\0');
  return s;
}

// QSO index as kalmo writes it: 20 m CW, a call of its own, one point.
std::string loggedRecord(int index) {
  std::string call = "SM5";
  for (int n = index, i = 0; i < 3; ++i, n /= 26) call += static_cast<char>('A' + n % 26);
  std::string nrr = std::to_string(index);
  nrr.insert(0, 3 - std::min<size_t>(3, nrr.size()), '0');
  std::string r = field(e2e::numberText(index), 4) + field("221226", 6) + field("1200", 4) +
                  field("20 ", 3) + field(call, 14) + field("599", 3) + field("599", 3) +
                  field(nrr, 4) + field("CW ", 3) + field("", 3);
  r += '\x01';
  return r;
}

std::string loggedRecords(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += loggedRecord(i);
  return bytes;
}

bool transmitting(const std::vector<uint8_t>& values) {
  return !values.empty() && (values.back() & (kDtr | kRts)) != 0;
}

// A file system mounted over a directory for the length of a test.
class Mount {
 public:
  Mount(const std::string& directory, const std::function<int()>& mountIt) : directory_(directory) {
    if (geteuid() != 0) {
      refused_ = "not root: mounting a file system needs root";
    } else if (mountIt() != 0) {
      refused_ = std::string("mount refused: ") + std::strerror(errno);
    }
  }
  ~Mount() {
    if (refused_.empty()) umount2(directory_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  // Why there is no mount, or "".
  const std::string& refused() const { return refused_; }

 private:
  std::string directory_;
  std::string refused_;
};

// Writes to a file on the directory's file system until it is full.
void fillUp(const std::string& directory) {
  std::ofstream filler(directory + "/FILLER", std::ios::binary);
  const std::string block(1024, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

// The ways a write can fail, and what kalmo was doing.
enum class Medium { kFullDisk, kReadOnly, kFileSizeLimit };
enum class Step { kCommit, kQuit, kPrintLog, kAdif, kLogRes };

struct WriteFailure {
  const char* name;
  Medium medium;
  Step step;
  int recordsBefore;   // the log on disk before the run
  const char* report;  // the last words on the terminal
};

// As many records as the first page of a file holds: the next one crosses
// into a page that a full tmpfs has no room for, after its first bytes.
constexpr int kFirstPageFull = -1;

int recordCount(int recordsBefore) {
  return recordsBefore == kFirstPageFull ? static_cast<int>(sysconf(_SC_PAGESIZE) / kRecordSize)
                                         : recordsBefore;
}

// At a commit the limit lets 20 bytes of the next record through; every
// other file kalmo writes is longer than 100 bytes.
rlim_t fileSizeLimit(Step step, const std::string& log) {
  return step == Step::kCommit ? log.size() + 20 : 100;
}

const WriteFailure kWriteFailures[] = {
    {"DiskFullAtACommit", Medium::kFullDisk, Step::kCommit, kFirstPageFull,
     "Runtime error 101 at DEMO.LOG"},
    {"DiskFullAtTheQuit", Medium::kFullDisk, Step::kQuit, 3, "Runtime error 101 at DEMO.PAR"},
    {"ReadOnlyAtACommit", Medium::kReadOnly, Step::kCommit, 3, "Runtime error 5 at DEMO.LOG"},
    {"ReadOnlyAtTheQuit", Medium::kReadOnly, Step::kQuit, 3, "Runtime error 5 at DEMO.PAR"},
    {"FileSizeLimitAtACommit", Medium::kFileSizeLimit, Step::kCommit, 40,
     "Runtime error 101 at DEMO.LOG"},
    {"FileSizeLimitAtTheQuit", Medium::kFileSizeLimit, Step::kQuit, 40,
     "Runtime error 101 at DEMO.PAR"},
};

// The outputs: the report is the status line.
const WriteFailure kOutputFailures[] = {
    {"FileSizeLimitAtPrintlog", Medium::kFileSizeLimit, Step::kPrintLog, 40,
     "PRINTLOG NOT WRITTEN: SIZE LIMIT"},
    {"FileSizeLimitAtAdif", Medium::kFileSizeLimit, Step::kAdif, 40,
     "ADIF NOT WRITTEN: SIZE LIMIT"},
    {"FileSizeLimitAtLogRes", Medium::kFileSizeLimit, Step::kLogRes, 40,
     "RES NOT WRITTEN: SIZE LIMIT"},
    {"DiskFullAtPrintlog", Medium::kFullDisk, Step::kPrintLog, 3,
     "PRINTLOG NOT WRITTEN: DISK FULL"},
    {"DiskFullAtAdif", Medium::kFullDisk, Step::kAdif, 3, "ADIF NOT WRITTEN: DISK FULL"},
    {"DiskFullAtLogRes", Medium::kFullDisk, Step::kLogRes, 3, "RES NOT WRITTEN: DISK FULL"},
};

void PrintTo(const WriteFailure& failure, std::ostream* os) {
  *os << failure.name;
}

// A program started under a file size limit, which it inherits. The signal
// of a write past the limit (SIGXFSZ) keeps its default action, which ends
// a program that does not see to it itself.
template <typename Start>
std::unique_ptr<PtyProcess> startLimited(rlim_t limit, const Start& start) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &limited);
  std::unique_ptr<PtyProcess> program = start();
  setrlimit(RLIMIT_FSIZE, &old);
  return program;
}

// After the program has ended: the terminal is back in the modes it had
// before (line editing, echo, the signal keys) and off the alternate screen.
void expectTerminalGivenBack(const PtyProcess& program) {
  EXPECT_FALSE(program.terminal().altScreen()) << "the alternate screen is still up";
  EXPECT_TRUE(program.terminal().cursorVisible());
  const tcflag_t cooked = ICANON | ECHO | ISIG;
  EXPECT_EQ(program.terminalModes().c_lflag & cooked, cooked) << "the terminal was left raw";
}

// Types what the step needs on the entry line.
void perform(PtyProcess& kalmo, Step step) {
  switch (step) {
    case Step::kCommit:
      kalmo.sendKeys("OH2ZZZ 123\r");
      break;
    case Step::kQuit:
      kalmo.sendKeys("\ex");
      ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
      kalmo.sendKeys("y");
      break;
    case Step::kPrintLog:
      ASSERT_TRUE(e2e::answerPrintLog(kalmo)) << kalmo.terminal().dump();
      break;
    case Step::kAdif:
      kalmo.sendKeys("ADIF\r");
      break;
    case Step::kLogRes:
      kalmo.sendKeys("LOG/RES\r");
      break;
  }
}

// Only what the test put there: no temporary of a whole-file write, no
// output file cut short.
void expectOnly(const std::string& directory, const std::vector<std::string>& names) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end() || entry.is_directory())
        << name << " left behind";
  }
}

// kalmo on its contest on the medium, in the entry cycle with F1 keying the
// transmitter on the recording COM1.
class OnTheMedium {
 public:
  OnTheMedium(const WriteFailure& failure,
              const std::vector<std::pair<std::string, std::string>>& moreFiles = {},
              bool readOnlyFromStart = false)
      : contest_(contestDir.path()),
        port(portDir.path() + "/COM1.REC"),
        parameters(e2e::keyedDemoParameters()),
        log(loggedRecords(recordCount(failure.recordsBefore))) {
    const std::string size = "size=" + std::to_string(16 * sysconf(_SC_PAGESIZE));  // 64k
    if (failure.medium == Medium::kFullDisk) {
      mount_ = std::make_unique<Mount>(
          contest_, [&] { return ::mount("tmpfs", contest_.c_str(), "tmpfs", 0, size.c_str()); });
    } else if (failure.medium == Medium::kReadOnly) {
      contestDir.write("DEMO.PAR", parameters);
      contestDir.write("DEMO.LOG", log);
      // A mount of the directory on itself, made read-only when the test
      // says (root writes in spite of the permissions: only the mount
      // refuses it).
      mount_ = std::make_unique<Mount>(contest_, [&] {
        if (::mount(contest_.c_str(), contest_.c_str(), nullptr, MS_BIND, nullptr) != 0) return -1;
        return readOnlyFromStart ? makeReadOnly() : 0;
      });
    }
    if (mount_ && !mount_->refused().empty()) {
      refused = mount_->refused();
      return;
    }
    if (failure.medium != Medium::kReadOnly) {
      std::ofstream(contest_ + "/DEMO.PAR", std::ios::binary) << parameters;
      std::ofstream(contest_ + "/DEMO.LOG", std::ios::binary) << log;
    }
    for (const auto& [name, bytes] : moreFiles)
      std::ofstream(contest_ + "/" + name, std::ios::binary) << bytes;
    if (failure.medium == Medium::kFullDisk) fillUp(contest_);

    // The home (kalmo's state and its stderr log) lies beside, not on the medium.
    std::map<std::string, std::string> env = {{"KALMO_COM1", "record:" + port},
                                              {"HOME", portDir.path()}};
    for (const char* other : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
      env[other] = "none";
    auto start = [&] { return e2e::startDemo(contest_, env); };
    kalmo = failure.medium == Medium::kFileSizeLimit
                ? startLimited(fileSizeLimit(failure.step, log), start)
                : start();
  }

  // The directory's mount made read-only; 0 or -1 with errno.
  int makeReadOnly() {
    return ::mount(nullptr, contest_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
  }

  // Into the entry cycle with the transmitter keyed by F1; "" or what failed.
  std::string keyed() {
    if (!e2e::skipToEntryCycle(*kalmo)) return "no entry cycle\n" + kalmo->terminal().dump();
    if (!kalmo->terminal().contains("COM1")) return "no COM1\n" + kalmo->terminal().dump();
    kalmo->sendKeys("\eOP");  // F1: the long CQ keys the transmitter
    if (!e2e::waitUntil(*kalmo, [&] { return transmitting(e2e::recordedPortValues(port)); }))
      return "F1 never keyed the transmitter";
    return "";
  }

  TempDir portDir, contestDir;

 private:
  std::string contest_;
  std::unique_ptr<Mount> mount_;

 public:
  const std::string port, parameters, log;
  std::string refused;  // why the medium could not be had
  std::unique_ptr<PtyProcess> kalmo;
};

class WriteFailureTest : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, EndsWithTheReportAndKeepsWhatWasOnDisk) {
  const WriteFailure& failure = GetParam();
  OnTheMedium run(failure);
  if (!run.refused.empty()) GTEST_SKIP() << run.refused;
  ASSERT_EQ(e2e::logFault(run.log), "");
  ASSERT_EQ(run.keyed(), "");
  // Writable at the start, which checks it; read-only from here on.
  if (failure.medium == Medium::kReadOnly) ASSERT_EQ(run.makeReadOnly(), 0) << std::strerror(errno);
  PtyProcess& kalmo = *run.kalmo;
  perform(kalmo, failure.step);
  if (HasFatalFailure()) return;

  EXPECT_EQ(kalmo.waitExit(), 1) << kalmo.terminal().dump();
  EXPECT_TRUE(kalmo.terminal().contains(failure.report)) << kalmo.terminal().dump();
  expectTerminalGivenBack(kalmo);
  const std::vector<uint8_t> values = e2e::recordedPortValues(run.port);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back() & (kDtr | kRts), 0) << "the lines were left at " << int(values.back());

  const std::string logAfter = run.contestDir.read("DEMO.LOG");
  EXPECT_EQ(logAfter.size(), run.log.size()) << "no torn record behind the log";
  EXPECT_TRUE(logAfter == run.log) << "the log on disk before, byte for byte";
  EXPECT_EQ(run.contestDir.read("DEMO.PAR"), run.parameters);
  expectOnly(run.contestDir.path(), {"DEMO.PAR", "DEMO.LOG", "FILLER"});
}

// A contest in a directory that cannot be written is not opened: the start
// says why before any QSO is typed, and writes nothing.
TEST(ReadOnlyAtTheStart, TheContestIsRefusedWithTheReason) {
  const WriteFailure failure{"ReadOnlyAtTheStart", Medium::kReadOnly, Step::kCommit, 3, ""};
  OnTheMedium run(failure, {}, true);
  if (!run.refused.empty()) GTEST_SKIP() << run.refused;
  PtyProcess& kalmo = *run.kalmo;
  EXPECT_EQ(kalmo.waitExit(), 1) << kalmo.terminal().dump();
  EXPECT_TRUE(kalmo.terminal().contains("kalmo: DEMO CANNOT BE WRITTEN HERE: READ-ONLY"))
      << kalmo.terminal().dump();
  expectTerminalGivenBack(kalmo);
  EXPECT_EQ(run.contestDir.read("DEMO.LOG"), run.log);
  EXPECT_EQ(run.contestDir.read("DEMO.PAR"), run.parameters);
  expectOnly(run.contestDir.path(), {"DEMO.PAR", "DEMO.LOG"});
}

// The old outputs of an earlier PRINTLOG, ADIF and LOG/RES.
const std::vector<std::pair<std::string, std::string>> kOldOutputs = {{"DEMO.FIL", "old log"},
                                                                      {"DEMO.CBR", "old entry"},
                                                                      {"DEMO.ADI", "old adif"},
                                                                      {"DEMO.RES", "old res"}};

class OutputFailureTest : public testing::TestWithParam<WriteFailure> {};

// The status line, the old files as they were, kalmo still running, and the
// desk at work: on a disk with room again the next QSO is logged and the
// quit saves.
TEST_P(OutputFailureTest, IsAStatusLineAndLoggingGoesOn) {
  const WriteFailure& failure = GetParam();
  OnTheMedium run(failure, kOldOutputs);
  if (!run.refused.empty()) GTEST_SKIP() << run.refused;
  ASSERT_EQ(run.keyed(), "");
  PtyProcess& kalmo = *run.kalmo;
  perform(kalmo, failure.step);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(kalmo.waitForText(failure.report)) << kalmo.terminal().dump();
  for (const auto& [name, bytes] : kOldOutputs) EXPECT_EQ(run.contestDir.read(name), bytes) << name;
  expectOnly(run.contestDir.path(),
             {"DEMO.PAR", "DEMO.LOG", "FILLER", "DEMO.FIL", "DEMO.CBR", "DEMO.ADI", "DEMO.RES"});
  EXPECT_EQ(kalmo.waitExit(300ms), -1) << "kalmo ended\n" << kalmo.terminal().dump();
  if (failure.medium != Medium::kFullDisk) return;  // the size limit stays for the run

  std::filesystem::remove(run.contestDir.path() + "/FILLER");
  kalmo.sendKeys("OH2ZZZ 123\r");
  ASSERT_TRUE(e2e::waitUntil(kalmo, [&] {
    return run.contestDir.read("DEMO.LOG").size() == run.log.size() + kRecordSize;
  })) << kalmo.terminal().dump();
  kalmo.sendKeys("\ex");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  EXPECT_EQ(kalmo.waitExit(), 0) << kalmo.terminal().dump();
  const std::string logAfter = run.contestDir.read("DEMO.LOG");
  ASSERT_EQ(logAfter.size(), run.log.size() + kRecordSize);
  EXPECT_NE(logAfter.find("OH2ZZZ", run.log.size()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryMedium, OutputFailureTest, testing::ValuesIn(kOutputFailures),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryMedium, WriteFailureTest, testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// runoqsl appending a label that the label file cannot take: a box naming
// the file and why, the label file with only its whole labels, no mark for
// the label that failed, and runoqsl going on. On a disk with room again
// the same label goes into the file and is marked.
struct LabelFailure {
  const char* name;
  Medium medium;
  const char* report;
};

const LabelFailure kLabelFailures[] = {
    {"FileSizeLimit", Medium::kFileSizeLimit, "DEMO.QSL: FILE TOO LARGE; LABEL NOT MARKED"},
    {"DiskFull", Medium::kFullDisk, "DEMO.QSL: NO SPACE LEFT ON DEVICE; LABEL NOT MARKED"},
};

void PrintTo(const LabelFailure& failure, std::ostream* os) {
  *os << failure.name;
}

class LabelFileWriteFailure : public testing::TestWithParam<LabelFailure> {};

TEST_P(LabelFileWriteFailure, IsABoxAndTheLabelStaysUnmarked) {
  const LabelFailure& failure = GetParam();
  TempDir dir;
  std::unique_ptr<Mount> mount;
  if (failure.medium == Medium::kFullDisk) {
    const std::string size = "size=" + std::to_string(16 * sysconf(_SC_PAGESIZE));
    mount = std::make_unique<Mount>(
        dir.path(), [&] { return ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, size.c_str()); });
    if (!mount->refused().empty()) GTEST_SKIP() << mount->refused();
  }
  // Another program's text, then a whole label of runoqsl's that ends the
  // file's first page: the next label needs a page of its own.
  const std::string label =
      "\x1B@\x0F\r\nTo radio :      OH2BH\r\nConfirming 2-way CW  contact\r\n"
      "20-09-26 at 1203Z on 20 m  RST 599\r\nRIG :  TS-590\r\nANT :  DIPOLE\r\n"
      "Vy 73 & GL de JOHN - G0DEMO\r\n\r\n\r\n";
  const std::string labels =
      std::string(static_cast<size_t>(sysconf(_SC_PAGESIZE)) - label.size(), 'x') + label;
  dir.write("DEMO.LOG", loggedRecords(3));
  dir.write("OP.USR", "G0DEMO\r\nTS-590\r\nDIPOLE\r\nJOHN\r\n");
  dir.write("DEMO.QSL", labels);
  if (failure.medium == Medium::kFullDisk) fillUp(dir.path());
  const auto start = [&] {
    return std::make_unique<PtyProcess>(e2e::binaryPath("runoqsl"), std::vector<std::string>{},
                                        dir.path(), e2e::testEnvironment(dir.path()));
  };
  std::unique_ptr<PtyProcess> runoqsl =
      failure.medium == Medium::kFileSizeLimit ? startLimited(labels.size() + 20, start) : start();
  ASSERT_TRUE(e2e::printLastLabelToFile(*runoqsl, "DEMO.QSL")) << runoqsl->terminal().dump();
  ASSERT_TRUE(runoqsl->waitForText(std::string(failure.report) + " - Press  ESC."))
      << runoqsl->terminal().dump();
  runoqsl->sendKeys("\x1b");
  ASSERT_TRUE(e2e::waitUntil(*runoqsl, [&] { return !runoqsl->terminal().contains("Press  ESC"); }))
      << runoqsl->terminal().dump();
  EXPECT_FALSE(runoqsl->terminal().contains("<--QSL")) << runoqsl->terminal().dump();
  EXPECT_EQ(runoqsl->waitExit(300ms), -1) << "runoqsl ended\n" << runoqsl->terminal().dump();
  EXPECT_EQ(dir.read("DEMO.QSL"), labels);
  EXPECT_FALSE(dir.exists("DEMO.QSM")) << "the label that failed is marked";

  if (failure.medium == Medium::kFullDisk) {
    std::filesystem::remove(dir.path() + "/FILLER");
    runoqsl->sendKeys("\r");
    ASSERT_TRUE(runoqsl->waitForText("Print this label ? (Y/N)")) << runoqsl->terminal().dump();
    runoqsl->sendKeys("y");
    ASSERT_TRUE(runoqsl->waitForText("<--QSL")) << runoqsl->terminal().dump();
    const std::string after = dir.read("DEMO.QSL");
    EXPECT_EQ(after.substr(0, labels.size()), labels);
    EXPECT_NE(after.find("SM5DAA", labels.size()), std::string::npos) << after;
    EXPECT_EQ(dir.read("DEMO.QSM"), "3 SM5DAA\r\n");
  }
  runoqsl->sendKeys("\x1b");
  ASSERT_TRUE(runoqsl->waitForText("Do you really want to quit ?")) << runoqsl->terminal().dump();
  runoqsl->sendKeys("y");
  EXPECT_EQ(runoqsl->waitExit(), 0) << runoqsl->terminal().dump();
  expectTerminalGivenBack(*runoqsl);
  expectOnly(dir.path(), {"DEMO.LOG", "OP.USR", "DEMO.QSL", "DEMO.QSM", "DEMO.QLK"});
}

INSTANTIATE_TEST_SUITE_P(EveryMedium, LabelFileWriteFailure, testing::ValuesIn(kLabelFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// runoqsl on a log in a read-only directory (a log brought on a medium that
// is mounted read-only): the log is shown, not a run-time error at its lock
// or its label file; the label file is said to be unwritable when the log
// is chosen and again for a label sent to it, which stays unmarked.
TEST(ReadOnlyAtTheStart, RunoqslShowsTheLogAndSaysTheLabelFileCannotBeWritten) {
  TempDir dir;
  dir.write("DEMO.LOG", loggedRecords(3));
  dir.write("OP.USR", "G0DEMO\r\nTS-590\r\nDIPOLE\r\nJOHN\r\n");
  Mount mount(dir.path(), [&] {
    if (::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0) return -1;
    return ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
  });
  if (!mount.refused().empty()) GTEST_SKIP() << mount.refused();
  PtyProcess runoqsl(e2e::binaryPath("runoqsl"), {}, dir.path(), e2e::testEnvironment(dir.path()));
  for (const char* menu : {" OPERATOR FILE ", " LOG FILE "}) {
    ASSERT_TRUE(runoqsl.waitForText(menu)) << runoqsl.terminal().dump();
    runoqsl.sendKeys("\r");
  }
  ASSERT_TRUE(runoqsl.waitForText("DEMO.QSL: READ-ONLY FILE SYSTEM - Press  ESC."))
      << runoqsl.terminal().dump();
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(runoqsl.waitForText("TARGET: DEMO.QSL")) << runoqsl.terminal().dump();
  EXPECT_TRUE(runoqsl.terminal().contains("SM5DAA")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("\r");
  ASSERT_TRUE(runoqsl.waitForText("Print this label ? (Y/N)")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  ASSERT_TRUE(
      runoqsl.waitForText("DEMO.QSL: READ-ONLY FILE SYSTEM; LABEL NOT MARKED - Press  ESC."))
      << runoqsl.terminal().dump();
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(e2e::waitUntil(runoqsl, [&] { return !runoqsl.terminal().contains("Press  ESC"); }))
      << runoqsl.terminal().dump();
  EXPECT_FALSE(runoqsl.terminal().contains("<--QSL")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(runoqsl.waitForText("Do you really want to quit ?")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  EXPECT_EQ(runoqsl.waitExit(), 0) << runoqsl.terminal().dump();
  expectTerminalGivenBack(runoqsl);
  expectOnly(dir.path(), {"DEMO.LOG", "OP.USR"});
}

// A full disk that takes the label (the label file's last page has room)
// but not the marks file written whole beside it: a box naming the marks
// file and why, the label printed and marked on the screen, and runoqsl
// going on (a batch stops there); the next mark written brings the file up
// to date.
TEST(MarksFileWriteFailure, IsABoxAndTheNextWriteSavesTheMark) {
  TempDir dir;
  const std::string size = "size=" + std::to_string(16 * sysconf(_SC_PAGESIZE));
  Mount mount(dir.path(),
              [&] { return ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, size.c_str()); });
  if (!mount.refused().empty()) GTEST_SKIP() << mount.refused();
  dir.write("DEMO.LOG", loggedRecords(3));
  dir.write("OP.USR", "G0DEMO\r\nTS-590\r\nDIPOLE\r\nJOHN\r\n");
  dir.write("DEMO.QSL", "\x1B@\x0F\r\nan earlier label\r\n");
  fillUp(dir.path());
  PtyProcess runoqsl(e2e::binaryPath("runoqsl"), {}, dir.path(), e2e::testEnvironment(dir.path()));
  ASSERT_TRUE(e2e::printLastLabelToFile(runoqsl, "DEMO.QSL")) << runoqsl.terminal().dump();
  ASSERT_TRUE(
      runoqsl.waitForText("DEMO.QSM: NO SPACE LEFT ON DEVICE; MARKS NOT SAVED - Press  ESC."))
      << runoqsl.terminal().dump();
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(e2e::waitUntil(runoqsl, [&] { return !runoqsl.terminal().contains("Press  ESC"); }))
      << runoqsl.terminal().dump();
  EXPECT_TRUE(runoqsl.terminal().contains("<--QSL")) << "the label is out\n"
                                                     << runoqsl.terminal().dump();
  EXPECT_NE(dir.read("DEMO.QSL").find("SM5DAA"), std::string::npos);
  EXPECT_FALSE(dir.exists("DEMO.QSM"));

  // A batch of the two labels not yet printed stops after the first, whose
  // mark the file does not take either.
  runoqsl.sendKeys("\x1b[19~");  // F8
  ASSERT_TRUE(runoqsl.waitForText(" BATCH ")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("A\r");
  ASSERT_TRUE(runoqsl.waitForText("Print 2 labels ? (Y/N)")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  ASSERT_TRUE(runoqsl.waitForText("MARKS NOT SAVED - Press  ESC.")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(e2e::waitUntil(runoqsl, [&] {
    return !runoqsl.terminal().contains("Press  ESC") && !runoqsl.terminal().contains("Printing ");
  })) << runoqsl.terminal().dump();
  EXPECT_NE(dir.read("DEMO.QSL").find("SM5BAA"), std::string::npos);
  EXPECT_EQ(dir.read("DEMO.QSL").find("SM5CAA"), std::string::npos) << "the batch went on";
  EXPECT_FALSE(dir.exists("DEMO.QSM"));

  std::filesystem::remove(dir.path() + "/FILLER");
  runoqsl.sendKeys("\x1b[19~");
  ASSERT_TRUE(runoqsl.waitForText(" BATCH ")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("A\r");
  ASSERT_TRUE(runoqsl.waitForText("Print 1 label ? (Y/N)")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  ASSERT_TRUE(e2e::waitUntil(runoqsl, [&] { return dir.exists("DEMO.QSM"); }))
      << runoqsl.terminal().dump();
  EXPECT_EQ(dir.read("DEMO.QSM"), "1 SM5BAA\r\n2 SM5CAA\r\n3 SM5DAA\r\n");
  runoqsl.sendKeys("\x1b");
  ASSERT_TRUE(runoqsl.waitForText("Do you really want to quit ?")) << runoqsl.terminal().dump();
  runoqsl.sendKeys("y");
  EXPECT_EQ(runoqsl.waitExit(), 0) << runoqsl.terminal().dump();
  expectOnly(dir.path(), {"DEMO.LOG", "OP.USR", "DEMO.QSL", "DEMO.QSM", "DEMO.QLK"});
}

}  // namespace
