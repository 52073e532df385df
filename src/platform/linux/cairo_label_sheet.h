// Label sheets drawn with cairo: PDF documents through its PDF surface, the
// preview image through its image surface, text in the system's monospaced
// font (fontconfig's "monospace").
#pragma once

#include "platform/label_sheet_surface.h"

namespace platform {

class CairoLabelSheetDrawing : public LabelSheetDrawing {
 public:
  CairoLabelSheetDrawing();
  SheetFontMetrics fontMetrics() const override { return metrics_; }
  std::unique_ptr<LabelSheetSurface> startPdf(double pageWidth, double pageHeight) override;
  std::unique_ptr<LabelSheetSurface> startPng(double pageWidth, double pageHeight,
                                              double dpi) override;

 private:
  SheetFontMetrics metrics_;
};

}  // namespace platform
