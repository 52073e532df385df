// The label file (LOGNAME.QSL) that labels are appended to for a printer on
// continuous label stock: each label is the printer codes (ESC @ and the
// condensed or normal pitch), CR LF, then its lines, each ended by CR LF,
// from "To radio :" to "Vy 73 & GL de ..." and the empty lines that fill
// the label's height.
#pragma once

#include <cstddef>
#include <string_view>

#include "labels/label_printer.h"

namespace runoqsl {

// How many bytes at the start of a label file end with its last whole
// label: a label torn by a power cut during its append (its end missing, or
// zero bytes where it should begin) after it is not counted. Only the end of
// the file is looked at; earlier labels are taken as they are. A file with
// no whole label is kept but for zero bytes at its end.
size_t wholeLabelsLength(std::string_view bytes);

// Makes the label file ready for appending: created when missing, and a torn
// label at its end cut back to the end of the last whole label, so that the
// next label starts where the stock expects it.
void openLabelFile(LabelPrinter& lp);

}  // namespace runoqsl
