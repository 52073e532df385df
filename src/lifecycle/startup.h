// The logger's main program: the start-up in its fixed order and the choice
// of the contest.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalmo {

struct Logger;

// Why the contest was not opened: another kalmo holds it ("SAC26 IS OPEN IN
// ANOTHER KALMO (PID 4711)"), or its files cannot be written where it lives
// ("SAC26 CANNOT BE WRITTEN HERE: READ-ONLY"). Nothing was written.
class ContestRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Before anything of the contest is written: whether its files can be
// written where it lives (the temporary of a whole-file write created and
// removed, an existing log opened for writing). Throws ContestRefused.
void checkContestWritable(Logger& logger);

// Takes the lock on the contest's log (created empty when missing), held in
// logger.contestLock for the run; true when the lock made the log. Throws
// ContestRefused when another process holds it.
bool lockContest(Logger& logger);

// Runs the logger: start-up, the entry cycle, and the confirmed quit.
// Returns the exit code (0, also when the new-contest screen is left with
// Esc, which leaves no file behind). contestArgument is the command line's
// contest name, already checked with text::isValidContestName by the caller.
// Throws ContestRefused for a contest it may not open.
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
