// The log the labels come from: the LOG FILE menu, reading the chosen log
// into memory, and the search backwards by QSO number or part of a call.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "labels/label_printer.h"

namespace runoqsl {

constexpr int kMaxLabelLog = 7000;

// The LOG FILE menu; locks the chosen log against another runoqsl and reads
// it. A log another runoqsl holds is a notice naming it, and the menu again.
// No log file or Esc end the program.
void chooseLogFile(LabelPrinter& lp);
// Reads the log's whole records (at most 7000) into labelLog; the last QSO
// becomes current. A missing log ends the program.
void loadLabelLog(LabelPrinter& lp, std::string_view name);
// The whole records of a log file's bytes, at most 7000. A last record that
// carries no QSO (an append torn by a power cut, which the logger has not
// cut off yet) is left out, so that no label is printed with its empty call
// and broken date.
std::vector<kalmo::QsoRecord> labelRecordsOf(std::string_view bytes);
// The frequency of each QSO of the log (0: not known) from the bytes of the
// logger's frequency file beside it, LOGNAME.FRQ; index 0 for QSO 1.
std::vector<uint64_t> labelFrequenciesOf(std::string_view frqBytes,
                                         const std::vector<kalmo::QsoRecord>& log);
// The frequencies of the log LOGNAME.LOG from LOGNAME.FRQ, none known
// without that file.
std::vector<uint64_t> readLabelFrequencies(platform::Files& files, std::string_view logName,
                                           const std::vector<kalmo::QsoRecord>& log);
// Drops the log in memory, and with it every printed mark.
void releaseLabelLog(LabelPrinter& lp);

// F4 (ask: a new search text) and F5: moves up to the nearest earlier QSO
// that matches, or to QSO 1.
void searchBackwards(LabelPrinter& lp, bool ask);
// Whether QSO i matches the search text; a match is marked after the call.
bool matchesSearch(LabelPrinter& lp, int i);

}  // namespace runoqsl
