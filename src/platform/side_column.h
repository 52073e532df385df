// The cells beside the 80x25 screen: on a terminal wider than 80 columns,
// the columns to the right of the screen, as many as the terminal has there
// and as high as its rows (each up to a bound: a terminal of any size costs
// the same). The terminal sizes it as it finds its own size and shows its
// cells there; the program draws into it what has no place on the 80x25
// screen (the band map). Width 0: there is no room beside the screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cell.h"

namespace platform {

class SideColumn {
 public:
  static constexpr int kMaxWidth = 80, kMaxHeight = 200;

  int width() const { return width_; }
  int height() const { return height_; }
  // The room beside the screen is now width x height (bounded): all its
  // cells blank, and a new sizeVersion. The same size changes nothing.
  void resize(int width, int height);
  // Changes at every resize, so that what draws here knows to draw again.
  uint64_t sizeVersion() const { return sizeVersion_; }

  // 1-based; out of range, a read gives a blank cell and a write is ignored.
  Cell cell(int x, int y) const;
  void setCell(int x, int y, Cell c);
  // Code page 437 text from (x, y) on, cut at the right edge.
  void writeAt(int x, int y, std::string_view text, uint8_t attr);
  // Every cell blank in attr.
  void clear(uint8_t attr = 0x07);
  // The cells row by row, width() to a row.
  const std::vector<Cell>& cells() const { return cells_; }

 private:
  int width_ = 0, height_ = 0;
  uint64_t sizeVersion_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace platform
