/*
 * Drives the entry of a QSO as a small state machine: a step runs the editor of one field, then
 * turns the way the editor ended into the next step, until the commit step stores the line and
 * moves down. The same steps serve the entry line, where currentIndex equals nextFreeIndex, and
 * logged lines being corrected; most differences between the two hang on that test. Flags in
 * DeskState carry what happened in one field to later steps, and commit clears them for the next
 * line. The band, mode and wipe keys are called from inside an editor, which then ends so that the
 * line is drawn afresh.
 */
#include "desk/entry_cycle.h"

#include <algorithm>
#include <string>

#include "desk/clock.h"
#include "desk/commands.h"
#include "desk/frequency_file.h"
#include "desk/keyer_inputs_adapter.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "desk/multi_one.h"
#include "desk/navigation.h"
#include "desk/partial_matches.h"
#include "desk/rig_follower.h"
#include "desk/scoring.h"
#include "desk/session_windows.h"
#include "desk/station_sync.h"
#include "desk/statistics.h"
#include "platform/keyboard.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

// Only warns: the caller goes on with the call as typed. The tone lasts as long as the delay, and
// the function returns after that half second.
void warnCallWithoutDigit(Logger& logger, std::string_view call) {
  if (std::any_of(call.begin(), call.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
  showMessageLine(logger, 20, 45, 23, " call require a digit...", kMessageAttr);
  logger.platform.speaker.toneOn(300);
  logger.platform.clock.delayMs(500);
  logger.platform.speaker.toneOff();
}

namespace {

namespace scan = platform::scan;

// The field the cycle edits next.
enum class Step { kCall, kRs, kRr, kNrr, kCommit };

// The entry line is the first free record, one past the last logged QSO; on a smaller index the
// cursor stands on a logged line.
bool onEntryLine(const Logger& logger) {
  return logger.log.currentIndex == logger.log.nextFreeIndex;
}
// The reference belongs to the index of this moment. An editor can move currentIndex, so the steps
// fetch the record again after an editor returns.
QsoRecord& currentRecord(Logger& logger) {
  return logger.log[logger.log.currentIndex];
}

// Writes text at a column of the line under the cursor, with the cursor.
void writeOnLine(Logger& logger, int column, std::string_view text) {
  // logRow counts lines of the log window, so that window must be the current one.
  platform::Screen& screen = logger.platform.screen;
  screen.gotoXY(column, logger.desk.logRow);
  screen.write(text);
}

// The band of the line under the cursor: the current band on the entry line,
// the record's own on a logged line (none when its text is of no band).
std::optional<Band> lineBand(Logger& logger) {
  if (onEntryLine(logger)) return logger.desk.currentBand;
  return bandFromText(currentRecord(logger).band.str());
}

// The entry line takes the current band and mode.
void setEntryBandAndMode(Logger& logger) {
  QsoRecord& r = currentRecord(logger);
  r.band = bandText(logger.desk.currentBand);
  r.mode = modeText(logger.desk.currentMode);
}

void showMultMark(Logger& logger, bool isNew) {
  platform::Screen& screen = logger.platform.screen;
  // The attribute is saved because the blinking colour would otherwise stay on for the fields
  // written next. A call that is no new multiplier blanks the three columns, removing an earlier
  // mark.
  uint8_t attr = screen.attr();
  if (isNew) screen.setTextColor(kBlinkWhite);
  writeOnLine(logger, log_column::kMult, isNew ? logger.scoring.currentMult : "   ");
  screen.setAttr(attr);
}

// The checks of a call left with Enter, Tab or Space. False when the text
// was a command: the entry line's call is emptied, and a logged line gets
// back lineCall, the call it had when its CALL field was entered, before the
// command runs, so that what the command writes (the quit's log, the
// outputs) has the QSO as it was.
bool checkCall(Logger& logger, const std::string& lineCall) {
  QsoRecord& r = currentRecord(logger);
  DeskState& desk = logger.desk;
  std::string call = r.call.str();
  if (call.find("ZEBRO") != std::string::npos) showGreeting(logger);
  const bool command = isCommand(call);
  if (command) {
    setMacroField(logger.keyer, r.call, onEntryLine(logger) ? "" : lineCall);
    runCommand(logger, call);
  }
  writeOnLine(logger, log_column::kMode, r.mode.str());
  writeOnLine(logger, log_column::kBand, r.band.str());
  if (command) return false;
  warnCallWithoutDigit(logger, call);
  if (onEntryLine(logger)) setEntryBandAndMode(logger);
  // Points are first worked out from the call and the line's band; the dupe check below then sets
  // them to 0. The band must be in the record before this, as the dupe check reads it from there.
  r.points = static_cast<uint8_t>(classifyCall(logger, call, lineBand(logger), true));
  markNeededBands(logger.scoring, logger.scoring.currentMult);
  desk.isDupe = showWorkedBefore(logger, call, r.band.str());
  if (desk.isDupe) r.points = 0;
  const bool newMult = isNewMult(logger.scoring, currentRecord(logger), false);
  showMultMark(logger, newMult);
  if (onEntryLine(logger)) warnNotNewMultiplier(logger, newMult);
  writeOnLine(logger, log_column::kPoints, std::to_string(r.points));
  return true;
}

void quit(Logger& logger) {
  confirmQuit(logger);
}

Step callStep(Logger& logger) {
  DeskState& desk = logger.desk;
  // This runs on each entry to the CALL step, so reports typed on the entry line go back to the
  // default of the current mode when the operator returns to CALL. A logged line keeps its own.
  if (onEntryLine(logger)) {
    QsoRecord& r = currentRecord(logger);
    setEntryBandAndMode(logger);
    setMacroField(logger.keyer, r.rstSent, defaultReport(desk.currentMode));
    r.rstReceived = defaultReport(desk.currentMode);
  }
  const QsoRecord& shown = currentRecord(logger);
  writeOnLine(logger, log_column::kNumber, text::rightJustified(shown.qsoNumber.str(), 4) + " ");
  writeOnLine(logger, log_column::kTime, shown.qsoTime.str() + " ");
  writeOnLine(logger, log_column::kBand, shown.band.str() + " ");
  writeOnLine(logger, log_column::kMode, shown.mode.str() + " ");
  writeOnLine(logger, log_column::kRs, shown.rstSent.str() + " ");
  writeOnLine(logger, log_column::kRr, shown.rstReceived.str() + " ");

  const std::string lineCall = shown.call.str();
  FieldExit exit =
      editCallField(logger, log_column::kCall, desk.logRow, 14, currentRecord(logger).call);
  // Fetched anew because the editor may have moved to another line.
  QsoRecord& r = currentRecord(logger);
  // An empty call cannot leave the CALL field, except to ask for the quit.
  if (exit != FieldExit::kQuit && r.call.empty()) return Step::kCall;
  writeOnLine(logger, log_column::kCall, r.call.str());
  switch (exit) {
    case FieldExit::kAccept:
    case FieldExit::kBack:
    case FieldExit::kJump:
      if (r.call.str().find(kWildcard) != std::string::npos) {
        // A pattern is what the partial lists search for, not a call to log.
        showStatusLine(logger, kStatusRow, "CALL: ? STANDS FOR ONE CHARACTER - NOT LOGGED");
        return Step::kCall;
      }
      if (!checkCall(logger, lineCall)) return Step::kCall;
      // Enter goes on to RS, Tab skips to RR and Space skips both reports to NRR.
      return exit == FieldExit::kAccept ? Step::kRs
             : exit == FieldExit::kBack ? Step::kRr
                                        : Step::kNrr;
    case FieldExit::kPartialCheck:
      listPartialMatches(logger, r.call.str());
      return Step::kCall;
    case FieldExit::kQuit:
      quit(logger);
      return Step::kCall;
    default:
      return Step::kCall;
  }
}

Step rsStep(Logger& logger) {
  QsoRecord& r = currentRecord(logger);
  FieldExit exit = editReportField(logger, log_column::kRs, logger.desk.logRow, 3, r.rstSent);
  writeOnLine(logger, log_column::kRs, currentRecord(logger).rstSent.str() + " ");
  switch (exit) {
    case FieldExit::kAccept:
    case FieldExit::kJump:
      return Step::kRr;
    case FieldExit::kBack:
    case FieldExit::kWiped:
      return Step::kCall;
    case FieldExit::kQuit:
      quit(logger);
      return Step::kRs;
    default:
      return Step::kRs;
  }
}

Step rrStep(Logger& logger) {
  QsoRecord& r = currentRecord(logger);
  FieldExit exit = editReportField(logger, log_column::kRr, logger.desk.logRow, 3, r.rstReceived);
  writeOnLine(logger, log_column::kRr, currentRecord(logger).rstReceived.str() + " ");
  switch (exit) {
    case FieldExit::kAccept:
    case FieldExit::kJump:
    // A message key in RR moves on to NRR, whereas in RS the same exit stays in the field.
    case FieldExit::kSent:
      return Step::kNrr;
    case FieldExit::kBack:
      return Step::kRs;
    case FieldExit::kWiped:
      return Step::kCall;
    case FieldExit::kQuit:
      quit(logger);
      return Step::kRr;
    default:
      return Step::kRr;
  }
}

Step nrrStep(Logger& logger) {
  QsoRecord& r = currentRecord(logger);
  FieldExit exit =
      editNumberField(logger, log_column::kNrr, logger.desk.logRow, 4, r.numberReceived);
  QsoRecord& line = currentRecord(logger);
  std::string number = line.numberReceived.str();
  // A short number is padded to three digits, so "7" becomes "007"; an empty one stays empty and
  // "1234" is left alone.
  if (!number.empty() && number.size() < 3) {
    number = text::zeroPadded(number, 3);
    line.numberReceived = number;
  }
  writeOnLine(logger, log_column::kNrr, number);
  switch (exit) {
    case FieldExit::kAccept:
      return Step::kCommit;
    case FieldExit::kBack:
      return Step::kRr;
    case FieldExit::kJump:
    case FieldExit::kWiped:
      return Step::kCall;
    case FieldExit::kQuit:
      quit(logger);
      return Step::kNrr;
    default:
      return Step::kNrr;
  }
}

// After '+' on CW: the F3 message follows; when the call was corrected after
// it was sent, the corrected call goes out first instead of what was queued.
void sendAfterPlus(Logger& logger) {
  const std::string call = currentRecord(logger).call.str();
  const std::string& f3 = logger.params.cwMessages[3];
  Keyer::TicksHeld held(logger.keyer);  // the test and the change are one step
  // Letters typed after Ins also set callCorrected, so the flag alone does not prove a wrong call
  // went out. If "Q1AB" was sent and the call is now "Q1ABC", the buffer is replaced by "Q1ABC"
  // plus F3; if the sent text already starts with "Q1ABC", F3 is just appended.
  if (logger.desk.callCorrected && !held->sentText.starts_with(call))
    logger.keyer.replaceSendBufferHeld(call + f3);
  else
    logger.keyer.appendToSendBufferHeld(f3);
}

Step commit(Logger& logger) {
  LogTable& log = logger.log;
  DeskState& desk = logger.desk;
  ScoringState& scoring = logger.scoring;
  platform::Screen& screen = logger.platform.screen;
  const bool entryLine = onEntryLine(logger);
  // Checked before anything is written, so a full log leaves the totals and the record untouched
  // and the cursor in NRR. Logged lines can still be corrected.
  if (entryLine && log.full()) {
    showStatusLine(logger, kStatusRow,
                   "Log full (" + std::to_string(log.logCapacity) + " QSO) - not logged");
    return Step::kNrr;
  }
  QsoRecord& r = currentRecord(logger);
  desk.qsoNumberText = text::rightJustified(log.currentIndex, 4);
  // The number is the record's index, so committing a wiped line replaces its wipe marker with the
  // number again.
  setMacroField(logger.keyer, r.qsoNumber, desk.qsoNumberText);
  // Time, date, band and frequency are stamped on the first commit only; correcting a logged QSO
  // keeps the moment it was worked.
  if (entryLine) {
    r.qsoTime = qsoTimeNow(logger);
    r.qsoDate = qsoDateNow(logger);
    r.band = bandText(desk.currentBand);
    setQsoFrequency(logger, log.currentIndex, radioFrequencyFor(logger, r));
    scoring.pointsByBand[bandNumber(desk.currentBand)] += r.points;
    writeOnLine(logger, log_column::kTime, r.qsoTime.str());
  }
  writeOnLine(logger, log_column::kMode, r.mode.str());
  screen.gotoXY(log_column::kMult, desk.logRow);
  if (entryLine) {
    scoring.qsoCountByBand[bandNumber(desk.currentBand)] += 1;
    if (isNewMult(scoring, r, true)) screen.write(scoring.currentMult);
  } else {
    rescoreLog(logger, log.currentIndex);
  }
  screen.writeLn();
  storeQso(logger, log.currentIndex);
  if (!entryLine) storeRescoring(logger, 0);
  // nextFreeIndex has not moved yet, so on the entry line it is the QSO just stored; otherwise the
  // last QSO is one below it.
  showStatistics(logger, entryLine ? log.nextFreeIndex : log.nextFreeIndex - 1);
  // Must come before the index moves and the flags are cleared, since it reads the current call
  // and callCorrected.
  if (desk.plusPressed && desk.currentMode == Mode::kCw) sendAfterPlus(logger);

  setCurrentIndex(logger, log.currentIndex + 1);
  log.nextFreeIndex = std::max(log.nextFreeIndex, log.currentIndex);
  desk.logRow = std::min(desk.logRow + 1, kLogWindowLines);
  desk.qsoNumberText = text::rightJustified(log.currentIndex, 4);
  desk.callSent = desk.callCorrected = desk.isDupe = desk.plusPressed = false;
  return Step::kCall;
}

}  // namespace

// The quit flag is tested between steps. A field left with the quit key names itself as the next
// step, so a declined quit returns to the same field and a confirmed one ends the loop.
void entryCycle(Logger& logger) {
  Step step = Step::kCall;
  logger.desk.quitConfirmed = false;
  setInsertModeCursor(logger);
  while (!logger.desk.quitConfirmed) {
    switch (step) {
      case Step::kCall:
        step = callStep(logger);
        break;
      case Step::kRs:
        step = rsStep(logger);
        break;
      case Step::kRr:
        step = rrStep(logger);
        break;
      case Step::kNrr:
        step = nrrStep(logger);
        break;
      case Step::kCommit:
        step = commit(logger);
        break;
    }
  }
}

void changeBand(Logger& logger, uint8_t scanCode) {
  const bool up = scanCode == scan::kAltF1;
  auto step = [&](Band band) { return up ? nextBand(band) : previousBand(band); };
  if (onEntryLine(logger)) {
    // Gets the band being left, so it must run before currentBand changes; the rig is retuned
    // after the change.
    warnEarlyBandChange(logger, logger.desk.currentBand);
    logger.desk.currentBand = step(logger.desk.currentBand);
    showStatistics(logger, logger.log.nextFreeIndex - 1);
    retuneRig(logger);
    return;
  }
  // A logged line changes just its own record, leaving the current band and the rig alone.
  // Rescoring and storing come when the line is committed.
  QsoRecord& r = currentRecord(logger);
  // A record of no band steps onto the first band, or the last one down.
  const std::optional<Band> band = bandFromText(r.band.str());
  r.band = bandText(band ? step(*band) : up ? kAllBands.front() : kAllBands.back());
  // It was not worked on the new band.
  setQsoFrequency(logger, logger.log.currentIndex, {});
}

void changeMode(Logger& logger, uint8_t scanCode) {
  const Mode mode = scanCode == scan::kAltF1 + 2 ? Mode::kSsb : Mode::kCw;
  // The entry line's mode text and reports are not touched here, because callStep writes them from
  // currentMode when the editor restarts.
  if (onEntryLine(logger)) {
    {
      // The ticks read the mode: on CW they key the PTT line with the key.
      Keyer::TicksHeld held(logger.keyer);
      logger.desk.currentMode = mode;
    }
    retuneRig(logger);
    return;
  }
  QsoRecord& r = currentRecord(logger);
  r.mode = modeText(mode);
  setMacroField(logger.keyer, r.rstSent, defaultReport(mode));
  r.rstReceived = defaultReport(mode);
}

// Draws on the cursor's row, so index must be the record under the cursor.
void wipeQso(Logger& logger, int index) {
  LogTable& log = logger.log;
  QsoRecord& r = log[index];
  platform::Screen& screen = logger.platform.screen;
  const int row = logger.desk.logRow;
  Keyer::TicksHeld(logger.keyer)->typedAhead.clear();
  r.points = 0;
  screen.writeAt(log_column::kPoints, row, "0", screen.attr());
  // The CALL column is not blanked here: the wiped exit leads back to callStep, whose editor draws
  // the empty call as spaces.
  if (index == log.nextFreeIndex) {
    r.qsoDate = "";
    r.qsoTime = "";
    setMacroField(logger.keyer, r.call, "");
    r.numberReceived = "";
    r.newMultiplier = "";
    screen.fillAt(log_column::kNrr, row, log_column::kNrrWidth, ' ', screen.attr());
    return;
  }
  setMacroField(logger.keyer, r.qsoNumber, kWipeMarker);
  screen.writeAt(log_column::kNumber, row, kWipeMarker, screen.attr());
  // A wiped QSO gives up its multiplier before the log is rescored; storing, publishing and the
  // statistics follow, so that they come after the new scores.
  if (!r.newMultiplier.empty()) moveMultiplier(logger, index, r.newMultiplier.str(), r.band.str());
  rescoreLog(logger, index);
  storeRescoring(logger, index);
  publishQso(logger, index);
  showStatistics(logger, log.nextFreeIndex - 1);
}

}  // namespace kalmo
