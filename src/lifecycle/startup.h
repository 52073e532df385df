// The logger's main program: the start-up in its fixed order and the choice
// of the contest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalmo {

struct Logger;

// Runs the logger: start-up, the entry cycle, and the confirmed quit.
// Returns the exit code (0). contestArgument is the command line's contest
// name, already checked with text::isValidFileName by the caller.
int runLogger(Logger& logger, std::optional<std::string> contestArgument);

// The contest name given on the command line: upper case, cut to 8.
std::string contestNameFromArgument(std::string_view argument);

// Lists the names (without extension) of the entries matching mask in a
// window from (x1, y1) to column x2, with the free space of the drive on its
// last line; returns the first screen row below the window, which stays open.
int pickArchivedContest(Logger& logger, std::string_view mask, int x1, int y1, int x2,
                        uint8_t titleColour, uint8_t frameColour);

// The picker and the prompt "Enter file name (max. 8 char) : ", asked again
// until the name is valid; returns the name as typed, cut to 8.
std::string askContestName(Logger& logger);

// Clears the screen and draws the log frame with its column titles, then
// makes the log window current (white on green) and clears it.
void drawMainScreen(Logger& logger);

// Called from the platform's idle hook on the main thread: shows the clock.
void onIdle(Logger& logger);

}  // namespace kalmo
