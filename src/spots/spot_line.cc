/*
 * Reads a cluster line from both ends towards the middle. parseSpotLine checks length and
 * characters, takes the spotter between "DX de " and the first colon, and splits the rest into
 * words. Frequency and call are the first two words, the time is looked for at the end, and what
 * lies between becomes the comment. If one of the required parts does not fit, the whole line is
 * dropped.
 */
#include "spots/spot_line.h"

#include <vector>

namespace kalmo {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text split at blanks.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    // Blanks at the end of the text leave start at its end, and no empty word is added.
    if (i > start) result.push_back(text.substr(start, i - start));
  }
  return result;
}

// A call as spots carry it: letters, digits and '/', with at least one
// digit and one letter.
std::optional<std::string> callOf(std::string_view word) {
  if (word.empty() || word.size() > kMaxSpotCallLength) return std::nullopt;
  std::string call;
  bool digit = false, letter = false;
  for (char c : word) {
    c = upper(c);
    if (isDigit(c))
      digit = true;
    else if (isUpper(c))
      letter = true;
    else if (c != '/')
      return std::nullopt;
    call += c;
  }
  // "14025" has no letter and "CQ" no digit, so neither passes for a call; a '/' may stand only
  // inside.
  if (!digit || !letter || call.front() == '/' || call.back() == '/') return std::nullopt;
  return call;
}

// The spotter as "CALL", "CALL-#" or "CALL-2" before the ':'.
bool isSpotter(std::string_view word) {
  if (word.empty() || word.size() > 20) return false;
  for (char c : word)
    if (!isDigit(c) && !isUpper(upper(c)) && c != '/' && c != '-' && c != '#') return false;
  return true;
}

// Kilohertz with up to three decimals, from 100 kHz to 10 GHz.
std::optional<int64_t> hertzOf(std::string_view word) {
  int64_t khz = 0;
  size_t i = 0;
  while (i < word.size() && isDigit(word[i])) {
    // A ninth digit ends the reading, which keeps khz * 1000 far inside 64 bits.
    if (i >= 8) return std::nullopt;
    khz = khz * 10 + (word[i++] - '0');
  }
  if (i == 0) return std::nullopt;
  int64_t hz = khz * 1000;
  if (i < word.size()) {
    // A point needs one to three digits after it: "14025." is refused.
    if (word[i++] != '.' || i == word.size() || word.size() - i > 3) return std::nullopt;
    // The first decimal is worth 100 Hz, the next 10, then 1: "14025.55" gives 14025000 + 500 + 50
    // = 14025550.
    int64_t scale = 100;
    for (; i < word.size(); ++i, scale /= 10) {
      if (!isDigit(word[i])) return std::nullopt;
      hz += (word[i] - '0') * scale;
    }
  }
  if (khz < 100 || khz > 10'000'000) return std::nullopt;
  return hz;
}

// "HHMMZ" with a valid time.
std::optional<int> timeOf(std::string_view word) {
  if (word.size() != 5 || upper(word[4]) != 'Z') return std::nullopt;
  for (size_t i = 0; i < 4; ++i)
    if (!isDigit(word[i])) return std::nullopt;
  const int hh = (word[0] - '0') * 10 + (word[1] - '0');
  const int mm = (word[2] - '0') * 10 + (word[3] - '0');
  if (hh > 23 || mm > 59) return std::nullopt;
  // The result is the clock reading as a plain number, not minutes: "0930Z" gives 930.
  return hh * 100 + mm;
}

// A Maidenhead locator of four or six characters ("JO89", "JO89ab").
bool isLocator(std::string_view w) {
  if (w.size() != 4 && w.size() != 6) return false;
  const char a = upper(w[0]), b = upper(w[1]);
  if (a < 'A' || a > 'R' || b < 'A' || b > 'R' || !isDigit(w[2]) || !isDigit(w[3])) return false;
  if (w.size() == 6) {
    const char c = upper(w[4]), d = upper(w[5]);
    if (c < 'A' || c > 'X' || d < 'A' || d > 'X') return false;
  }
  return true;
}

}  // namespace

std::optional<SpotReport> parseSpotLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.size() > kMaxSpotLineLength) return std::nullopt;
  // The cast matters where char is signed: bytes above 127 would be negative there and be refused
  // as control characters.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
  constexpr std::string_view kStart = "DX de ";
  if (line.substr(0, kStart.size()) != kStart) return std::nullopt;
  line.remove_prefix(kStart.size());
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view spotter = line.substr(0, colon);
  while (!spotter.empty() && isBlank(spotter.back())) spotter.remove_suffix(1);
  if (!isSpotter(spotter)) return std::nullopt;
  std::vector<std::string_view> w = words(line.substr(colon + 1));
  // Frequency, call and time at least; a locator may follow the time.
  if (w.size() < 3) return std::nullopt;
  size_t last = w.size() - 1;
  // With "14025.0 OH2BH 1234Z JO89", last starts at 3, JO89 is no time but a locator, and last
  // falls to 2, the time. Requiring last >= 3 keeps the word before the locator from being the
  // call. A time has five characters and a locator four or six, so no word is both.
  if (!timeOf(w[last]) && last >= 3 && isLocator(w[last])) --last;
  const std::optional<int> time = timeOf(w[last]);
  const std::optional<int64_t> hz = hertzOf(w[0]);
  std::optional<std::string> call = callOf(w[1]);
  if (!time || !hz || !call || last < 2) return std::nullopt;
  SpotReport report;
  for (char c : spotter) report.spotter += upper(c);
  report.frequencyHz = *hz;
  report.call = std::move(*call);
  report.timeUtc = *time;
  // A spotter of "-#" alone has no call before the ending and is not counted as a skimmer.
  report.skimmer = report.spotter.size() > 2 && report.spotter.ends_with("-#");
  // Joining the words again turns each run of blanks or tabs into one blank; with the time at
  // index 2 the comment stays empty.
  for (size_t i = 2; i < last; ++i) {
    if (!report.comment.empty()) report.comment += ' ';
    report.comment += w[i];
  }
  return report;
}

std::optional<Mode> modeOfComment(std::string_view comment) {
  for (std::string_view word : words(comment)) {
    std::string upperWord;
    for (char c : word) upperWord += upper(c);
    // Whole words are compared, so "CWT" does not name CW.
    if (upperWord == "CW") return Mode::kCw;
    if (upperWord == "SSB" || upperWord == "USB" || upperWord == "LSB") return Mode::kSsb;
  }
  return std::nullopt;
}

}  // namespace kalmo
