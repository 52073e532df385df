/*
 * Records each drawing call in a RecordedDocument. The document is shared between the surface and
 * the documents list, so a test can inspect it after the surface is gone. Text goes to the last
 * page until endPage opens another, and finish settles the page count that its returned bytes
 * name.
 */
#include "support/recording_sheet_drawing.h"

namespace testing_support {

namespace {

class RecordingSurface : public platform::LabelSheetSurface {
 public:
  explicit RecordingSurface(std::shared_ptr<RecordedDocument> doc) : doc_(std::move(doc)) {
    // drawText writes to the last page, so one must exist from the start.
    doc_->pages.emplace_back();
  }
  void drawText(platform::SheetFace face, double x, double baseline, double size,
                std::string_view text) override {
    doc_->pages.back().push_back({x, baseline, size, std::string(text), face});
  }
  void drawLine(double x1, double y1, double x2, double y2) override {
    doc_->lines.push_back({x1, y1, x2, y2});
  }
  void drawOutline(double x, double y, double width, double height) override {
    doc_->outlines.push_back({x, y, width, height});
  }
  void endPage() override { doc_->pages.emplace_back(); }
  std::string finish() override {
    // After two pages of text, each closed by endPage, pages holds three; the last is dropped and
    // the bytes say 2 pages. Only text counts here, not lines or outlines.
    if (doc_->pages.back().empty()) doc_->pages.pop_back();  // no page begun after the last
    doc_->finished = true;
    return RecordingSheetDrawing::bytesOf(doc_->png, doc_->pages.size());
  }

 private:
  std::shared_ptr<RecordedDocument> doc_;
};

}  // namespace

platform::SheetFontMetrics RecordingSheetDrawing::fontMetrics(platform::SheetFace face) const {
  platform::SheetFontMetrics m = metrics;
  if (face == platform::SheetFace::kSans) m.advance = sansAdvance;
  if (face == platform::SheetFace::kSansBold) m.advance = boldAdvance;
  return m;
}

double RecordingSheetDrawing::textWidth(platform::SheetFace face, std::string_view text) const {
  // The width is for a font size of 1 and counts bytes: "AB12" is 4 * 0.5 = 2.0 in sans and 2.8 in
  // bold by default.
  return fontMetrics(face).advance * static_cast<double>(text.size());
}

std::string RecordingSheetDrawing::bytesOf(bool png, size_t pages) {
  return std::string(png ? "PNG" : "PDF") + " of " + std::to_string(pages) + " pages\n";
}

std::unique_ptr<platform::LabelSheetSurface> RecordingSheetDrawing::startPdf(double pageWidth,
                                                                             double pageHeight) {
  auto doc = std::make_shared<RecordedDocument>();
  doc->pageWidth = pageWidth;
  doc->pageHeight = pageHeight;
  documents.push_back(doc);
  return std::make_unique<RecordingSurface>(doc);
}

std::unique_ptr<platform::LabelSheetSurface> RecordingSheetDrawing::startPng(double pageWidth,
                                                                             double pageHeight,
                                                                             double) {
  std::unique_ptr<platform::LabelSheetSurface> surface = startPdf(pageWidth, pageHeight);
  // The surface reads png only in finish, so setting it after startPdf is in time.
  documents.back()->png = true;
  return surface;
}

}  // namespace testing_support
