/*
 * Keeps a row-by-row grid of cells whose bounds checks sit in cell() and setCell(), so drawing may
 * run past an edge; resize() alone changes its size.
 */
#include "platform/side_column.h"

#include <algorithm>

namespace platform {

void SideColumn::resize(int width, int height) {
  width = std::clamp(width, 0, kMaxWidth);
  height = width == 0 ? 0 : std::clamp(height, 0, kMaxHeight);
  // Either side at zero empties both, so 30x0 becomes 0x0.
  if (height == 0) width = 0;
  // Leaving here keeps the drawn cells and the version.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Cell{});
  ++sizeVersion_;
}

Cell SideColumn::cell(int x, int y) const {
  if (x < 1 || x > width_ || y < 1 || y > height_) return Cell{};
  // With width 20, (3, 2) is index 22.
  return cells_[static_cast<size_t>((y - 1) * width_ + (x - 1))];
}

void SideColumn::setCell(int x, int y, Cell c) {
  if (x < 1 || x > width_ || y < 1 || y > height_) return;
  cells_[static_cast<size_t>((y - 1) * width_ + (x - 1))] = c;
}

void SideColumn::writeAt(int x, int y, std::string_view text, uint8_t attr) {
  for (unsigned char ch : text) setCell(x++, y, Cell{ch, attr});
}

void SideColumn::clear(uint8_t attr) {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr});
}

}  // namespace platform
