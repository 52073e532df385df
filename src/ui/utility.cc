#include "ui/utility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

char upperCaseChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string rightAligned(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperCaseChar(c);
  return out;
}

std::string removeChar(std::string_view s, char ch) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ch) out.push_back(c);
  return out;
}

int letterPosition(std::string_view letters, char ch) {
  const size_t at = letters.find(upperCaseChar(ch));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string formatScientific(double r, int width) {
  // A sign place (blank or minus), one digit, the point, the decimals, then
  // "E", the exponent's sign and at least two exponent digits.
  const int decimals = std::clamp(width - 7, 1, 10);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", decimals, std::fabs(r));
  std::string text(buffer);
  text.insert(0, 1, r < 0 ? '-' : ' ');
  return rightAligned(text, width);
}

std::string formatReal(double r, int width, int decimals) {
  if (decimals == 0) {
    // Halves away from zero; an integer has no sign of its own at zero, so
    // -0.4 shows as 0, not -0.
    const double rounded = std::round(r) + 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return rightAligned(buffer, width);
  }
  if (decimals >= width) return formatScientific(r, width);
  // Halves round away from zero, as the run-time library's conversion does;
  // printf alone would round an exact half (3.125) to even.
  decimals = std::min(decimals, 100);
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::isfinite(r * scale) ? std::round(r * scale) / scale : r;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return rightAligned(buffer, width);
}

}  // namespace ui
