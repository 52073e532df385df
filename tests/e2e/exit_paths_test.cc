// Every way out of kalmo while it keys the transmitter on COM1 leaves the
// key up and PTT at receive, gives the terminal back (the key requests of
// the start undone too) and ends with its own exit code. COM1 is bound to a
// recording port, so the lines are read from its record of every change.
// The label printer's signals give its terminal back too.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

using e2e::kDtr;
using e2e::kRts;

std::vector<uint8_t> recordedValues(const TempDir& dir) {
  return e2e::recordedPortValues(dir.path() + "/COM1.REC");
}

// The demo contest keyed on COM1, CW, with a long CQ in F1.
void writeKeyedContest(const TempDir& dir) {
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters());
}

std::map<std::string, std::string> recordingEnvironment(const TempDir& dir) {
  auto env = e2e::testEnvironment(dir.path());
  env["KALMO_COM1"] = "record:" + dir.path() + "/COM1.REC";
  for (const char* port : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
    env[port] = "none";
  return env;
}

bool transmitting(const std::vector<uint8_t>& values) {
  return !values.empty() && (values.back() & kRts) != 0;
}

struct ExitPath {
  const char* name;
  std::function<void(PtyProcess&, const TempDir&)> leave;
  int exitCode;
  const char* report;         // on the screen once the terminal is back; empty: none
  bool terminalStays = true;  // false: closed, nothing more can be read from it
};

void PrintTo(const ExitPath& path, std::ostream* os) {
  *os << path.name;
}

void confirmQuit(PtyProcess& kalmo) {
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
}

const std::vector<ExitPath> kExitPaths = {
    {"AltXAndY",
     [](PtyProcess& kalmo, const TempDir&) {
       kalmo.sendKeys("\ex");
       confirmQuit(kalmo);
     },
     0, ""},
    {"QuitCommand",
     [](PtyProcess& kalmo, const TempDir&) {
       kalmo.sendKeys("QUIT\r");
       confirmQuit(kalmo);
     },
     0, ""},
    {"LogFileCannotBeWritten",
     [](PtyProcess& kalmo, const TempDir& dir) {
       std::filesystem::remove(dir.path() + "/DEMO.LOG");
       std::filesystem::create_directory(dir.path() + "/DEMO.LOG");
       kalmo.sendKeys("SM5ABC 1\r");
     },
     1, "Runtime error "},
    {"Sigint", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGINT); }, 128 + SIGINT,
     "Runtime error 255 at SIGINT"},
    {"Sigterm", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGTERM); }, 128 + SIGTERM,
     "Runtime error 255 at SIGTERM"},
    {"Sighup", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGHUP); }, 128 + SIGHUP,
     "Runtime error 255 at SIGHUP"},
    {"Sigquit", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGQUIT); }, 128 + SIGQUIT,
     "Runtime error 255 at SIGQUIT"},
    {"TerminalClosed", [](PtyProcess& kalmo, const TempDir&) { kalmo.hangUp(); }, 128 + SIGHUP, "",
     false},
    // A fault ends the program at once: its handler puts the lines and the
    // terminal back.
    {"Sigsegv", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGSEGV); }, 128 + SIGSEGV,
     ""},
    {"Sigabrt", [](PtyProcess& kalmo, const TempDir&) { kalmo.signal(SIGABRT); }, 128 + SIGABRT,
     ""},
};

class ExitPathTest : public testing::TestWithParam<ExitPath> {};

TEST_P(ExitPathTest, LeavesTheKeyUpPttAtReceiveAndTheTerminalRestored) {
  const ExitPath& path = GetParam();
  TempDir dir;
  writeKeyedContest(dir);
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), recordingEnvironment(dir));
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  ASSERT_TRUE(kalmo.terminal().contains("COM1")) << kalmo.terminal().dump();
  // The key requests: modifyOtherKeys and the kitty protocol's query; the
  // answer of a terminal that has the protocol turns it on.
  const std::string& out = kalmo.output();
  ASSERT_NE(out.find("\e[>4;2m"), std::string::npos) << testing::PrintToString(out.substr(0, 80));
  ASSERT_NE(out.find("\e[?u"), std::string::npos);
  kalmo.sendKeys("\e[?1u");
  ASSERT_TRUE(e2e::waitUntil(kalmo, [&] { return out.find("\e[>1u") != std::string::npos; }));
  const size_t started = out.size();

  kalmo.sendKeys("\eOP");  // F1: the long CQ
  ASSERT_TRUE(e2e::waitUntil(kalmo, [&] {
    const std::vector<uint8_t> values = recordedValues(dir);
    return transmitting(values) && (values.back() & kDtr) != 0;
  })) << "F1 never keyed the transmitter";
  // Transmitting at the moment the way out is taken.
  ASSERT_TRUE(transmitting(recordedValues(dir)));
  path.leave(kalmo, dir);
  if (HasFatalFailure()) return;

  EXPECT_EQ(kalmo.waitExit(), path.exitCode) << kalmo.terminal().dump();
  const std::vector<uint8_t> values = recordedValues(dir);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back() & (kDtr | kRts), 0) << "the lines were left at " << int(values.back());
  if (path.terminalStays) {
    EXPECT_FALSE(kalmo.terminal().altScreen()) << "the terminal was not given back";
    // Both key modes undone: the kitty protocol popped, modifyOtherKeys back.
    const std::string end = out.substr(started);
    const size_t pop = end.find("\e[<u"), back = end.find("\e[>4m");
    EXPECT_NE(pop, std::string::npos) << testing::PrintToString(end.substr(0, 200));
    EXPECT_NE(back, std::string::npos);
  }
  if (*path.report != '\0') {
    EXPECT_TRUE(kalmo.terminal().contains(path.report)) << kalmo.terminal().dump();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ExitPathTest, testing::ValuesIn(kExitPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// kill -9 runs no code of kalmo's: its guardian, waiting for kalmo to die,
// puts the keying port's lines at rest and gives the terminal back, with
// the kitty protocol's keys on (F1 as that terminal sends it) as kitty and
// foot have them. On COM1 and on LPT1, whose lines are at rest with the key
// and PTT bits set (they are inverted by the port) and bit 0 clear.
struct KilledPort {
  const char* name;
  int keyingPort;
  std::function<bool(uint8_t)> keyed;
  std::function<bool(uint8_t)> atRest;
};

void PrintTo(const KilledPort& port, std::ostream* os) {
  *os << port.name;
}

class KilledWhileKeyedTest : public testing::TestWithParam<KilledPort> {};

TEST_P(KilledWhileKeyedTest, TheGuardianReleasesTheLinesAndGivesTheTerminalBack) {
  const KilledPort& port = GetParam();
  TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters(port.keyingPort));
  auto env = e2e::testEnvironment(dir.path());
  const std::string record = dir.path() + "/" + port.name + ".REC";
  for (const char* name : {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2"})
    env[std::string("KALMO_") + name] =
        name == std::string(port.name) ? "record:" + record : "none";
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), env);
  const termios before = kalmo.terminalModes();
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  ASSERT_TRUE(kalmo.terminal().contains(port.name)) << kalmo.terminal().dump();
  const std::string& out = kalmo.output();
  kalmo.sendKeys("\e[?1u");
  ASSERT_TRUE(e2e::waitUntil(kalmo, [&] { return out.find("\e[>1u") != std::string::npos; }));

  kalmo.sendKeys("\e[P");  // F1 under the kitty protocol: the long CQ
  ASSERT_TRUE(e2e::waitUntil(kalmo, [&] {
    const std::vector<uint8_t> values = e2e::recordedPortValues(record);
    return !values.empty() && port.keyed(values.back());
  })) << "F1 never keyed the transmitter";
  const size_t killedAt = out.size();
  kalmo.signal(SIGKILL);
  EXPECT_EQ(kalmo.waitExit(), 128 + SIGKILL);

  EXPECT_TRUE(e2e::waitUntil(kalmo,
                             [&] {
                               const std::vector<uint8_t> values = e2e::recordedPortValues(record);
                               return !values.empty() && port.atRest(values.back());
                             }))
      << "the lines were left at " << int(e2e::recordedPortValues(record).back());
  // The bytes after the kill: both key modes undone (the kitty protocol's
  // keys popped, modifyOtherKeys back), the main screen, the cursor shown.
  EXPECT_TRUE(e2e::waitUntil(kalmo, [&] { return !kalmo.terminal().altScreen(); }))
      << "the terminal was not given back";
  const std::string after = out.substr(killedAt);
  const size_t pop = after.find("\e[<u"), back = after.find("\e[>4m");
  EXPECT_NE(pop, std::string::npos) << testing::PrintToString(after);
  EXPECT_NE(back, std::string::npos) << testing::PrintToString(after);
  EXPECT_TRUE(kalmo.terminal().cursorVisible());
  // The terminal's settings as they were before kalmo took it.
  const termios now = kalmo.terminalModes();
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, KilledWhileKeyedTest,
    testing::Values(KilledPort{"COM1", e2e::kCom1Keying,
                               [](uint8_t v) { return (v & kDtr) != 0 && (v & kRts) != 0; },
                               [](uint8_t v) { return (v & (kDtr | kRts)) == 0; }},
                    KilledPort{"LPT1", e2e::kLpt1Keying,
                               [](uint8_t v) { return (v & 0x08) == 0 && (v & 0x02) == 0; },
                               [](uint8_t v) { return (v & 0x0B) == 0x0A; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The label printer keys nothing, but a signal still gives its terminal back.
struct EndingSignal {
  int signo;
  const char* name;
};

class RunoqslSignalTest : public testing::TestWithParam<EndingSignal> {};

TEST_P(RunoqslSignalTest, GivesTheTerminalBackWithTheReport) {
  TempDir dir;
  PtyProcess runoqsl(e2e::binaryPath("runoqsl"), {}, dir.path(), e2e::testEnvironment(dir.path()));
  ASSERT_TRUE(runoqsl.waitForText("Enter name of the OPERATOR file :"))
      << runoqsl.terminal().dump();
  runoqsl.signal(GetParam().signo);
  EXPECT_EQ(runoqsl.waitExit(), 128 + GetParam().signo);
  EXPECT_FALSE(runoqsl.terminal().altScreen()) << "the terminal was not given back";
  EXPECT_TRUE(runoqsl.terminal().contains(std::string("Runtime error 255 at ") + GetParam().name))
      << runoqsl.terminal().dump();
}

INSTANTIATE_TEST_SUITE_P(Signals, RunoqslSignalTest,
                         testing::Values(EndingSignal{SIGINT, "SIGINT"},
                                         EndingSignal{SIGTERM, "SIGTERM"},
                                         EndingSignal{SIGHUP, "SIGHUP"},
                                         EndingSignal{SIGQUIT, "SIGQUIT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
