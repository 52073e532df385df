/*
 * Builds changed copies of texts and leaves the input as it was. The padding functions share one
 * rule: they only add characters, so a text wider than its field keeps its full length unless
 * fitted cuts it first.
 */
#include "text/strings.h"

namespace text {

char upperCaseChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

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

std::string withoutBlanks(std::string_view s) {
  return removeChar(s, ' ');
}

int letterPosition(std::string_view letters, char ch) {
  // Only ch is folded, so a lower-case character in letters is never found.
  const size_t at = letters.find(upperCaseChar(ch));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string copyChars(std::string_view s, size_t from, size_t count) {
  // A from of 0 would wrap in from - 1, and one well past the end would make substr throw.
  if (from < 1 || from > s.size()) return {};
  return std::string(s.substr(from - 1, count));
}

std::string paddedRight(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string fitted(std::string_view s, size_t width) {
  return paddedRight(s.substr(0, width), width);
}

std::string rightJustified(std::string_view s, int width) {
  std::string out(s);
  // The cast keeps the comparison signed, so a negative width adds nothing instead of counting as
  // a huge one.
  if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), ' ');
  return out;
}

std::string rightJustified(long n, int width) {
  return rightJustified(std::to_string(n), width);
}

std::string zeroPadded(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.insert(0, width - out.size(), '0');
  return out;
}

}  // namespace text
