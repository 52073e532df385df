// Label sheets drawn with cairo, read back: the PDF's pages and the boxes
// poppler's pdftotext gives its words, the PNG's size and first page.
#include "platform/linux/cairo_label_sheet.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/command.h"
#include "support/fake_platform.h"

namespace platform_linux_test {
namespace {

using testing_support::runCommand;

// A point is 1/72 inch, so the 595.276 points of an A4 page's width come back as 210 mm.
constexpr double kMmPerPoint = 25.4 / 72;
constexpr platform::SheetFace kMono = platform::SheetFace::kMonospace;

// Needs at + 3 to be inside b. Each char goes through uint8_t first, because a signed char such as
// FB would otherwise extend its sign over the higher bytes; 00 00 04 FB gives 1275.
uint32_t bigEndian(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}

// The metrics are fractions of the font size; a 4 mm font advances 4 * m.advance mm. The bounds
// are loose enough for differing monospaced fonts.
TEST(CairoLabelSheet, TheMonospacedFontHasItsOwnMetrics) {
  platform::CairoLabelSheetDrawing drawing;
  platform::SheetFontMetrics m = drawing.fontMetrics(kMono);
  EXPECT_GT(m.advance, 0.4);
  EXPECT_LT(m.advance, 0.8);
  EXPECT_GT(m.ascent, 0.5);
  EXPECT_GT(m.descent, 0.1);
  EXPECT_LT(m.ascent + m.descent, 1.5);
}

// The faces come through fontconfig: DejaVu Sans and its bold unless
// another family is named, which must be one the system has.
TEST(CairoLabelSheet, TheFacesAreTheFontsFontconfigHas) {
  testing_support::TempDir dir;
  platform::CairoLabelSheetDrawing drawing;
  using platform::SheetFace;
  std::unique_ptr<platform::LabelSheetSurface> pdf = drawing.startPdf(210, 297);
  // Each face has to draw something, since pdffonts lists only the fonts the document uses.
  pdf->drawText(SheetFace::kSans, 20, 30, 4, "To radio");
  pdf->drawText(SheetFace::kSansBold, 50, 30, 8, "OH2BH");
  pdf->drawText(kMono, 20, 40, 4, "DATE");
  pdf->endPage();
  dir.write("FACES.PDF", pdf->finish());
  testing_support::CommandResult fonts = runCommand("pdffonts " + dir.path() + "/FACES.PDF");
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  // An embedded subset is listed with six capitals and a plus before its name. The space that ends
  // each name keeps "DejaVuSans " from matching the bold or the mono font.
  for (std::string font : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "})
    EXPECT_TRUE(std::regex_search(fonts.out, std::regex("[A-Z]{6}\\+" + font))) << fonts.out;

  EXPECT_NEAR(drawing.textWidth(kMono, "MMMM"), 4 * drawing.fontMetrics(kMono).advance, 1e-9);
  EXPECT_LT(drawing.textWidth(SheetFace::kSans, "iiii"),
            drawing.textWidth(SheetFace::kSans, "MMMM"));
  EXPECT_GT(drawing.textWidth(SheetFace::kSansBold, "OH2BH"),
            drawing.textWidth(SheetFace::kSans, "OH2BH"));
  // The family is found whatever the case of its letters.
  EXPECT_NO_THROW(platform::CairoLabelSheetDrawing("dejavu sans mono"));
  EXPECT_THROW(platform::CairoLabelSheetDrawing("No Such Family 42"), std::invalid_argument);
}

TEST(CairoLabelSheet, PdfPagesHoldTheTextWhereItWasPut) {
  testing_support::TempDir dir;
  platform::CairoLabelSheetDrawing drawing;
  platform::SheetFontMetrics m = drawing.fontMetrics(kMono);
  std::unique_ptr<platform::LabelSheetSurface> pdf = drawing.startPdf(210, 297);
  pdf->drawText(kMono, 20, 30, 4, "To radio :      OH2BH");
  pdf->endPage();
  pdf->drawText(kMono, 100.5, 250.25, 3, "Vy 73 & GL");
  pdf->drawText(kMono, 10, 10, 3, "\x10 CP437");  // a code page 437 graphic
  pdf->endPage();
  dir.write("SHEET.PDF", pdf->finish());

  testing_support::CommandResult info = runCommand("pdfinfo " + dir.path() + "/SHEET.PDF");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages: +2\\n"))) << info.out;
  EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;

  testing_support::CommandResult text =
      runCommand("pdftotext -bbox-layout " + dir.path() + "/SHEET.PDF -");
  ASSERT_EQ(text.status, 0) << text.err;
  // In a monospaced font a word starts at x plus its column times the advance times the size:
  // OH2BH is at column 16 of its line, & at 6 and GL at 8 of theirs. The ampersand is written as
  // an entity because the bbox output is XHTML.
  struct Expected {
    std::string word;
    double x, baseline, size;
  } expected[] = {
      {"To", 20, 30, 4},
      {"OH2BH", 20 + 16 * m.advance * 4, 30, 4},
      {"&amp;", 100.5 + 6 * m.advance * 3, 250.25, 3},
      {"GL", 100.5 + 8 * m.advance * 3, 250.25, 3},
  };
  for (const Expected& e : expected) {
    std::smatch match;
    // The word goes into the pattern unescaped, so an expected word must hold no regex operators.
    // The captures are xMin, yMin and yMax, in points.
    std::regex word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">" +
        e.word + "</word>");
    ASSERT_TRUE(std::regex_search(text.out, match, word)) << e.word << "\n" << text.out;
    EXPECT_NEAR(std::stod(match[1]) * kMmPerPoint, e.x, 0.05) << e.word;
    // y grows down the page, so the top of the box is the baseline less the ascent and the bottom
    // is the baseline plus the descent, both scaled by the size.
    EXPECT_NEAR(std::stod(match[2]) * kMmPerPoint, e.baseline - m.ascent * e.size, 0.05) << e.word;
    EXPECT_NEAR(std::stod(match[3]) * kMmPerPoint, e.baseline + m.descent * e.size, 0.05) << e.word;
  }
  EXPECT_NE(text.out.find("\xE2\x96\xBA"), std::string::npos) << "byte 10h is the pointer \u25BA";
}

TEST(CairoLabelSheet, ThePngIsTheFirstPageAtItsResolution) {
  platform::CairoLabelSheetDrawing drawing;
  std::unique_ptr<platform::LabelSheetSurface> png = drawing.startPng(215.9, 279.4, 150);
  png->drawText(kMono, 20, 30, 4, "first page");
  png->endPage();
  png->drawText(kMono, 20, 30, 4, "second page");
  std::string bytes = png->finish();
  // The signature takes 8 bytes and the header chunk's length and type 8 more, so the width is at
  // 16 and the height at 20. Both reads need 24 bytes, hence the ASSERT.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(bigEndian(bytes, 16), 1275u);  // 8.5 inch at 150 dpi
  EXPECT_EQ(bigEndian(bytes, 20), 1650u);  // 11 inch

  // The blank and outlined sheets are controls: they show that the byte comparison does notice
  // missing text and an added outline.
  std::unique_ptr<platform::LabelSheetSurface> blank = drawing.startPng(215.9, 279.4, 150);
  std::unique_ptr<platform::LabelSheetSurface> outlined = drawing.startPng(215.9, 279.4, 150);
  outlined->drawOutline(10, 10, 60, 25);
  outlined->drawText(kMono, 20, 30, 4, "first page");
  std::unique_ptr<platform::LabelSheetSurface> one = drawing.startPng(215.9, 279.4, 150);
  one->drawText(kMono, 20, 30, 4, "first page");
  // This sheet never calls endPage, so finish also has to deliver a page still open, with the same
  // bytes as one that was ended.
  EXPECT_EQ(one->finish(), bytes) << "what came after the first page is not drawn";
  EXPECT_NE(blank->finish(), bytes);
  EXPECT_NE(outlined->finish(), bytes);
}

}  // namespace
}  // namespace platform_linux_test
