// The parameter file as text: the 20 lines read and cut to their fields,
// written back byte for byte, the errors of a number line, and the keying
// port checked against the machine's ports.
#include "contest/contest_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime_error.h"

namespace kalmo {
namespace {

// Element n - 1 is line n of the file: 7 is the port, 8 to 17 are the ten messages, and 18 to 20
// the ticks, speed and location. The tests below replace lines by these positions.
std::vector<std::string> cwContestLines(const std::string& port) {
  // The blanks at the end of the mode and of the ninth message are part of the data; trimming them
  // on reading would break the byte comparison.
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

TEST(ContestParametersText, ACwContestRoundTripsByteForByte) {
  const std::string file = platform::files::joinCrlf(cwContestLines("890"));
  const ContestParameters p = parseContestParameters(file, "TEST.PAR");
  EXPECT_EQ(p.stationCall, "SM5ABC");
  EXPECT_EQ(p.modeText, "CW ");
  EXPECT_EQ(p.mode(), Mode::kCw);
  EXPECT_EQ(p.operatorName, "JOHN SMITH");
  EXPECT_EQ(p.homeAddress, "STREET 1 STOCKHOLM");
  EXPECT_EQ(p.portableAddress, "");
  EXPECT_EQ(p.category, "SINGLE-SINGLE");
  // 378h is 888, so the register two above it is the 890 in the file.
  EXPECT_EQ(p.keyingPort, 0x378 + 2);
  EXPECT_EQ(p.cwMessages[1], "CQ TEST  SM5ABC  SM5ABC");
  EXPECT_EQ(p.cwMessages[10], "%1#### %2 %3");
  EXPECT_EQ(p.operatingTicks, 1234);
  EXPECT_EQ(p.cwAccelSpeed, 5);
  EXPECT_EQ(p.location, Location::kDx);
  EXPECT_EQ(contestParametersText(p), file);
}

TEST(ContestParametersText, TwentyCrLfLinesWithUnpaddedNumbers) {
  ContestParameters p;
  p.stationCall = "OH2XYZ";
  p.modeText = "CW ";
  p.category = "SWL";
  p.keyingPort = 0x3F8 + 4;
  // One more than 16 bits can hold, so a narrower tick count would show up as 0.
  p.operatingTicks = 65536;
  // The three empty lines after the mode are the operator and the two addresses, left unset here
  // but still written to keep later lines in place.
  std::string expected = "OH2XYZ\r\nCW \r\n\r\n\r\n\r\nSWL\r\n1020\r\n";
  for (int message = 1; message <= 10; ++message) expected += "\r\n";
  // The last line shows that a fresh object's location is written as 1, unlike the 0 that a
  // missing line gives when parsed.
  expected += "65536\r\n0\r\n1\r\n";
  EXPECT_EQ(contestParametersText(p), expected);
}

TEST(ParseContestParameters, OverLongLinesAreCutToTheirFieldsAndJunkAfterNumbersSkipped) {
  std::vector<std::string> lines = cwContestLines("890 LPT1");
  lines[0] = std::string(50, 'A');
  lines[1] = "SSB MODE";
  // Just one character over the limit of 35, to catch a cut that is off by one; the call and the
  // message overshoot by more.
  lines[2] = std::string(36, 'O');
  lines[5] = "SINGLE-SINGLE-OPERATOR";
  lines[7] = std::string(40, 'C');
  // Number lines may have leading blanks or a plus sign, and reading stops at the first character
  // that does not belong to the number.
  lines[17] = "  77abc";
  lines[18] = "+3 wpm";
  lines[19] = "1 EUROPE";
  const ContestParameters p = parseContestParameters(platform::files::joinCrlf(lines), "TEST.PAR");
  EXPECT_EQ(p.stationCall, std::string(35, 'A'));
  EXPECT_EQ(p.modeText, "SSB");
  EXPECT_EQ(p.mode(), Mode::kSsb);
  EXPECT_EQ(p.operatorName, std::string(35, 'O'));
  EXPECT_EQ(p.category, "SINGLE-SINGLE");
  EXPECT_EQ(p.cwMessages[1], std::string(35, 'C'));
  EXPECT_EQ(p.keyingPort, 890);
  EXPECT_EQ(p.operatingTicks, 77);
  EXPECT_EQ(p.cwAccelSpeed, 3);
  EXPECT_EQ(p.location, Location::kEurope);
}

// A file that ends after two lines is accepted: absent text is empty and absent numbers are 0,
// with no error raised.
TEST(ParseContestParameters, MissingLinesReadAsEmptyAndZero) {
  const ContestParameters p = parseContestParameters("SM5ABC\r\nSSB\r\n", "TEST.PAR");
  EXPECT_EQ(p.stationCall, "SM5ABC");
  EXPECT_EQ(p.category, "");
  EXPECT_EQ(p.keyingPort, 0);
  EXPECT_EQ(p.cwMessages[10], "");
  EXPECT_EQ(p.operatingTicks, 0);
  // Compared as a number because 0 is neither kEurope, read from 1, nor kDx, read from 2.
  EXPECT_EQ(static_cast<int>(p.location), 0);
  // Written back as read: the location 0 stays 0.
  EXPECT_TRUE(contestParametersText(p).ends_with("\r\n0\r\n0\r\n0\r\n"));
}

TEST(ParseContestParameters, LfEndedLinesAndNegativeTicksRead) {
  std::vector<std::string> lines = cwContestLines("890");
  lines[17] = "-5";
  std::string text;
  // Bare line feeds must split the text just as CR LF does; message 2 is checked because a stray
  // carriage return would show at its end.
  for (const auto& line : lines) text += line + "\n";
  const ContestParameters p = parseContestParameters(text, "TEST.PAR");
  EXPECT_EQ(p.cwMessages[2], "%2 %3");
  EXPECT_EQ(p.operatingTicks, -5);
}

// The comparison is exact, so lower case, a missing blank and an empty mode all count as CW.
TEST(ContestMode, OnlySsbIsSsb) {
  for (const std::string mode : {"SSB", "CW ", "ssb", "CW", ""}) {
    ContestParameters p;
    p.modeText = mode;
    EXPECT_EQ(p.mode(), mode == "SSB" ? Mode::kSsb : Mode::kCw) << mode;
  }
}

TEST(ParseContestParameters, ANumberLineThatIsNoNumberIsARuntimeErrorAtTheFile) {
  // The four number lines, counted from 1 as in the file. Unlike junk after a number, text with no
  // leading digits is an error.
  for (int line : {7, 18, 19, 20}) {
    std::vector<std::string> lines = cwContestLines("890");
    lines[line - 1] = "LPT1";
    try {
      parseContestParameters(platform::files::joinCrlf(lines), "SAC.PAR");
      // Reached only if parsing did not throw; it records the failure and lets the other lines
      // run.
      ADD_FAILURE() << "no error on line " << line;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.code(), platform::error_code::kInvalidNumber) << line;
      // The name given to the parser comes back as the error's place.
      EXPECT_EQ(e.place(), "SAC.PAR") << line;
    }
  }
}

// The flags say which ports get a device, and a port without one counts as lacking. stored is the
// number from the parameter file, expected what the machine ends up keying through.
struct PortCase {
  const char* name;
  bool com1, com2, lpt1;
  uint16_t stored;
  uint16_t expected;
};

class MachineKeyingPortTest : public ::testing::TestWithParam<PortCase> {};

// Apart from the table below because those cases all pass false for the radio. Without one the rig
// port is treated like a port the machine lacks, and LPT1's 890 takes over.
TEST(MachineKeyingPort, KeyingThroughTheRadioIsKeptOnlyWithARadio) {
  platform::PortTable ports;
  ports.lpt[0].device = "/dev/parport0";
  EXPECT_EQ(machineKeyingPort(ports, kRigKeyingPort, true), kRigKeyingPort);
  EXPECT_EQ(machineKeyingPort(ports, kRigKeyingPort, false), 0x378 + 2);
}

TEST_P(MachineKeyingPortTest, StoredPortIsKeptOnlyWhenTheMachineHasIt) {
  const PortCase& c = GetParam();
  platform::PortTable ports;
  if (c.com1) ports.com[0].device = "/dev/ttyS0";
  if (c.com2) ports.com[1].device = "/dev/ttyUSB0";
  if (c.lpt1) ports.lpt[0].device = "/dev/parport0";
  EXPECT_EQ(machineKeyingPort(ports, c.stored, false), c.expected);
  // Ties the two functions together: a port belongs to the machine exactly when machineKeyingPort
  // leaves it unchanged.
  EXPECT_EQ(isMachineKeyingPort(ports, c.stored), c.stored == c.expected);
}

// Serial ports are known by base plus 4 (764 is 2F8h + 4, 1020 is 3F8h + 4), so the bare base 1016
// is refused even with COM1 present. A refused port becomes 890 if LPT1 exists, otherwise 0.
INSTANTIATE_TEST_SUITE_P(
    Ports, MachineKeyingPortTest,
    ::testing::Values(PortCase{"Com2Kept", true, true, true, 764, 764},
                      PortCase{"Com1Kept", true, false, false, 1020, 1020},
                      PortCase{"Lpt1Kept", false, false, true, 890, 890},
                      PortCase{"LackedComFallsBackToLpt1", true, false, true, 764, 890},
                      PortCase{"BaseInsteadOfRegisterFallsBack", true, false, true, 1016, 890},
                      PortCase{"DefaultOfAnotherPcFallsBack", false, false, true, 744, 890},
                      PortCase{"NoParallelPortKeysNone", true, false, false, 890, 0},
                      PortCase{"NoPortAtAllKeysNone", false, false, false, 1020, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmo
