/*
 * Converts the contest's settings between a struct and 20 text lines. A line's position is its
 * only label, so parser and writer must keep the fields in the same order. Strings are cut to
 * their width on reading only; the writer puts them out at full length. The stored keying address
 * passes through both unchanged, and machineKeyingPort maps it to a port of the present machine as
 * a separate step.
 */
#include "contest/contest_parameters.h"

#include <vector>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "record/band_mode.h"

namespace kalmo {

namespace {

constexpr int kLines = 20;
constexpr uint16_t kSerialRegisterOffset = 4, kParallelRegisterOffset = 2;

// A string shorter than width comes back whole, without padding.
std::string cut(std::string_view s, size_t width) {
  return std::string(s.substr(0, width));
}

// A number line: leading blanks, an optional sign and decimal digits; the
// rest of the line is skipped. An empty line reads as 0; text that is no
// number is the run-time library's invalid numeric format.
long long readNumber(std::string_view line, std::string_view fileName) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  // The index steps past the sign here, so a sign with no digit behind it fails the test below and
  // throws.
  if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
  if (i >= line.size() || line[i] < '0' || line[i] > '9')
    throw platform::RuntimeError(platform::error_code::kInvalidNumber, std::string(fileName));
  long long value = 0;
  constexpr long long kLimit = 1LL << 40;  // far beyond every field; no overflow
  // Digits that come once the limit is reached are passed over but not added. The value multiplied
  // is below 2^40, so the result stays under about 1.1e13 and cannot overflow.
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    if (value < kLimit) value = value * 10 + (line[i] - '0');
  return negative ? -value : value;
}

}  // namespace

Mode ContestParameters::mode() const {
  // The comparison is exact: "CW ", "ssb" and an empty line all give CW.
  return modeText == "SSB" ? Mode::kSsb : Mode::kCw;
}

ContestParameters parseContestParameters(std::string_view text, std::string_view fileName) {
  std::vector<std::string> lines = platform::files::splitLines(text);
  // Lines after the twentieth are dropped as well, and lines[line - 1] is valid for each field
  // read below.
  lines.resize(kLines);  // lines missing at the end read as empty
  auto field = [&](int line, size_t width) { return cut(lines[line - 1], width); };
  auto number = [&](int line) { return readNumber(lines[line - 1], fileName); };

  ContestParameters p;
  p.stationCall = field(1, ContestParameters::kTextWidth);
  p.modeText = field(2, ContestParameters::kModeWidth);
  p.operatorName = field(3, ContestParameters::kTextWidth);
  p.homeAddress = field(4, ContestParameters::kTextWidth);
  p.portableAddress = field(5, ContestParameters::kTextWidth);
  p.category = field(6, ContestParameters::kCategoryWidth);
  p.keyingPort = static_cast<uint16_t>(number(7));
  for (int i = 1; i <= ContestParameters::kMessages; ++i)
    p.cwMessages[i] = field(7 + i, ContestParameters::kTextWidth);
  p.operatingTicks = static_cast<int32_t>(number(18));
  p.cwAccelSpeed = static_cast<uint8_t>(number(19));
  // Kept as the digit it is, also one of no location (0 from a short file).
  p.location = static_cast<Location>(static_cast<uint8_t>(number(20)));
  return p;
}

std::string contestParametersText(const ContestParameters& p) {
  std::vector<std::string> lines{p.stationCall,
                                 p.modeText,
                                 p.operatorName,
                                 p.homeAddress,
                                 p.portableAddress,
                                 p.category,
                                 std::to_string(p.keyingPort)};
  for (int i = 1; i <= ContestParameters::kMessages; ++i) lines.push_back(p.cwMessages[i]);
  lines.push_back(std::to_string(p.operatingTicks));
  lines.push_back(std::to_string(p.cwAccelSpeed));
  lines.push_back(std::to_string(locationNumber(p.location)));
  return platform::files::joinCrlf(lines);
}

bool isMachineKeyingPort(const platform::PortTable& ports, uint16_t port) {
  // Ports are numbered from 1. A serial base of 3F8h matches the address 3FCh, a parallel base of
  // 378h matches 37Ah.
  for (int i = 1; i <= ports.comCount(); ++i)
    if (port == ports.comBase(i) + kSerialRegisterOffset) return true;
  for (int i = 1; i <= ports.lptCount(); ++i)
    if (port == ports.lptBase(i) + kParallelRegisterOffset) return true;
  return false;
}

uint16_t machineKeyingPort(const platform::PortTable& ports, uint16_t stored, bool haveRig) {
  // kRigKeyingPort matters only with a radio; without one it is treated like the address of a
  // foreign machine and falls through to the parallel port.
  if (isMachineKeyingPort(ports, stored) || (haveRig && stored == kRigKeyingPort)) return stored;
  if (ports.lptCount() > 0)
    return static_cast<uint16_t>(ports.lptBase(1) + kParallelRegisterOffset);
  return 0;
}

}  // namespace kalmo
