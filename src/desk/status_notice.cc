#include "desk/status_notice.h"

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// The status line's part of the band panel's top row: from the column the
// commands' messages start at to the panel's edge.
constexpr int kFirstColumn = 14, kLastColumn = 61;
constexpr size_t kTextLength = kLastColumn - kFirstColumn;

// The text as the line shows it.
std::string shownForm(std::string_view text) {
  return text::upperCase(text.substr(0, kTextLength));
}

}  // namespace

void StatusNotice::show(Logger& logger, std::string_view text) {
  shown_ = shownForm(text);
  showMessageLine(logger, kFirstColumn, kLastColumn, kStatusRow, " " + shown_);
}

void StatusNotice::refresh(Logger& logger, std::string_view text) {
  if (shown_.empty()) return;
  if (!stillShown(logger)) {
    shown_.clear();
  } else if (text.empty()) {
    withdraw(logger);
  } else if (shownForm(text) != shown_) {
    show(logger, text);
  }
}

void StatusNotice::withdraw(Logger& logger) {
  if (shown_.empty()) return;
  if (stillShown(logger))
    showMessageLine(logger, kFirstColumn, kLastColumn, kStatusRow, "", kBandPanelAttr);
  shown_.clear();
}

bool StatusNotice::showed(std::string_view text) const {
  return !shown_.empty() && shownForm(text) == shown_;
}

bool StatusNotice::stillShown(const Logger& logger) const {
  const platform::Screen& screen = logger.platform.screen;
  for (size_t i = 0; i <= kTextLength; ++i) {
    const platform::Cell cell = screen.cell(kFirstColumn + static_cast<int>(i), kStatusRow);
    const char expected = i == 0 || i > shown_.size() ? ' ' : shown_[i - 1];
    if (cell.ch != static_cast<uint8_t>(expected) || cell.attr != kMessageAttr) return false;
  }
  return true;
}

}  // namespace kalmo
