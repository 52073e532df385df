// A drawing of label sheets that records what is drawn: every document
// started, with its page size and the text of each page with its position.
// Its bytes are a short text naming the kind and the page count.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/label_sheet_surface.h"

namespace testing_support {

struct DrawnText {
  double x = 0, baseline = 0, size = 0;
  std::string text;
  platform::SheetFace face = platform::SheetFace::kMonospace;
};

struct DrawnLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DrawnOutline {
  double x = 0, y = 0, width = 0, height = 0;
};

struct RecordedDocument {
  bool png = false;
  double pageWidth = 0, pageHeight = 0;
  std::vector<std::vector<DrawnText>> pages;  // ended pages, then the one in hand
  std::vector<DrawnOutline> outlines;         // on any page
  std::vector<DrawnLine> lines;               // on any page
  bool finished = false;
};

class RecordingSheetDrawing : public platform::LabelSheetDrawing {
 public:
  // Every face has the metrics; a character of the proportional faces
  // advances by sansAdvance (bold: boldAdvance) times the font size.
  platform::SheetFontMetrics fontMetrics(platform::SheetFace face) const override;
  double textWidth(platform::SheetFace face, std::string_view text) const override;
  std::unique_ptr<platform::LabelSheetSurface> startPdf(double pageWidth,
                                                        double pageHeight) override;
  std::unique_ptr<platform::LabelSheetSurface> startPng(double pageWidth, double pageHeight,
                                                        double dpi) override;

  // The bytes finish gives for a document of that many pages.
  static std::string bytesOf(bool png, size_t pages);

  platform::SheetFontMetrics metrics{0.6, 0.8, 0.2};
  double sansAdvance = 0.5, boldAdvance = 0.7;
  std::vector<std::shared_ptr<RecordedDocument>> documents;
};

}  // namespace testing_support
