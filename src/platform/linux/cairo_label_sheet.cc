/*
 * Draws label sheets with cairo, in millimetres, and hands back the bytes of a PDF document or a
 * PNG image. The drawing object first has fontconfig confirm that the font family exists, then
 * measures text on a tiny context of its own and starts surfaces. Each surface scales its context
 * so that one unit is 1 mm, takes text, lines and page ends, and gives up its bytes in finish().
 * Measuring and drawing select faces through the same function, so the widths used for layout
 * agree with the drawn text.
 */
#include "platform/linux/cairo_label_sheet.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/runtime_error.h"

namespace platform {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr const char* kMonospaceFamily = "monospace";
constexpr double kOutlineWidth = 0.2;  // mm
constexpr double kLineWidth = 0.15;    // mm
// Text is measured at this size and the result divided by it, which gives units of the font size:
// an advance of 602 becomes 0.602, or 1.806 mm for text 3 mm high.
constexpr double kMeasureSize = 1000;

// Cairo may call this many times for one document, each time with the next piece; closure is the
// std::string that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void fail(cairo_status_t status, const char* what) {
  throw RuntimeError(error_code::kDiskWrite, what, cairo_status_to_string(status));
}

// Positions and advances exactly as the font defines them, unrounded, so
// that text lands where the sheet's geometry puts it.
void useFace(cairo_t* cr, const std::string& family, SheetFace face) {
  cairo_select_font_face(
      cr, face == SheetFace::kMonospace ? kMonospaceFamily : family.c_str(),
      CAIRO_FONT_SLANT_NORMAL,
      face == SheetFace::kSansBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// The family fontconfig gives for the name, which is the name itself when
// the system has such a font.
std::string matchedFamily(const std::string& family) {
  // Fontconfig answers an unknown name with its nearest substitute, so the result must be compared
  // with the name asked for. It is empty when the name does not parse or nothing matches.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  std::string matched;
  if (!pattern) return matched;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    // The name belongs to the font pattern and must be copied before that is destroyed.
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
      matched = reinterpret_cast<const char*>(name);
    FcPatternDestroy(font);
  }
  FcPatternDestroy(pattern);
  return matched;
}

bool sameFamily(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes b's length on trust.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

cairo_surface_t* pdfSurface(std::string* bytes, double width, double height) {
  return cairo_pdf_surface_create_for_stream(appendBytes, bytes, width * kPointsPerMm,
                                             height * kPointsPerMm);
}

// The scale is in pixels per mm: at 300 dpi it is about 11.81, so a page of 210 x 297 mm becomes
// 2480 x 3508 pixels.
cairo_surface_t* imageSurface(double width, double height, double scale) {
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                    static_cast<int>(std::lround(width * scale)),
                                    static_cast<int>(std::lround(height * scale)));
}

class CairoSurface : public LabelSheetSurface {
 public:
  // A PDF document of pages of width x height mm.
  CairoSurface(std::string family, double width, double height)
      : family_(std::move(family)), surface_(pdfSurface(&bytes_, width, height)), png_(false) {
    start(kPointsPerMm);
  }
  // An image of the first page at dpi.
  CairoSurface(std::string family, double width, double height, double dpi)
      : family_(std::move(family)), surface_(imageSurface(width, height, dpi / 25.4)), png_(true) {
    start(dpi / 25.4);
  }
  // Destroying a PDF surface that was never finished still writes to bytes_, which outlives this
  // body.
  ~CairoSurface() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  void drawText(SheetFace face, double x, double baseline, double size,
                std::string_view text) override {
    // A PNG holds one page, so whatever comes after the first endPage() is ignored instead of
    // landing on top of it.
    if (png_ && pages_ > 0) return;
    useFace(cr_, family_, face);
    cairo_set_font_size(cr_, size);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, cp437::toUtf8(text).c_str());
  }

  void drawOutline(double x, double y, double width, double height) override {
    if (png_ && pages_ > 0) return;
    // Save and restore keep the grey from colouring the text and lines drawn later.
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr_, kOutlineWidth);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  void drawLine(double x1, double y1, double x2, double y2) override {
    if (png_ && pages_ > 0) return;
    cairo_set_line_width(cr_, kLineWidth);
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
  }

  void endPage() override {
    ++pages_;
    if (!png_) cairo_show_page(cr_);
  }

  std::string finish() override {
    // A cairo context keeps its first error and ignores later calls, so a failed drawing call
    // surfaces here.
    check();
    if (png_) {
      cairo_surface_flush(surface_);
      cairo_status_t s = cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes_);
      if (s != CAIRO_STATUS_SUCCESS) fail(s, "label sheet image");
    } else {
      // Finishing writes the rest of the document into bytes_, so it must come before the bytes
      // are moved out.
      cairo_surface_finish(surface_);
      cairo_status_t s = cairo_surface_status(surface_);
      if (s != CAIRO_STATUS_SUCCESS) fail(s, "label sheet document");
    }
    // The bytes are moved out, so finish() is good for one call.
    return std::move(bytes_);
  }

 private:
  // Drawing in mm (scale device units each), black on white.
  void start(double scale) {
    cr_ = cairo_create(surface_);
    if (png_) {
      // A new RGB24 image starts out black.
      cairo_set_source_rgb(cr_, 1, 1, 1);
      cairo_paint(cr_);
    }
    cairo_scale(cr_, scale, scale);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    check();
  }
  void check() {
    if (cairo_status_t s = cairo_status(cr_); s != CAIRO_STATUS_SUCCESS) fail(s, "label sheet");
  }

  std::string family_;
  std::string bytes_;  // before surface_: the PDF surface writes into it
  cairo_surface_t* surface_;
  cairo_t* cr_ = nullptr;
  bool png_;
  int pages_ = 0;
};

}  // namespace

CairoLabelSheetDrawing::CairoLabelSheetDrawing(std::string family) : family_(std::move(family)) {
  std::string matched = matchedFamily(family_);
  // This throws before any cairo object exists, since the destructor would not run to free them.
  if (!sameFamily(matched, family_))
    throw std::invalid_argument("there is no font \"" + family_ + "\" here (fontconfig gives \"" +
                                matched + "\"; fc-list : family lists the fonts)");
  measureSurface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  measure_ = cairo_create(measureSurface_);
}

CairoLabelSheetDrawing::~CairoLabelSheetDrawing() {
  cairo_destroy(measure_);
  cairo_surface_destroy(measureSurface_);
}

SheetFontMetrics CairoLabelSheetDrawing::fontMetrics(SheetFace face) const {
  // Both measuring methods share measure_, so each sets face and size anew and relies on no
  // earlier call.
  useFace(measure_, family_, face);
  cairo_set_font_size(measure_, kMeasureSize);
  cairo_font_extents_t font;
  cairo_font_extents(measure_, &font);
  return {textWidth(face, "M"), font.ascent / kMeasureSize, font.descent / kMeasureSize};
}

double CairoLabelSheetDrawing::textWidth(SheetFace face, std::string_view text) const {
  useFace(measure_, family_, face);
  cairo_set_font_size(measure_, kMeasureSize);
  cairo_text_extents_t extents;
  cairo_text_extents(measure_, cp437::toUtf8(text).c_str(), &extents);
  // The advance, unlike the inked width, counts leading and trailing spaces.
  return extents.x_advance / kMeasureSize;
}

std::unique_ptr<LabelSheetSurface> CairoLabelSheetDrawing::startPdf(double pageWidth,
                                                                    double pageHeight) {
  // The surface gets its own copy of the family name and can outlive this object.
  return std::make_unique<CairoSurface>(family_, pageWidth, pageHeight);
}

std::unique_ptr<LabelSheetSurface> CairoLabelSheetDrawing::startPng(double pageWidth,
                                                                    double pageHeight, double dpi) {
  return std::make_unique<CairoSurface>(family_, pageWidth, pageHeight, dpi);
}

}  // namespace platform
