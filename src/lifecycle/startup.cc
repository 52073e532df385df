#include "lifecycle/startup.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "contest/log_table.h"
#include "contest/prefix_list.h"
#include "desk/band_map_window.h"
#include "desk/clock.h"
#include "desk/commands.h"
#include "desk/entry_cycle.h"
#include "desk/entry_screen.h"
#include "desk/header_panel.h"
#include "desk/key_notice.h"
#include "desk/keying_port_choice.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "desk/notebook_file.h"
#include "desk/parameter_file.h"
#include "desk/rig_follower.h"
#include "desk/scoring.h"
#include "desk/setup_files.h"
#include "desk/station_band_map.h"
#include "desk/station_sync.h"
#include "desk/statistics.h"
#include "desk/super_check_file.h"
#include "lifecycle/new_contest_screen.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "record/band_mode.h"
#include "text/file_names.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr int kSuperCheckPartialStatusRow = 21;
constexpr int kCutRecordStatusRow = 22;
// The first of the rows that say which services could not be started.
constexpr int kStartProblemStatusRow = 23;

}  // namespace

namespace {

// Why the contest's files cannot be written: the reason, and the file when
// it is one of the contest's (a temporary has no name worth showing).
ContestRefused notWritable(const Logger& logger, const platform::RuntimeError& e) {
  std::string why = platform::failureWords(e);
  if (e.place() == logger.logFileName) why = e.place() + ": " + why;
  return ContestRefused(logger.contestName + " CANNOT BE WRITTEN HERE: " + why);
}

}  // namespace

void checkContestWritable(Logger& logger) {
  platform::Files& files = logger.platform.files;
  try {
    platform::files::checkWritable(files, logger.parameterFileName);
    if (platform::files::exists(files, logger.logFileName)) {
      bool created = false;
      files
          .open(platform::files::resolve(files, logger.logFileName), platform::OpenMode::kUpdate,
                created)
          ->close();
    }
  } catch (const platform::RuntimeError& e) {
    throw notWritable(logger, e);
  }
}

bool lockContest(Logger& logger) {
  platform::Files& files = logger.platform.files;
  platform::LockOutcome locked;
  try {
    locked = files.lock(platform::files::resolve(files, logger.logFileName));
  } catch (const platform::RuntimeError& e) {
    throw notWritable(logger, e);
  }
  if (!locked.lock) {
    throw ContestRefused(
        logger.contestName + " IS OPEN IN ANOTHER KALMO" +
        (locked.holderPid > 0 ? " (PID " + std::to_string(locked.holderPid) + ")" : std::string()));
  }
  logger.contestLock = std::move(locked.lock);
  return locked.created;
}

std::string contestNameFromArgument(std::string_view argument) {
  return text::upperCase(argument.substr(0, text::kContestNameLength));
}

int pickArchivedContest(Logger& logger, std::string_view mask, int x1, int y1, int x2,
                        uint8_t titleColour, uint8_t frameColour) {
  constexpr int kNamesPerLine = 5, kMaxRows = 11, kLinesPerPage = 12;
  platform::Screen& screen = logger.platform.screen;
  std::vector<std::string> names = platform::files::listMatching(logger.platform.files, mask, true);
  // A name longer than a contest name is no contest the prompt can open, and
  // it would run over the next name or out of the window's frame.
  std::erase_if(names, [](const std::string& name) {
    return text::withoutExtension(name).size() > text::kContestNameLength;
  });
  const int count = static_cast<int>(names.size());
  const int rows = std::min(count / kNamesPerLine + (count % kNamesPerLine != 0 ? 1 : 0), kMaxRows);

  logger.ui.openWindow(x1, y1, x2, y1 + rows + 2, " ARCHIVED CONTEST FILES ", titleColour,
                       frameColour);
  screen.clrScr();
  int line = 1, position = 0;
  for (const std::string& name : names) {
    if (name.starts_with(".")) continue;
    if (line > kLinesPerPage) {  // a full page: the next name waits for a key
      logger.ui.readKeyCode();
      screen.clrScr();
      line = 1;
    }
    screen.writeAt(14 * position + 3, line, text::withoutExtension(name), 0x0E);
    if (++position == kNamesPerLine) {
      position = 0;
      ++line;
    }
  }
  const uint64_t kiloBytes = logger.platform.files.freeSpace() / 1000;
  screen.writeAt(2, rows + 1, text::rightJustified(static_cast<long>(kiloBytes), 8) + " kB free",
                 static_cast<uint8_t>(frameColour + 2));
  return y1 + rows + 3;
}

std::string askContestName(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  screen.writeLn();
  const int row = pickArchivedContest(logger, "*.PAR", 5, 3, 73, 11, 10);
  std::string name;
  do {
    screen.setWindow(1, 1, platform::Screen::kWidth, platform::Screen::kHeight);
    screen.gotoXY(5, row);
    screen.write("Enter file name (max. 8 char) : ");
    screen.clrEol();
    name = logger.ui.readLine().substr(0, text::kContestNameLength);
  } while (!text::isValidFileName(name));
  logger.ui.closeWindow();
  return name;
}

void drawMainScreen(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  // The byte CD is the double horizontal line of code page 437. The literal is split before CALL
  // and BAND because their first letters are hex digits and would be read as part of the escape.
  constexpr std::string_view kColumnTitles =
      "#\xCD\xCDUTC\xCD\xCD\xCD\xCD"
      "CALL\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "BAND\xCDRS\xCD\xCDRR\xCD\xCDNRR\xCD\xCDMOD\xCD\xCDP\xCD\xCDMULT";
  screen.setWindow(1, 1, platform::Screen::kWidth, platform::Screen::kHeight);
  screen.normVideo();
  screen.clrScr();
  screen.writeAt(63, 1, "TIME -", screen.attr());
  logger.ui.drawDoubleBox(1, 9, 61, 19, 7);
  // Written one character at a time, so that the line pieces keep the frame's colour and only the
  // letters stand out.
  for (size_t i = 0; i < kColumnTitles.size(); ++i) {
    const char c = kColumnTitles[i];
    screen.writeAt(7 + static_cast<int>(i), 9, std::string_view(&c, 1), c == '\xCD' ? 0x07 : 0x0B);
  }
  selectLogWindow(logger);
  screen.clrScr();
}

void onIdle(Logger& logger) {
  showClockIfDue(logger);
  pollStation(logger);
  followRig(logger);
  pollSpots(logger);
  rereadSuperCheckPartial(logger, std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
  showKeyNotice(logger);
}

namespace {

// The new-contest screen of a contest not made yet; false when it is left
// with Esc. Left so or ended by a hang-up, the log the lock made goes again,
// so no file is left (one that cannot go is empty, and the next start shows
// the screen again).
bool makeContest(Logger& logger, bool logMade) {
  const auto forgetContest = [&] {
    try {
      if (logMade)
        logger.platform.files.remove(
            platform::files::resolve(logger.platform.files, logger.logFileName));
    } catch (const platform::RuntimeError&) {
    }
    logger.contestLock.reset();
  };
  bool made = false;
  try {
    made = newContestScreen(logger);
  } catch (...) {
    forgetContest();
    throw;
  }
  if (!made) forgetContest();
  return made;
}

}  // namespace

int runLogger(Logger& logger, std::optional<std::string> contestArgument) {
  platform::Screen& screen = logger.platform.screen;
  // Whole-file saves of a run that was killed may have left their temporaries.
  platform::files::removeStaleTemporaries(logger.platform.files);
  logger.ui.resetWindowStack();
  logger.platform.capsLock.reset();
  logger.scoring.prefixTable = readPrefixList(logger.platform.files);
  const std::string superCheckPartialName = loadSuperCheckPartial(logger);

  logger.log.logCapacity = computeLogCapacity();
  screen.clrScr();
  logger.scoring.clearCounters();
  allocateTables(logger.log);
  logger.keyer.setSpeed(logger.keyer.snapshot().cwSpeed);

  if (contestArgument && text::isValidContestName(*contestArgument)) {
    logger.contestName = contestNameFromArgument(*contestArgument);
  } else {
    logger.contestName = askContestName(logger);
  }
  logger.logFileName = logger.contestName + ".LOG";
  logger.parameterFileName = logger.contestName + ".PAR";
  checkContestWritable(logger);
  // Locked before the new-contest screen, so that two starts of a contest not
  // yet made cannot both fill it in and write its parameters.
  const bool logMade = lockContest(logger);
  if (!platform::files::exists(logger.platform.files, logger.parameterFileName) &&
      !makeContest(logger, logMade))
    return 0;  // left with Esc: no file was written

  drawMainScreen(logger);
  loadContestParameters(logger);
  QsoRecord& entry = logger.log[logger.log.nextFreeIndex];
  entry.rstSent = entry.rstReceived = defaultReport(logger.desk.currentMode);
  const uint64_t cutBytes = recoverLogFile(logger);
  if (platform::files::exists(logger.platform.files, logger.logFileName)) loadLog(logger);
  logger.contestLoaded = true;
  startStation(logger);
  startStationBandMap(logger);
  startSpots(logger);
  watchRig(logger);
  if (platform::files::exists(logger.platform.files, notebookFileName(logger)))
    loadNotebook(logger);
  loadDefaultSetup(logger);

  const std::string portName = setUpKeyingPort(logger);
  showHeaderPanel(logger, portName, "DEFAULT.SET");
  showStatistics(logger, logger.log.loggedCount());
  Keyer::TicksHeld(logger.keyer)->sidetoneOn = true;
  runCommand(logger, "HELP");
  showWorkedBefore(logger, "", "");
  if (const size_t skipped = logger.superCheckPartial.skippedLines(); skipped > 0)
    showStatusLine(logger, kSuperCheckPartialStatusRow,
                   superCheckPartialName + ": " + std::to_string(skipped) +
                       (skipped == 1 ? " bad line" : " bad lines") + " skipped");
  if (cutBytes > 0) showStatusLine(logger, kCutRecordStatusRow, cutRecordText(logger, cutBytes));
  int problemRow = kStartProblemStatusRow;
  for (const std::string& problem : logger.platform.startProblems)
    showStatusLine(logger, problemRow++, problem);

  logger.keyer.startTicks();
  showKeyerPriority(logger);
  checkSystemTime(logger);
  entryCycle(logger);
  return 0;
}

}  // namespace kalmo
