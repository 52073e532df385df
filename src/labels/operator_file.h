// The operator file NAME.USR (call, rig, antenna, first name, one a line),
// the menus of operator and log files, and the USER DATA screen.
#pragma once

#include <string_view>
#include <vector>

#include "labels/label_printer.h"

namespace runoqsl {

constexpr int kMaxListedFiles = 22;

// Fills the operator-file list ("USR") or the log-file list ("LOG") with the
// base names of the matching files, at most 22, in directory order.
void listFiles(LabelPrinter& lp, std::string_view extension);
std::vector<std::string> listedBaseNames(platform::Files& files, std::string_view extension);

// The OPERATOR FILE menu; NEW FILE..., Esc or no file at all lead to the
// USER DATA screen.
void chooseOperatorFile(LabelPrinter& lp);
// Asks for the operator file's name; reads it when it exists, else asks for
// the data and offers to save it.
void enterUserData(LabelPrinter& lp);
void readOperatorFile(LabelPrinter& lp);
// The four fields of an operator file's text, each cut to its length.
OperatorData operatorDataOf(std::string_view text);
void showOperatorInfo(LabelPrinter& lp);

// The operator file's four lines, each ended by CR LF.
std::string operatorFileText(const OperatorData& user);

}  // namespace runoqsl
