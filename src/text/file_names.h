// The rules for the base names of the files both programs make and read.
#pragma once

#include <string>
#include <string_view>

namespace text {

// A base file name both programs accept: not empty and, in its first 12
// characters, none of blank ( ) * + , . / : ; < = > ? [ \ ]. So a name can
// never reach outside the current directory.
bool isValidFileName(std::string_view name);

// The longest contest name: its files are NAME.LOG, NAME.PAR ... in the DOS
// program's eight characters.
inline constexpr size_t kContestNameLength = 8;

// A contest name given on the command line: a valid file name of at most
// kContestNameLength characters. A longer one is refused, not cut: SAC2027CW
// cut would open the contest SAC2027C.
bool isValidContestName(std::string_view name);

// The name without its extension: everything before the last ".".
std::string withoutExtension(std::string_view name);

}  // namespace text
