/*
 * Builds the text of a label from one QSO and the operator's data. All the wording is prepared
 * first as named pieces; the printed form and the preview then each choose and order pieces by
 * label size. Printed labels end in empty lines that bring them to a set height, while previews
 * place their empty rows for the window instead. The functions keep no state between calls.
 */
#include "labels/label_layouts.h"

namespace runoqsl {

namespace {

constexpr std::string_view kSizeFPrefix = "   ";

// The pieces labels are made of.
struct LabelPieces {
  std::string to, conf, line3, rig, ant, rigAnt, vy, conf2, date, time, band, rst, mode;
};

LabelPieces piecesFor(const kalmo::QsoRecord& q, const OperatorData& u) {
  LabelPieces p;
  std::string date = labelDateText(q.qsoDate);
  std::string band = labelBandText(q.band);
  p.to = "To radio :      " + q.call.str();
  p.conf = "Confirming 2-way " + q.mode.str() + " contact";
  // For example, "24-12-95 at 1430Z on 20m  RST 599".
  p.line3 = date + " at " + q.qsoTime.str() + "Z on " + band + "m  RST " + q.rstSent.str();
  p.rig = "RIG :  " + u.userRig;
  p.ant = "ANT :  " + u.userAntenna;
  p.rigAnt = "RIG: " + u.userRig + " ANT: " + u.userAntenna;
  p.vy = "Vy 73 & GL de " + u.userName + " - " + u.userCall;
  p.conf2 = "Confirming 2-way contact";
  p.date = "DATE  : " + date;
  p.time = "TIME  : " + q.qsoTime.str() + "Z";
  p.band = "BAND  : " + band + "m";
  p.rst = "RS(T) : " + q.rstSent.str();
  p.mode = "MODE  : " + q.mode.str();
  return p;
}

std::vector<std::string> withEmptyLines(std::vector<std::string> lines, int count) {
  lines.insert(lines.end(), count, std::string());
  return lines;
}

std::vector<std::string> withPrefix(std::vector<std::string> lines) {
  // Empty lines get no prefix, so spacing rows remain truly empty.
  for (std::string& l : lines)
    if (!l.empty()) l.insert(0, kSizeFPrefix);
  return lines;
}

// The text lines of a size F label (three blanks in front of each) before
// its trailing empty lines, and how many empty lines lead its preview.
struct SizeFForm {
  std::vector<std::string> lines;
  int trailingEmpty;
  int previewLeadingEmpty;
};

// Picks the fullest of three forms, with 5, 7 or 11 lines, that the row count allows. With 12 rows
// the middle form has 7 lines and 12 - 7 = 5 trailing empty ones; its preview starts with 5 / 2 =
// 2 empty rows. The row count must be at least 5, or the number of empty lines would be negative.
SizeFForm sizeFForm(int rows, const LabelPieces& p) {
  if (rows <= 10)
    return {withPrefix({p.to, p.conf, p.line3, p.rigAnt, p.vy}), rows - 5, (rows - 5) / 2};
  if (rows <= 15)
    return {withPrefix({p.to, "", p.conf, p.line3, p.rig, p.ant, p.vy}), rows - 7, (rows - 7) / 2};
  return {
      withPrefix({p.to, "", p.conf2, p.date, p.time, p.band, p.rst, p.mode, p.rig, p.ant, p.vy}),
      rows - 11, (rows - 11) / 2};
}

}  // namespace

std::string labelDateText(const kalmo::ShortString<6>& qsoDate) {
  std::string d = qsoDate.str();
  if (d.empty()) return d;
  // Padding keeps the substr positions inside the text, as substr throws when it starts past the
  // end. "0312" becomes "03-12-  ".
  d.resize(6, ' ');
  return d.substr(0, 2) + "-" + d.substr(2, 2) + "-" + d.substr(4, 2);
}

std::string labelBandText(const kalmo::ShortString<3>& band) {
  return band == "1G3" ? std::string("1296") : band.str();
}

std::string printerInitCodesFor(const LabelSettings& s) {
  bool condensed = s.labelSize == kSizeA || s.labelSize == kSizeB || s.labelFont == kCondensedFont;
  // The pitch code has to follow ESC @, which resets the printer and would undo a pitch set before
  // it.
  return std::string("\x1B@") + (condensed ? '\x0F' : '\x12');
}

// The line total is fixed by size: A and C give 8, B and D give 11, E gives 15, and the
// user-defined size gives labelRows. A line added to a layout must be taken from its empty lines,
// or the following labels shift.
std::vector<std::string> labelLines(const LabelSettings& s, const kalmo::QsoRecord& q,
                                    const OperatorData& u) {
  LabelPieces p = piecesFor(q, u);
  switch (s.labelSize) {
    case kSizeA:
      return withEmptyLines({p.to, p.conf, p.line3, p.rig, p.ant, p.vy}, 2);
    case kSizeB:
    case kSizeD:
      return withEmptyLines({p.to, p.conf, p.line3, p.rig, p.ant, p.vy}, 5);
    case kSizeC:
      return withEmptyLines({p.to, p.conf, p.line3, p.rigAnt, p.vy}, 3);
    case kSizeE:
      return withEmptyLines(
          {p.to, p.conf2, p.date, p.time, p.band, p.rst, p.mode, p.rig, p.ant, p.vy}, 5);
    default: {
      SizeFForm f = sizeFForm(s.labelRows, p);
      return withEmptyLines(f.lines, f.trailingEmpty);
    }
  }
}

std::string writeLabel(const LabelSettings& s, const kalmo::QsoRecord& q, const OperatorData& u) {
  std::string out;
  // Empty lines are ended too, so the paper advances over the label's full height.
  for (const std::string& line : labelLines(s, q, u)) out += line + "\r\n";
  return out;
}

PreviewLayout previewLayout(const LabelSettings& s, const kalmo::QsoRecord& q,
                            const OperatorData& u) {
  LabelPieces p = piecesFor(q, u);
  // The two 1.5 inch sizes show the same rows in windows of their widths.
  std::vector<std::string> tallRows =
      withPrefix({"", "", p.to, "", p.conf, p.line3, p.rig, p.ant, p.vy, "", ""});
  switch (s.labelSize) {
    case kSizeA:
      return {16,
              5,
              64,
              14,
              " V I E W   1 X 3.5 ",
              withPrefix({"", p.to, p.conf, p.line3, p.rig, p.ant, p.vy})};
    case kSizeB:
      return {16, 5, 64, 18, " V I E W   1.5 X 3.5 ", tallRows};
    case kSizeC:
      return {10,
              5,
              70,
              14,
              " V I E W  1 X 4 ",
              withPrefix({"", p.to, p.conf, p.line3, p.rigAnt, p.vy, ""})};
    case kSizeD:
      return {10, 5, 70, 18, " V I E W  1.5 X 4 ", tallRows};
    case kSizeE:
      return {10,
              5,
              70,
              22,
              " V I E W  2 X 4 ",
              withPrefix({"", "", "", p.to, "", p.conf2, p.date, p.time, p.band, p.rst, p.mode,
                          p.rig, p.ant, p.vy, ""})};
    default: {
      int rows = s.labelRows;
      // Centres the window on a 25-row screen. With 12 rows, y1 = 13 / 2 = 6 and y2 = 6 + 12 + 1 =
      // 19, which leaves rows 7 to 18, exactly 12, inside the frame.
      int y1 = (25 - rows) / 2;
      bool condensed = s.labelFont == kCondensedFont;
      SizeFForm f = sizeFForm(rows, p);
      std::vector<std::string> shown(f.previewLeadingEmpty, std::string());
      // These lines already carry the three-blank prefix from sizeFForm, so they are not passed
      // through withPrefix again.
      shown.insert(shown.end(), f.lines.begin(), f.lines.end());
      return {condensed ? 10 : 15, y1, condensed ? 70 : 65, y1 + rows + 1, " USER DEFINED ", shown};
    }
  }
}

}  // namespace runoqsl
