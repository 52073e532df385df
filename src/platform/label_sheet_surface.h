// Drawing a sheet of labels: pages of text in three faces (the monospaced
// font, a proportional one and its bold) placed in millimetres from the
// page's top-left corner, finished as the bytes of a PDF document or of a
// PNG image of the first page. The real surfaces draw with cairo; tests
// record what is drawn.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The faces a sheet is drawn in.
enum class SheetFace { kMonospace, kSans, kSansBold };

// A face's measures, in units of the font size: a line reaches ascent above
// its baseline and descent below; in the monospaced face every character
// advances by advance (in the others, by the width of "M").
struct SheetFontMetrics {
  double advance = 0.6;
  double ascent = 0.8;
  double descent = 0.2;
};

class LabelSheetSurface {
 public:
  virtual ~LabelSheetSurface() = default;
  // Text in code page 437 in the face with its baseline starting at (x,
  // baseline), in mm from the page's top-left corner; size is the font size
  // in mm.
  virtual void drawText(SheetFace face, double x, double baseline, double size,
                        std::string_view text) = 0;
  // A thin black line from (x1, y1) to (x2, y2), in mm: the scale of a
  // calibration page.
  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  // A thin grey outline of a rectangle (x, y, width, height in mm): where the
  // labels of a sheet are, on a preview.
  virtual void drawOutline(double x, double y, double width, double height) = 0;
  // Ends the current page; the next text goes on a new one.
  virtual void endPage() = 0;
  // Ends the document and gives its bytes. A PDF holds every ended page, a
  // PNG the first page (or the current one when none was ended).
  virtual std::string finish() = 0;
};

// Makes the surfaces of one page size.
class LabelSheetDrawing {
 public:
  virtual ~LabelSheetDrawing() = default;
  virtual SheetFontMetrics fontMetrics(SheetFace face) const = 0;
  // How far the text (code page 437) advances in the face, in units of the
  // font size.
  virtual double textWidth(SheetFace face, std::string_view text) const = 0;
  virtual std::unique_ptr<LabelSheetSurface> startPdf(double pageWidth, double pageHeight) = 0;
  // An image at the given resolution in dots per inch, white behind the text.
  virtual std::unique_ptr<LabelSheetSurface> startPng(double pageWidth, double pageHeight,
                                                      double dpi) = 0;
};

}  // namespace platform
