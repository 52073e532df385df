/*
 * Turns a position's tune and a shared spot line into one-line text payloads and back. Encoding
 * writes what it is given without checking it. Decoding strips the mark, takes fields off the
 * front, checks the numbers and gives nullopt at the first thing that does not fit. The views
 * passed between the helpers point into the caller's payload, while the decoded results own their
 * strings.
 */
#include "spots/band_map_messages.h"

#include <algorithm>
#include <utility>

namespace kalmo {
namespace {

constexpr std::string_view kTuneMark = "KT1", kSpotMark = "KS1";
// µs of UTC stay below 10^17 for some thousands of years.
constexpr size_t kMaxTimeDigits = 17;
constexpr size_t kMaxHertzDigits = 11;  // 10 GHz

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '/';
}

std::optional<uint64_t> numberOf(std::string_view word, size_t maxDigits) {
  // Each value has one spelling: "0" passes, "07" does not. The digit limit also keeps the sum
  // below from overflowing, since 17 digits fit in 64 bits.
  if (word.empty() || word.size() > maxDigits || (word.size() > 1 && word[0] == '0') ||
      !std::all_of(word.begin(), word.end(), isDigit))
    return std::nullopt;
  uint64_t value = 0;
  for (char c : word) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

// The payload's text after its mark and one blank.
std::optional<std::string_view> afterMark(std::string_view payload, std::string_view mark) {
  // The length is tested before payload[mark.size()] is read, so that read stays inside the
  // payload.
  if (!payload.starts_with(mark) || payload.size() <= mark.size() + 1 ||
      payload[mark.size()] != ' ')
    return std::nullopt;
  return payload.substr(mark.size() + 1);
}

// The text's first field (up to a blank, not empty) and what follows the blank.
std::optional<std::pair<std::string_view, std::string_view>> firstField(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == 0) return std::nullopt;
  // An empty rest means either no blank or a blank at the very end; decodeTune compares lengths to
  // tell them apart.
  if (blank == std::string_view::npos) return std::pair{text, std::string_view()};
  return std::pair{text.substr(0, blank), text.substr(blank + 1)};
}

}  // namespace

std::string tuneCall(std::string_view entryCall) {
  if (entryCall.size() > kMaxSpotCallLength ||
      !std::all_of(entryCall.begin(), entryCall.end(), isCallCharacter))
    return {};
  return std::string(entryCall);
}

std::string encodeTune(const PositionTune& tune) {
  std::string out = std::string(kTuneMark) + " " + std::to_string(tune.takenUs) + " " +
                    std::to_string(tune.frequencyHz);
  // Without a call its blank is left out too, because decodeTune refuses a payload that ends in
  // one.
  if (!tune.call.empty()) out += " " + tune.call;
  return out;
}

std::optional<PositionTune> decodeTune(std::string_view payload) {
  const std::optional<std::string_view> text = afterMark(payload, kTuneMark);
  if (!text) return std::nullopt;
  const auto taken = firstField(*text);
  if (!taken || taken->second.empty()) return std::nullopt;
  const auto hertz = firstField(taken->second);
  if (!hertz) return std::nullopt;
  const std::optional<uint64_t> takenUs = numberOf(taken->first, kMaxTimeDigits);
  const std::optional<uint64_t> hz = numberOf(hertz->first, kMaxHertzDigits);
  // Eleven digits can reach 99,999,999,999, so the range needs its own test. A frequency of 0
  // passes, a time of 0 does not.
  if (!takenUs || *takenUs == 0 || !hz || *hz > kMaxTuneHz) return std::nullopt;
  // For "KT1 5 7 " the text after the time is "7 " and the frequency field is "7": the lengths 2
  // and 1 differ, so the trailing blank is caught.
  PositionTune tune{static_cast<int64_t>(*hz), tuneCall(hertz->second), *takenUs};
  // A call that is empty after a blank, or not a call's characters, makes it no tune.
  if (hertz->second.size() != tune.call.size() ||
      (tune.call.empty() && hertz->first.size() != taken->second.size()))
    return std::nullopt;
  return tune;
}

std::string encodeSharedSpot(std::string_view line, uint64_t heardUs) {
  // The line goes last because it holds blanks itself; decoding takes everything after the time as
  // the line.
  return std::string(kSpotMark) + " " + std::to_string(heardUs) + " " + std::string(line);
}

std::optional<SharedSpot> decodeSharedSpot(std::string_view payload) {
  const std::optional<std::string_view> text = afterMark(payload, kSpotMark);
  if (!text) return std::nullopt;
  const auto heard = firstField(*text);
  if (!heard || heard->second.empty()) return std::nullopt;
  const std::optional<uint64_t> heardUs = numberOf(heard->first, kMaxTimeDigits);
  if (!heardUs || *heardUs == 0) return std::nullopt;
  std::optional<SpotReport> report = parseSpotLine(heard->second);
  if (!report) return std::nullopt;
  return SharedSpot{std::move(*report), std::string(heard->second), *heardUs};
}

}  // namespace kalmo
