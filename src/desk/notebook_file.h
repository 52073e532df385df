// The logger's notebook file: contestName + ".NOT", read at start and
// written by Ctrl-N.
#pragma once

#include <string>

namespace kalmo {

struct Logger;

std::string notebookFileName(const Logger& logger);  // contestName + ".NOT"

// Reads the notebook file into entries 1..999 at most and sets
// notebookNextFree after the last one read.
void loadNotebook(Logger& logger);

// Ctrl-N: writes entries 1 .. notebookNextFree - 1 in place of the file and
// says so on the status line.
void saveNotebook(Logger& logger);

}  // namespace kalmo
