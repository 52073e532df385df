/*
 * Turns the text of a call list into one packed string with offsets, then into an index from pairs
 * of adjacent characters to call numbers. parse must append its last call before buildIndex runs,
 * since the index is computed from the finished offsets. A lookup picks its shortest posting list
 * with rarestPair and still confirms a candidate with holdsPattern, because sharing one pair does
 * not prove a match. The free functions compare one text with one call without the index, and they
 * expect both in upper case already.
 */
#include "contest/super_check_partial.h"

#include <array>
#include <limits>

namespace kalmo {
namespace {

constexpr uint8_t kNoSymbol = 0xFF;

// The index of a call's character among A-Z, 0-9 and '/' (letters of either
// case), or kNoSymbol.
constexpr std::array<uint8_t, 256> kSymbolOf = [] {
  std::array<uint8_t, 256> table{};
  // Without the fill, a character that is not listed would read as 0, the symbol of 'A'.
  table.fill(kNoSymbol);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = table[c - 'A' + 'a'] = static_cast<uint8_t>(c - 'A');
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<uint8_t>(26 + c - '0');
  table['/'] = 36;
  return table;
}();

// The cast keeps a byte above 0x7F from becoming a negative index where char is signed.
uint8_t symbolOf(char c) {
  return kSymbolOf[static_cast<uint8_t>(c)];
}

// A two-digit number in base 37: "AB" gives 0 * 37 + 1 = 1, and "//" gives 36 * 37 + 36 = 1368,
// the last of the kPairs slots. Both characters must have a symbol, so '?' has to be screened out
// first.
size_t pairOf(char first, char second) {
  return symbolOf(first) * 37u + symbolOf(second);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

SuperCheckPartial SuperCheckPartial::parse(std::string_view text) {
  SuperCheckPartial scp;
  // The leading 0 lets call(i) end at offsets_[i + 1] for the last call too; size() is one less
  // than the number of offsets.
  scp.offsets_.push_back(0);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = line.substr(0, line.find('#'));
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    // The sum is checked before appending so that offsets fit 32 bits; a call that would pass the
    // limit counts as skipped.
    std::string upper;
    // The wildcard is for what is typed; a call of the file never holds it.
    if (line.size() > kMaxCallLength || line.find(kWildcard) != std::string_view::npos ||
        !upperCall(line, upper) ||
        scp.calls_.size() + upper.size() > std::numeric_limits<uint32_t>::max()) {
      ++scp.skippedLines_;
      continue;
    }
    scp.calls_ += upper;
    scp.offsets_.push_back(static_cast<uint32_t>(scp.calls_.size()));
  }
  scp.buildIndex();
  return scp;
}

// On false, upper is left partly written and must not be used. Empty text succeeds with an empty
// result.
bool SuperCheckPartial::upperCall(std::string_view text, std::string& upper) {
  upper.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kWildcard) {
      upper[i] = kWildcard;
      continue;
    }
    const uint8_t s = symbolOf(text[i]);
    if (s == kNoSymbol) return false;
    upper[i] = static_cast<char>(s < 26 ? 'A' + s : text[i]);
  }
  return true;
}

// The postings of all pairs share one array. If pair 0 is held by 2 calls and pair 1 by 3,
// pairStart_ begins 0, 2, 5, and pair 1 owns slots 2 to 4.
void SuperCheckPartial::buildIndex() {
  // Two passes over the calls: count each call once per pair it holds, then
  // place it. lastCall keeps a call that holds a pair twice from being
  // counted twice.
  std::vector<uint32_t> lastCall(kPairs, std::numeric_limits<uint32_t>::max());
  pairStart_.assign(kPairs + 1, 0);
  auto forEachPair = [&](auto place) {
    for (uint32_t i = 0; i < size(); ++i) {
      std::string_view c = call(i);
      for (size_t k = 0; k + 1 < c.size(); ++k) {
        const size_t pair = pairOf(c[k], c[k + 1]);
        if (lastCall[pair] == i) continue;
        lastCall[pair] = i;
        place(pair, i);
      }
    }
  };
  // Counts go one slot up, so the running sum below turns them into starting positions in place.
  forEachPair([&](size_t pair, uint32_t) { ++pairStart_[pair + 1]; });
  for (size_t p = 0; p < kPairs; ++p) pairStart_[p + 1] += pairStart_[p];
  postings_.resize(pairStart_[kPairs]);
  // A separate write position per pair, so that pairStart_ keeps the starts while the slots fill.
  std::vector<uint32_t> next(pairStart_.begin(), pairStart_.end() - 1);
  // The first pass leaves the last holder of a pair here. Without the reset, a pair held by a
  // single call would look already placed.
  lastCall.assign(kPairs, std::numeric_limits<uint32_t>::max());
  forEachPair([&](size_t pair, uint32_t i) { postings_[next[pair]++] = i; });
}

// On a tie the earlier pair stays. A pair that no call holds wins with a count of 0, which ends
// the lookup with an empty range. For "A?B" or a single character there is no pair, and the caller
// scans all calls.
std::optional<size_t> SuperCheckPartial::rarestPair(std::string_view text) const {
  std::optional<size_t> best;
  auto holders = [&](size_t pair) { return pairStart_[pair + 1] - pairStart_[pair]; };
  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (text[k] == kWildcard || text[k + 1] == kWildcard) continue;
    const size_t pair = pairOf(text[k], text[k + 1]);
    if (!best || holders(pair) < holders(*best)) best = pair;
  }
  return best;
}

// Tries each start in turn: "5?B" fits SM5ABC at start 2. An empty pattern is held by any call.
bool holdsPattern(std::string_view call, std::string_view pattern) {
  if (pattern.size() > call.size()) return false;
  for (size_t start = 0; start + pattern.size() <= call.size(); ++start) {
    size_t k = 0;
    while (k < pattern.size() && (pattern[k] == kWildcard || pattern[k] == call[start + k])) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

// The result is a view into call and lives no longer than its characters. Of equally long parts
// the first is kept, as only a longer one replaces it.
std::string_view baseCall(std::string_view call) {
  std::string_view best;
  size_t start = 0;
  while (start <= call.size()) {
    size_t end = call.find('/', start);
    if (end == std::string_view::npos) end = call.size();
    if (end - start > best.size()) best = call.substr(start, end - start);
    start = end + 1;
  }
  return best;
}

namespace {

bool sameCharacter(char typed, char c) {
  return typed == kWildcard || typed == c;
}

// Whether text and call match character for character ('?' for any).
bool matches(std::string_view text, std::string_view call) {
  if (text.size() != call.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!sameCharacter(text[i], call[i])) return false;
  return true;
}

}  // namespace

bool isOneEditAway(std::string_view text, std::string_view call) {
  const size_t n = text.size(), m = call.size();
  // Written with additions because the sizes are unsigned and a difference could wrap.
  if (n > m + 1 || m > n + 1) return false;
  size_t i = 0;
  while (i < n && i < m && sameCharacter(text[i], call[i])) ++i;
  // After the common start, the rest must match once the edit is stepped over. SM5ABX and SM5ABC
  // part at 5 and leave empty rests; SM5AC and SM5ABC part at 4 and leave "C" on both sides. Equal
  // texts reach i == n and are no edit.
  if (n == m) return i < n && matches(text.substr(i + 1), call.substr(i + 1));
  if (m == n + 1) return matches(text.substr(i), call.substr(i + 1));  // a character added
  return matches(text.substr(i + 1), call.substr(i));                  // one left out
}

bool isNearMiss(std::string_view text, std::string_view call) {
  if (text.empty()) return false;
  // The edits first: they leave most calls out at their length.
  bool near = isOneEditAway(text, call);
  if (!near &&
      (text.find('/') != std::string_view::npos || call.find('/') != std::string_view::npos)) {
    const std::string_view textStation = baseCall(text), station = baseCall(call);
    near = !textStation.empty() &&
           (matches(textStation, station) || isOneEditAway(textStation, station));
  }
  // SM5AB is one edit from SM5ABC but contained in it, so the exact matches already show that
  // call.
  return near && !holdsPattern(call, text);
}

}  // namespace kalmo
