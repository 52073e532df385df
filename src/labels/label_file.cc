#include "labels/label_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kPrinterReset = "\x1B@";
constexpr std::string_view kFirstLine = "To radio :";
constexpr std::string_view kLastLine = "Vy 73 & GL de ";
constexpr std::string_view kSizeFPrefix = "   ";
constexpr int kMostTextLines = 11;

// The empty lines that end a label of the fixed sizes, by its text lines
// (sizes A and B/D both have six).
struct FixedShape {
  int textLines;
  std::array<int, 2> emptyLines;  // 0: no second choice
};
constexpr FixedShape kFixedShapes[] = {{6, {2, 5}}, {5, {3, 0}}, {10, {5, 0}}};

// The trailing empty lines a whole label with these text lines has, at most
// found; none when it cannot be whole.
std::optional<int> wholeEmptyLines(bool sizeF, int textLines, int found) {
  if (sizeF) {
    if (textLines == 5 || textLines == 7 || textLines == kMostTextLines) return found;
    return std::nullopt;
  }
  std::optional<int> best;
  for (const FixedShape& shape : kFixedShapes)
    if (shape.textLines == textLines)
      for (int empty : shape.emptyLines)
        if (empty > 0 && empty <= found && (!best || empty > *best)) best = empty;
  return best;
}

// The length of the whole label that starts at at, or 0.
size_t wholeLabelAt(std::string_view bytes, size_t at) {
  std::string_view rest = bytes.substr(at);
  if (!rest.starts_with(kPrinterReset) || rest.size() < 5 ||
      (rest[2] != '\x0F' && rest[2] != '\x12') || rest.substr(3, 2) != kLineEnd)
    return 0;
  size_t p = 5;
  int textLines = 0;
  bool sizeF = false;
  for (;;) {
    const size_t end = rest.find(kLineEnd, p);
    if (end == std::string_view::npos) return 0;
    std::string_view line = rest.substr(p, end - p);
    if (line.find('\0') != std::string_view::npos || line.find('\x1B') != std::string_view::npos)
      return 0;
    if (textLines == 0) sizeF = line.starts_with(kSizeFPrefix);
    // Size F writes its text lines after three blanks, its empty lines empty.
    const std::string_view text = sizeF && !line.empty() ? line.substr(kSizeFPrefix.size()) : line;
    if (textLines == 0 && !text.starts_with(kFirstLine)) return 0;
    ++textLines;
    p = end + kLineEnd.size();
    if (text.starts_with(kLastLine)) break;
    if (textLines > kMostTextLines) return 0;
  }
  int empty = 0;
  while (rest.substr(p + kLineEnd.size() * static_cast<size_t>(empty)).starts_with(kLineEnd))
    ++empty;
  const std::optional<int> whole = wholeEmptyLines(sizeF, textLines, empty);
  if (!whole) return 0;
  return p + kLineEnd.size() * static_cast<size_t>(*whole);
}

// The length without the zero bytes at its end.
size_t withoutTrailingZeros(std::string_view bytes, size_t length) {
  while (length > 0 && bytes[length - 1] == '\0') --length;
  return length;
}

}  // namespace

size_t wholeLabelsLength(std::string_view bytes) {
  // The last label that is whole ends what is kept; a later start of a label
  // is the torn one.
  for (size_t at = bytes.rfind(kPrinterReset); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : bytes.rfind(kPrinterReset, at - 1))
    if (const size_t length = wholeLabelAt(bytes, at); length > 0) return at + length;
  // No whole label to go by: what the file holds may be another program's
  // (or a layout not of this one), so only zero bytes at its end go.
  return withoutTrailingZeros(bytes, bytes.size());
}

void openLabelFile(LabelPrinter& lp) {
  try {
    platform::files::appendSynced(lp.files, lp.qslFileName, "");
    const std::string bytes = platform::files::readAll(lp.files, lp.qslFileName);
    const size_t whole = wholeLabelsLength(bytes);
    if (whole < bytes.size()) platform::files::truncateSynced(lp.files, lp.qslFileName, whole);
  } catch (const platform::RuntimeError& e) {
    // A file that cannot be written (a read-only disk) is said here and
    // runoqsl goes on: a label then sent to it says so again and stays
    // unmarked, and the other outputs still work.
    showPrinterProblem(lp, e.place() + ": " + text::upperCase(e.reason()));
  }
}

}  // namespace runoqsl
