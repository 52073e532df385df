// Label sheets drawn with cairo: PDF documents through its PDF surface, the
// preview image through its image surface. The faces are found through
// fontconfig: the system's monospaced font ("monospace"), and a proportional
// family (DejaVu Sans unless another is named) with its bold.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/label_sheet_surface.h"

namespace platform {

class CairoLabelSheetDrawing : public LabelSheetDrawing {
 public:
  static constexpr const char* kDefaultFamily = "DejaVu Sans";

  // Throws std::invalid_argument when fontconfig has no font of the family.
  explicit CairoLabelSheetDrawing(std::string family = kDefaultFamily);
  ~CairoLabelSheetDrawing() override;
  CairoLabelSheetDrawing(const CairoLabelSheetDrawing&) = delete;
  CairoLabelSheetDrawing& operator=(const CairoLabelSheetDrawing&) = delete;

  SheetFontMetrics fontMetrics(SheetFace face) const override;
  double textWidth(SheetFace face, std::string_view text) const override;
  std::unique_ptr<LabelSheetSurface> startPdf(double pageWidth, double pageHeight) override;
  std::unique_ptr<LabelSheetSurface> startPng(double pageWidth, double pageHeight,
                                              double dpi) override;

 private:
  std::string family_;
  cairo_surface_t* measureSurface_;
  cairo_t* measure_;  // where text is measured, large and unhinted
};

}  // namespace platform
