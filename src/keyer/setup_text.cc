#include "keyer/setup_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "text/numbers.h"

namespace kalmo {

namespace {

constexpr size_t kFlagLength = 14;  // a flag line is read as string[14]

// Ranges the settings accept from a file; a value outside keeps the setting.
constexpr long long kMaxSpeed = 60;
constexpr long long kMaxUnsigned16 = 65535;
constexpr double kMaxSpaceRatio = 10.0;

std::string_view withoutLeadingBlanks(std::string_view s) {
  const size_t start = s.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

// The decimal integer at the start of a line (after blanks); the rest of the
// line is skipped.
std::optional<long long> leadingInteger(std::string_view line) {
  std::string_view s = withoutLeadingBlanks(line);
  if (s.starts_with('+')) s.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end == s.data()) return std::nullopt;
  return value;
}

// The real at the start of a line, in any decimal or exponent form.
std::optional<double> leadingReal(std::string_view line) {
  const std::string s(withoutLeadingBlanks(line));
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The lines of a setup file, 1-based; a line past the end is missing.
class SetupLines {
 public:
  explicit SetupLines(std::string_view text) : lines_(platform::files::splitLines(text)) {}

  std::optional<long long> integer(size_t n, long long low, long long high) const {
    if (n > lines_.size()) return std::nullopt;
    const std::optional<long long> v = leadingInteger(lines_[n - 1]);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
  }
  std::optional<double> positiveReal(size_t n, double high) const {
    if (n > lines_.size()) return std::nullopt;
    const std::optional<double> v = leadingReal(lines_[n - 1]);
    if (!v || *v <= 0 || *v > high) return std::nullopt;
    return v;
  }
  std::optional<bool> flag(size_t n) const {
    if (n > lines_.size()) return std::nullopt;
    return std::string_view(lines_[n - 1]).substr(0, kFlagLength) == "TRUE";
  }

 private:
  std::vector<std::string> lines_;
};

std::string flagText(bool on) {
  return on ? "TRUE" : "FALSE";
}

}  // namespace

std::string setupFileText(const KeyerState& settings, uint8_t cwAccelSpeed) {
  return platform::files::joinCrlf({
      std::to_string(settings.cwSpeed),
      std::to_string(cwAccelSpeed),
      flagText(settings.cwAbbrev),
      flagText(settings.sidetoneOn),
      std::to_string(settings.cwToneHz),
      text::formatScientific(settings.dotSpaceRatio),
      std::to_string(settings.dotDashRatio),
      flagText(settings.cqLoopOn),
      std::to_string(settings.cqLoopDelay),
  });
}

void applySetupText(Keyer& keyer, uint8_t& cwAccelSpeed, std::string_view text) {
  const SetupLines lines(text);
  Keyer::TicksHeld held(keyer);
  if (auto v = lines.integer(1, 1, kMaxSpeed)) held->cwSpeed = static_cast<uint8_t>(*v);
  if (auto v = lines.integer(2, 0, kMaxSpeed)) cwAccelSpeed = static_cast<uint8_t>(*v);
  if (auto v = lines.flag(3)) held->cwAbbrev = *v;
  if (auto v = lines.flag(4)) held->sidetoneOn = *v;
  if (auto v = lines.integer(5, 1, kMaxUnsigned16)) held->cwToneHz = static_cast<uint16_t>(*v);
  if (auto v = lines.positiveReal(6, kMaxSpaceRatio)) held->dotSpaceRatio = *v;
  if (auto v = lines.integer(7, 1, kMaxUnsigned16)) held->dotDashRatio = static_cast<uint16_t>(*v);
  if (auto v = lines.flag(8)) {
    held->cqLoopOn = *v;
    // A loop switched on by a setup waits for F1.
    if (*v) held->cqLoopHeld = true;
  }
  if (auto v = lines.integer(9, 0, INT32_MAX)) held->cqLoopDelay = static_cast<int32_t>(*v);
  keyer.setSpeedHeld(held->cwSpeed);
}

}  // namespace kalmo
