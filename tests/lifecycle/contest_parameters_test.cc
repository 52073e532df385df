/*
 * Checks how the parameters of a contest travel between TEST.PAR and the logger: loading fills
 * logger.params and the mode of the desk, and saving writes the same twenty lines back. A line has
 * its meaning by position alone, so the tests build whole files and change single lines by index.
 * The fake ports a test needs must be bound before the load, because the load compares the stored
 * keying port with the ports the machine has. Damaged, short and overlong files are covered as
 * well as good ones.
 */
#include "lifecycle/contest_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lifecycle/logger_fixture.h"
#include "platform/files.h"
#include "platform/runtime_error.h"

namespace kalmo {
namespace {

class ContestParametersTest : public LoggerTest {
 protected:
  // A port exists for the program once it has a device name; by default none is bound. Index 0 is
  // the first port of its kind.
  void bindLpt1() { fake.ports.lpt[0].device = "/dev/parport0"; }
  void bindCom1() { fake.ports.com[0].device = "/dev/ttyS0"; }

  // A parameter file's text from its lines, each ended with CR LF.
  static std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
  }

  static std::vector<std::string> cwContestLines(const std::string& port) {
    return {"SM5ABC",
            "CW ",
            "JOHN SMITH",
            "STREET 1 STOCKHOLM",
            "",
            "SINGLE-SINGLE",
            port,
            "CQ TEST  SM5ABC  SM5ABC",
            "%2 %3",
            "TU  SM5ABC",
            "SM5ABC",
            "%1",
            "QRZ ? SM5ABC",
            "RST?",
            "?",
            "SRI QSO B4 ",
            "%1#### %2 %3",
            "1234",
            "5",
            "2"};
  }
};

TEST_F(ContestParametersTest, CwContestOnLpt1RoundTripsByteForByte) {
  bindLpt1();
  const std::string file = crlf(cwContestLines("890"));
  dir.write("TEST.PAR", file);
  loadContestParameters(logger);
  const ContestParameters& p = logger.params;
  EXPECT_EQ(p.stationCall, "SM5ABC");
  EXPECT_EQ(p.modeText, "CW ");
  // The stored number is the address of a register, not of the port: 0x378 is 888, and 2 more
  // gives the 890 in the file.
  EXPECT_EQ(p.keyingPort, 0x378 + 2);
  EXPECT_EQ(p.cwMessages[1], "CQ TEST  SM5ABC  SM5ABC");
  EXPECT_EQ(p.cwMessages[10], "%1#### %2 %3");
  EXPECT_EQ(p.operatingTicks, 1234);
  EXPECT_EQ(p.cwAccelSpeed, 5);
  // The file's 2 stands for this value and 1 for Europe.
  EXPECT_EQ(p.location, Location::kDx);
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  // Emptied first, so the comparison cannot pass on the text that the test itself wrote.
  dir.write("TEST.PAR", "");
  saveContestParameters(logger);
  EXPECT_EQ(dir.read("TEST.PAR"), file);
}

TEST_F(ContestParametersTest, Com1At3F8IsWrittenAs1020) {
  bindCom1();
  // For a serial port the register is 4 above the base: 1016 + 4 = 1020.
  logger.params.keyingPort = 0x3F8 + 4;
  logger.params.modeText = "CW ";
  saveContestParameters(logger);
  const std::vector<std::string> lines = platform::files::splitLines(dir.read("TEST.PAR"));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[1], "CW ");
  EXPECT_EQ(lines[6], "1020");
  EXPECT_EQ(lines[17], "0");
  EXPECT_EQ(lines[19], "1");
  // COM1 is bound, so the saved value survives the load instead of being replaced.
  loadContestParameters(logger);
  EXPECT_EQ(logger.params.keyingPort, 1020);
}

TEST_F(ContestParametersTest, OverLongLinesAreCutToTheirFieldsAndJunkAfterNumbersSkipped) {
  bindLpt1();
  // Numbers may have text after them: reading stops at the first character that does not belong.
  // Blanks in front and a plus sign are accepted too, as the lines changed below show.
  std::vector<std::string> lines = cwContestLines("890 LPT1");
  lines[0] = std::string(50, 'A');
  lines[1] = "SSB MODE";
  lines[5] = "SINGLE-SINGLE-OPERATOR";
  lines[7] = std::string(40, 'C');
  lines[17] = "  77abc";
  lines[18] = "+3 wpm";
  lines[19] = "1 EUROPE";
  dir.write("TEST.PAR", crlf(lines));
  loadContestParameters(logger);
  const ContestParameters& p = logger.params;
  // The limits are 35 characters for the call and the messages, 3 for the mode and 13 for the
  // category. The mode is cut before it is compared, so "SSB MODE" still means SSB.
  EXPECT_EQ(p.stationCall, std::string(35, 'A'));
  EXPECT_EQ(p.modeText, "SSB");
  EXPECT_EQ(p.category, "SINGLE-SINGLE");
  EXPECT_EQ(p.cwMessages[1], std::string(35, 'C'));
  EXPECT_EQ(p.keyingPort, 890);
  EXPECT_EQ(p.operatingTicks, 77);
  EXPECT_EQ(p.cwAccelSpeed, 3);
  EXPECT_EQ(p.location, Location::kEurope);
  EXPECT_EQ(logger.desk.currentMode, Mode::kSsb);
}

TEST_F(ContestParametersTest, ModeOtherThanSsbCountsAsCw) {
  // Only the exact capitals count; "ssb" and an empty line both fall to CW.
  for (const std::string mode : {"SSB", "CW ", "ssb", "CW", ""}) {
    std::vector<std::string> lines = cwContestLines("890");
    lines[1] = mode;
    dir.write("TEST.PAR", crlf(lines));
    loadContestParameters(logger);
    EXPECT_EQ(logger.desk.currentMode, mode == "SSB" ? Mode::kSsb : Mode::kCw) << mode;
  }
}

TEST_F(ContestParametersTest, NumberLineThatIsNoNumberIsARuntimeError) {
  // Unlike "890 LPT1", this line has no digits to begin with, so no number can be taken from it
  // and the load fails with the name of the file.
  std::vector<std::string> lines = cwContestLines("LPT1");
  dir.write("TEST.PAR", crlf(lines));
  try {
    loadContestParameters(logger);
    FAIL() << "no error";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.code(), platform::error_code::kInvalidNumber);
    EXPECT_EQ(e.place(), "TEST.PAR");
  }
}

TEST_F(ContestParametersTest, MissingLinesReadAsEmptyAndZero) {
  dir.write("TEST.PAR", "SM5ABC\r\nSSB\r\n");
  bindLpt1();
  loadContestParameters(logger);
  EXPECT_EQ(logger.params.stationCall, "SM5ABC");
  EXPECT_EQ(logger.params.cwMessages[10], "");
  EXPECT_EQ(logger.params.operatingTicks, 0);
  // Neither of the two valid locations: the zero from the missing line is not replaced by a
  // default.
  EXPECT_EQ(locationNumber(logger.params.location), 0);  // no location, kept as read
}

struct PortCase {
  // Becomes part of the test's name, so it may hold letters and digits only and must differ
  // between cases.
  const char* name;
  bool com1, com2, lpt1;
  std::string storedPort;
  uint16_t expected;
};

class StoredPortTest : public ContestParametersTest,
                       public ::testing::WithParamInterface<PortCase> {};

// A stored port is kept only if it is the keying register of a bound port. Otherwise LPT1 with 890
// takes its place, and without LPT1 the value is 0, even if a COM port is bound.
TEST_P(StoredPortTest, StoredPortIsKeptOnlyWhenTheMachineHasIt) {
  const PortCase& c = GetParam();
  if (c.com1) fake.ports.com[0].device = "/dev/ttyS0";
  if (c.com2) fake.ports.com[1].device = "/dev/ttyUSB0";
  if (c.lpt1) fake.ports.lpt[0].device = "/dev/parport0";
  dir.write("TEST.PAR", crlf(cwContestLines(c.storedPort)));
  loadContestParameters(logger);
  EXPECT_EQ(logger.params.keyingPort, c.expected);
}

// 764 and 1020 are the registers of COM2 and COM1. The base address 1016 is not accepted in place
// of 1020, though COM1 is there.
INSTANTIATE_TEST_SUITE_P(
    Ports, StoredPortTest,
    ::testing::Values(PortCase{"Com2Kept", true, true, true, "764", 764},
                      PortCase{"Com1Kept", true, false, false, "1020", 1020},
                      PortCase{"LackedComFallsBackToLpt1", true, false, true, "764", 890},
                      PortCase{"BaseInsteadOfRegisterFallsBack", true, false, true, "1016", 890},
                      PortCase{"DefaultOfAnotherPcFallsBack", false, false, true, "744", 890},
                      PortCase{"NoParallelPortKeysNone", true, false, false, "890", 0},
                      PortCase{"NoPortAtAllKeysNone", false, false, false, "1020", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContestParametersTest, SavedFileHasTwentyCrLfLinesWithUnpaddedNumbers) {
  ContestParameters& p = logger.params;
  p.stationCall = "OH2XYZ";
  p.modeText = "CW ";
  p.category = "SWL";
  p.keyingPort = 890;
  // One more than 16 bits can hold, so a narrower type on the way to the file would write 0.
  p.operatingTicks = 65536;
  p.cwAccelSpeed = 0;
  p.location = Location::kEurope;
  saveContestParameters(logger);
  // Unset texts still take a line each, three for the address and ten for the messages, because a
  // missing one would shift all the fields after it. The mode keeps its trailing blank.
  EXPECT_EQ(dir.read("TEST.PAR"), "OH2XYZ\r\nCW \r\n\r\n\r\n\r\nSWL\r\n890\r\n" +
                                      std::string("\r\n\r\n\r\n\r\n\r\n") +
                                      "\r\n\r\n\r\n\r\n\r\n65536\r\n0\r\n1\r\n");
}

}  // namespace
}  // namespace kalmo
