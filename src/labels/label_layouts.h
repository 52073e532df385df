// The six label layouts, line by line, as printed and as previewed, and the
// printer codes sent before each label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/label_printer.h"
#include "record/qso_record.h"

namespace runoqsl {

// DDMMYY as DD-MM-YY; empty stays empty.
std::string labelDateText(const kalmo::ShortString<6>& qsoDate);
// The band as labels show it: "1G3" is 1296, every other text as stored.
std::string labelBandText(const kalmo::ShortString<3>& band);

// ESC @ then SI (condensed) for sizes A and B or the condensed font, DC2
// (standard) otherwise.
std::string printerInitCodesFor(const LabelSettings& settings);

// The printed lines of a label in the current size, without line ends.
std::vector<std::string> labelLines(const LabelSettings& settings, const kalmo::QsoRecord& qso,
                                    const OperatorData& user);
// The printed label: every line ended by CR LF.
std::string writeLabel(const LabelSettings& settings, const kalmo::QsoRecord& qso,
                       const OperatorData& user);

// Where the preview of the current size is drawn and what it shows, from
// row 1 of its window (empty strings are empty rows).
struct PreviewLayout {
  int x1, y1, x2, y2;
  std::string title;
  std::vector<std::string> rows;
};
PreviewLayout previewLayout(const LabelSettings& settings, const kalmo::QsoRecord& qso,
                            const OperatorData& user);

}  // namespace runoqsl
