// The contest's parameter file as the start-up reads it and the quit writes
// it: the mode the entry line takes, the keying port checked against this
// machine, and the file replaced byte for byte.
#include "desk/parameter_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/logger_fixture.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace kalmo {
namespace {

// The tests that need a file write TEST.PAR into the fixture's directory, load it into the logger
// and check the logger's fields or the error. The files differ only in the mode and the keying
// port.
class ParameterFileTest : public LoggerTest {
 protected:
  // Builds twenty lines in file order: the mode at index 1, the port at index 6, the ten messages
  // at 7 to 16, then three number lines. The check on line [6] below depends on this order.
  static std::vector<std::string> contestLines(const std::string& mode, const std::string& port) {
    std::vector<std::string> lines{"SM5ABC", mode, "JOHN SMITH", "", "", "SINGLE-SINGLE", port};
    for (int message = 1; message <= 10; ++message) lines.push_back("F" + std::to_string(message));
    lines.insert(lines.end(), {"1234", "5", "2"});
    return lines;
  }
};

TEST_F(ParameterFileTest, ACwContestOnLpt1RoundTripsByteForByte) {
  fake.ports.lpt[0].device = "/dev/parport0";
  const std::string file = platform::files::joinCrlf(contestLines("CW ", "890"));
  dir.write("TEST.PAR", file);
  // Starts in the other mode, so CW afterwards can only have come from the file.
  logger.desk.currentMode = Mode::kSsb;
  loadContestParameters(logger);
  EXPECT_EQ(logger.params.keyingPort, 890);
  EXPECT_EQ(logger.params.cwMessages[10], "F10");
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  // Emptied first, so the comparison sees what the save wrote and not the file put there above.
  dir.write("TEST.PAR", "");
  saveContestParameters(logger);
  EXPECT_EQ(dir.read("TEST.PAR"), file);
}

TEST_F(ParameterFileTest, AnSsbContestFromAnotherMachineKeysItsFirstParallelPort) {
  fake.ports.com[0].device = "/dev/ttyS0";
  fake.ports.lpt[0].device = "/dev/parport0";
  dir.write("TEST.PAR", platform::files::joinCrlf(contestLines("SSB", "764")));
  loadContestParameters(logger);
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
  // The 764 of the file gives way to 890 although com[0] has a device too, and the save writes the
  // port now in use.
  EXPECT_EQ(logger.params.keyingPort, 890);
  saveContestParameters(logger);
  EXPECT_EQ(platform::files::splitLines(dir.read("TEST.PAR"))[6], "890");
}

TEST_F(ParameterFileTest, ANumberLineThatIsNoNumberIsARuntimeErrorAtTheFile) {
  dir.write("TEST.PAR", platform::files::joinCrlf(contestLines("CW ", "LPT1")));
  try {
    loadContestParameters(logger);
    // Needed because a load that returns would skip the catch and pass.
    FAIL() << "no error";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.code(), platform::error_code::kInvalidNumber);
    EXPECT_EQ(e.place(), "TEST.PAR");
  }
}

TEST_F(ParameterFileTest, AMissingFileIsARuntimeError) {
  EXPECT_THROW(loadContestParameters(logger), platform::RuntimeError);
}

}  // namespace
}  // namespace kalmo
