// The label printer's settings for sheets of labels and for the marks of
// printed labels, read from the configuration: which sheet (labels.sheet and,
// for a sheet of its own, the labels.sheet.* keys), how many places of the
// first sheet stay empty, where a sheet goes (printer.sheet) and whether the
// marks are kept in a file beside the log (labels.marks, the default) or
// for the run only. Without a sheet key there is no sheet output.
#pragma once

#include <memory>
#include <optional>

#include "labels/sheet_layout.h"
#include "platform/config.h"
#include "platform/printer.h"

namespace runoqsl {

// The sheet output, offered as the third output device when configured.
struct SheetSetup {
  SheetLayout layout;
  bool cards = true;     // the card layout; false: the label file's lines of the F2 size
  int qsosPerLabel = 1;  // with cards: up to this many QSOs with one station on a label
  std::string font = "DejaVu Sans";          // the cards' proportional family
  int skip = 0;                              // places left empty at the top of the first sheet
  bool toFile = false;                       // LOGNAME-001.PDF, -002, ...
  std::string queueName;                     // the CUPS queue taking a PDF job a sheet, or empty
  std::shared_ptr<platform::Printer> queue;  // that queue, as the program binds it
};

struct LabelOptions {
  std::optional<SheetSetup> sheet;
  bool keepMarks = true;  // LOGNAME.QSM; false: the marks last for the run
  // The batch (F8) comes with the sheet output or the kept marks.
  bool batch() const { return sheet.has_value() || keepMarks; }
};

// Throws platform::ConfigError naming the key that cannot be used.
LabelOptions labelOptionsFrom(const platform::Config& config);

}  // namespace runoqsl
