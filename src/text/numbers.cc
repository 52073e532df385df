#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/strings.h"

namespace text {

std::optional<int32_t> decimalValue(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (text.starts_with('+')) text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string formatScientific(double r, int width) {
  // A sign place (blank or minus), one digit, the point, the decimals, then
  // "E", the exponent's sign and at least two exponent digits.
  const int decimals = std::clamp(width - 7, 1, 10);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", decimals, std::fabs(r));
  std::string text(buffer);
  text.insert(0, 1, r < 0 ? '-' : ' ');
  return rightJustified(text, width);
}

std::string formatReal(double r, int width, int decimals) {
  if (decimals == 0) {
    // Halves away from zero; an integer has no sign of its own at zero, so
    // -0.4 shows as 0, not -0.
    const double rounded = std::round(r) + 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return rightJustified(buffer, width);
  }
  if (decimals >= width) return formatScientific(r, width);
  // Halves round away from zero, as the run-time library's conversion does;
  // printf alone would round an exact half (3.125) to even.
  decimals = std::min(decimals, 100);
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::isfinite(r * scale) ? std::round(r * scale) / scale : r;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return rightJustified(buffer, width);
}

}  // namespace text
