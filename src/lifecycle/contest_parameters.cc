#include "lifecycle/contest_parameters.h"

#include <string>
#include <string_view>
#include <vector>

#include "desk/logger.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "record/band_mode.h"

namespace kalmo {

namespace {

constexpr int kLines = 20;

std::string cut(std::string_view s, size_t width) {
  return std::string(s.substr(0, width));
}

// A number line: leading blanks, an optional sign and decimal digits; the
// rest of the line is skipped. An empty line reads as 0; text that is no
// number is the run-time library's invalid numeric format.
long long readNumber(std::string_view line, const std::string& fileName) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
  if (i >= line.size() || line[i] < '0' || line[i] > '9')
    throw platform::RuntimeError(platform::error_code::kInvalidNumber, fileName);
  long long value = 0;
  constexpr long long kLimit = 1LL << 40;  // far beyond every field; no overflow
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    if (value < kLimit) value = value * 10 + (line[i] - '0');
  return negative ? -value : value;
}

}  // namespace

bool isMachineKeyingPort(const Logger& logger, uint16_t port) {
  const platform::PortTable& ports = logger.platform.ports;
  for (int i = 1; i <= ports.comCount(); ++i)
    if (port == ports.comBase(i) + 4) return true;
  for (int i = 1; i <= ports.lptCount(); ++i)
    if (port == ports.lptBase(i) + 2) return true;
  return false;
}

void loadContestParameters(Logger& logger) {
  ContestParameters& p = logger.params;
  const std::string& name = logger.parameterFileName;
  std::vector<std::string> lines = platform::files::splitLines(platform::files::readAll(name));
  lines.resize(kLines);  // lines missing at the end read as empty
  auto text = [&](int line, size_t width) { return cut(lines[line - 1], width); };
  auto number = [&](int line) { return readNumber(lines[line - 1], name); };

  p.stationCall = text(1, ContestParameters::kTextWidth);
  p.modeText = text(2, ContestParameters::kModeWidth);
  p.operatorName = text(3, ContestParameters::kTextWidth);
  p.homeAddress = text(4, ContestParameters::kTextWidth);
  p.portableAddress = text(5, ContestParameters::kTextWidth);
  p.category = text(6, ContestParameters::kCategoryWidth);
  const auto storedPort = static_cast<uint16_t>(number(7));
  for (int i = 1; i <= ContestParameters::kMessages; ++i)
    p.cwMessages[i] = text(7 + i, ContestParameters::kTextWidth);
  p.operatingTicks = static_cast<int32_t>(number(18));
  p.cwAccelSpeed = static_cast<uint8_t>(number(19));
  // Kept as the digit it is, also one of no location (0 from a short file).
  p.location = static_cast<Location>(static_cast<uint8_t>(number(20)));

  logger.desk.currentMode = modeFromText(p.modeText).value_or(Mode::kCw);
  // A port this machine lacks (a file from another PC) falls back to the
  // first parallel port, or to no port at all when there is none.
  const platform::PortTable& ports = logger.platform.ports;
  if (isMachineKeyingPort(logger, storedPort)) {
    p.keyingPort = storedPort;
  } else if (ports.lptCount() > 0) {
    p.keyingPort = static_cast<uint16_t>(ports.lptBase(1) + 2);
  } else {
    p.keyingPort = 0;
  }
}

void saveContestParameters(Logger& logger) {
  const ContestParameters& p = logger.params;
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
  platform::files::replaceWhole(logger.parameterFileName, platform::files::joinCrlf(lines));
}

}  // namespace kalmo
