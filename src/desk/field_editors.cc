/*
 * Runs one key loop for the CALL, report and number fields: it reads a key, changes a working copy
 * of the text, writes that copy through to the record, and returns an exit code when the key ends
 * the field. The field kind decides which characters and keys are taken and which exit codes
 * really end the loop. Cursor, insert mode and the flags about the sent call live in DeskState,
 * where the entry cycle and the message keys see them. Record text and typed-ahead letters are
 * changed with the keyer ticks held, because the tick thread reads the record fields for its
 * macros.
 */
#include "desk/field_editors.h"

#include <algorithm>
#include <string>

#include "contest/super_check_partial.h"
#include "desk/band_map_window.h"
#include "desk/clock.h"
#include "desk/commands.h"
#include "desk/cw_message_keys.h"
#include "desk/entry_cycle.h"
#include "desk/keyboard_cw.h"
#include "desk/logger.h"
#include "desk/navigation.h"
#include "desk/notebook_editor.h"
#include "desk/notebook_file.h"
#include "desk/partial_matches.h"
#include "desk/scoring.h"
#include "desk/setup_files.h"
#include "desk/spot_sending.h"
#include "desk/voice_keys.h"
#include "keyer/adjust_keys.h"
#include "outputs/output_text.h"
#include "platform/keyboard.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

namespace {

namespace scan = platform::scan;

enum class FieldKind { kCall, kReport, kNumber };

// Control keys arrive as the letter's place in the alphabet: D is the 4th letter, S the 19th.
constexpr uint8_t kCtrlD = 4, kCtrlL = 12, kCtrlN = 14, kCtrlS = 19;

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
bool isCallCharacter(int c) {
  return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '/';
}

// Whether the editor of a kind ends on an exit code.
bool endsEditor(FieldKind kind, FieldExit exit) {
  // A sent message ends a report field, so that RR can move on to NRR, while CALL and NRR stay
  // open for more typing. The default ends the editor for the remaining codes, so a new exit code
  // does so unless it is listed here.
  switch (exit) {
    case FieldExit::kNone:
      return false;
    case FieldExit::kSent:
      return kind == FieldKind::kReport;
    case FieldExit::kPartialCheck:
    case FieldExit::kPaged:
      return kind == FieldKind::kCall;
    default:
      return true;
  }
}

// One run of a field editor over the text of a record field. The field is
// updated at every change, so that the keyer's macros send what is typed.
template <size_t N>
class FieldEditor {
 public:
  // Copies the text but keeps a reference to the record's field. Both belong to the line under the
  // cursor at this moment, so a key that moves to another line must end the editor; otherwise the
  // next change would write the old text into the old record.
  FieldEditor(Logger& logger, FieldKind kind, int column, int row, int width, ShortString<N>& field)
      : logger_(logger),
        screen_(logger.platform.screen),
        desk_(logger.desk),
        kind_(kind),
        column_(column),
        row_(row),
        width_(width),
        field_(field),
        text_(field.str()) {}

  FieldExit run() {
    desk_.fieldCursor = 1;
    draw();
    placeCursor();
    for (;;) {
      // Cleared for each key, so the partial list is redrawn only after a change of the call, not
      // after cursor keys. It needs at least two characters.
      callChanged_ = false;
      FieldExit exit = handleKey(logger_.ui.readKeyCode());
      if (endsEditor(kind_, exit)) return exit;
      if (callChanged_ && hasPartialMatchSource() && text_.size() >= 2)
        showPartialMatches(logger_, text_);
      placeCursor();
    }
  }

 private:
  bool isCall() const { return kind_ == FieldKind::kCall; }
  // A logged QSO or a call of the super check partial file to match.
  bool hasPartialMatchSource() const {
    return logger_.log.nextFreeIndex > 1 || !logger_.superCheckPartial.empty();
  }
  bool onEntryLine() const { return logger_.log.currentIndex == logger_.log.nextFreeIndex; }

  void draw() {
    std::string shown = text_;
    // CALL is padded to its width to wipe leftovers. The other fields are padded only when empty,
    // so backspace and del blank the freed columns themselves.
    if (isCall() || text_.empty()) shown.resize(std::max<size_t>(width_, text_.size()), ' ');
    screen_.writeAt(column_, row_, shown, screen_.attr());
  }
  void placeCursor() { screen_.gotoXY(column_ + desk_.fieldCursor - 1, row_); }
  // The keyer's macros read the record's fields on the tick thread.
  void store() {
    Keyer::TicksHeld held(logger_.keyer);
    field_ = text_;
  }

  FieldExit handleKey(uint16_t code) {
    // Keys without a character carry their scan code in the high byte, so codes from 256 up go by
    // that byte.
    if (code >= 256) return handleExtendedKey(static_cast<uint8_t>(code >> 8));
    char c = text::upperCaseChar(static_cast<char>(code));
    switch (code) {
      case ui::key::kEnter:
        return FieldExit::kAccept;
      case ui::key::kTab:
        return FieldExit::kBack;
      case ' ':
        return FieldExit::kJump;
      case ui::key::kEsc:
        escape();
        return FieldExit::kNone;
      case ui::key::kBackspace:
        backspace();
        return FieldExit::kNone;
      case '+':
        // Plus works as Enter for a number that has text, and leaves a flag that makes commit send
        // F3 on CW. Elsewhere it is ignored.
        if (kind_ != FieldKind::kNumber || text_.empty()) return FieldExit::kNone;
        desk_.plusPressed = true;
        return FieldExit::kAccept;
    }
    if (isCall()) {
      // '?' stands for any one character in the partial lists; only the
      // entry line takes it, where it is never logged.
      if (isCallCharacter(c) || (c == kWildcard && onEntryLine()))
        type(c);
      else
        handleCallControlKey(static_cast<uint8_t>(code));
    } else if (isDigit(c)) {
      type(c);
    }
    return FieldExit::kNone;
  }

  // Ctrl-D, Ctrl-S, Ctrl-L and Ctrl-N of the CALL field: the setups and the
  // notebook file.
  void handleCallControlKey(uint8_t code) {
    switch (code) {
      case kCtrlD:
        saveDefaultSetup(logger_);
        break;
      case kCtrlS:
        saveOperatorSetup(logger_);
        break;
      case kCtrlL:
        loadOperatorSetup(logger_);
        break;
      case kCtrlN:
        saveNotebook(logger_);
        break;
    }
  }

  FieldExit handleExtendedKey(uint8_t s) {
    LogTable& log = logger_.log;
    if (s >= scan::kF1 && s <= scan::kF10) {
      queueMessage(logger_, platform::extendedKey(s));
      return FieldExit::kSent;
    }
    if (adjustedSetting(s) != KeyerSetting::kNone) {
      adjustKeyer(logger_, s, true);
      // The report and number fields end here, and their steps answer this code by running the
      // same field again.
      return isCall() ? FieldExit::kNone : FieldExit::kKeyerChanged;
    }
    switch (s) {
      case scan::kUp:
        // The guards keep the index between 1 and the entry line. The editor ends even when no
        // move was possible, which puts the cursor back at the start of the field.
        if (log.currentIndex > 1) lineUp(logger_);
        return FieldExit::kMoved;
      case scan::kDown:
        if (log.currentIndex < log.nextFreeIndex) lineDown(logger_);
        return FieldExit::kMoved;
      case scan::kPgUp:
        if (log.currentIndex > 1) pageUp(logger_);
        // The paged code ends only the CALL editor, so the other fields need the moved code to get
        // away from the old record.
        return isCall() ? FieldExit::kPaged : FieldExit::kMoved;
      case scan::kPgDn:
        if (log.currentIndex < log.nextFreeIndex) pageDown(logger_);
        return isCall() ? FieldExit::kPaged : FieldExit::kMoved;
      case scan::kCtrlHome:
        if (log.currentIndex > 1) scrollToStart(logger_);
        return FieldExit::kMoved;
      case scan::kCtrlEnd:
        if (log.currentIndex < log.nextFreeIndex) scrollToEnd(logger_);
        return FieldExit::kMoved;
      case scan::kIns:
        // The dupe check must come first: queueMessage picks message 9 or 10 from isDupe. In the
        // other fields the result of the check made on leaving CALL is used.
        if (isCall())
          desk_.isDupe = showWorkedBefore(logger_, text_, log[log.currentIndex].band.str());
        queueMessage(logger_, platform::extendedKey(scan::kIns));
        return FieldExit::kSent;
      case scan::kAltF1 + 7:  // Alt-F8
      case scan::kF11:
        // A logged QSO can be wiped from its CALL field only; the entry line can be emptied from
        // any field.
        if (!isCall() && !onEntryLine()) return FieldExit::kNone;
        wipeQso(logger_, log.currentIndex);
        return FieldExit::kWiped;
      case scan::kAltK:
        keyboardCw(logger_);
        return FieldExit::kKeyerChanged;
      case scan::kAltV:
        voiceRecordKey(logger_);
        return FieldExit::kNone;
      case scan::kAltX:
        return FieldExit::kQuit;
      case scan::kAltI:
        desk_.insertMode = !desk_.insertMode;
        setInsertModeCursor(logger_);
        return FieldExit::kNone;
      case scan::kHome:
        desk_.fieldCursor = 1;
        return FieldExit::kMoved;
      case scan::kEnd:
        end();
        return FieldExit::kNone;
      case scan::kLeft:
        desk_.fieldCursor = std::max(1, desk_.fieldCursor - 1);
        return FieldExit::kNone;
      case scan::kRight:
        desk_.fieldCursor = std::min(rightLimit(), desk_.fieldCursor + 1);
        return FieldExit::kNone;
      case scan::kDel:
        del();
        return FieldExit::kNone;
    }
    return isCall() ? handleCallExtendedKey(s) : FieldExit::kNone;
  }

  // The keys that only the CALL field takes.
  FieldExit handleCallExtendedKey(uint8_t s) {
    LogTable& log = logger_.log;
    if (s >= scan::kShiftF1 && s <= scan::kShiftF10) {
      editMessage(logger_, s - scan::kShiftF1 + 1);
      return FieldExit::kMoved;
    }
    switch (s) {
      case scan::kAltB:
        jumpToStart(logger_);
        return FieldExit::kMoved;
      case scan::kAltE:
        jumpToEnd(logger_);
        return FieldExit::kMoved;
      case scan::kAlt1:
        jumpToQso(logger_);
        return FieldExit::kMoved;
      case scan::kAltS:
        searchLog(logger_);
        return FieldExit::kMoved;
      case scan::kAltP:
        return FieldExit::kPartialCheck;
      case scan::kAltF1:
      case scan::kAltF1 + 1:
        // Band and mode keys end the editor so that callStep writes the changed band, mode and
        // reports on the line.
        changeBand(logger_, s);
        return FieldExit::kPaged;
      case scan::kAltF1 + 2:
      case scan::kAltF1 + 3:
        changeMode(logger_, s);
        return FieldExit::kPaged;
      case scan::kAltH:
        showHelp(logger_);
        selectLogWindow(logger_);
        return FieldExit::kBack;
      case scan::kAltF:
        // The entry line has no date and time to edit, as commit stamps them.
        if (log.currentIndex >= log.nextFreeIndex) return FieldExit::kNone;
        editQsoDateTime(logger_, log.currentIndex);
        return FieldExit::kMoved;
      case scan::kAltT:
        checkSystemTime(logger_);
        return FieldExit::kMoved;
      case scan::kAltN:
        editNotebook(logger_);
        return FieldExit::kMoved;
      case scan::kAltM:
        runScreenSaver();
        return FieldExit::kNone;
      case scan::kAltG:
        showBandMapWindow(logger_);
        return FieldExit::kMoved;
      case scan::kAltD:
        if (!onEntryLine()) return FieldExit::kNone;
        sendSpot(logger_, text_);
        return FieldExit::kMoved;
      case scan::kCtrlDown:
      case scan::kCtrlUp:
        if (onEntryLine()) takeSpot(s == scan::kCtrlDown);
        return FieldExit::kNone;
    }
    return FieldExit::kNone;
  }

  // The call of the next spot into the field, the radio tuned to it.
  void takeSpot(bool higher) {
    std::optional<std::string> call = goToNextSpot(logger_, higher);
    if (!call) return;
    // Cut to what both the column and the record can hold. The editor stays open with the cursor
    // behind the call, and the changed flag makes the loop refresh the partial list.
    text_ = call->substr(0, std::min<size_t>(width_, N));
    store();
    draw();
    desk_.fieldCursor = static_cast<int>(text_.size()) + 1;
    callChanged_ = true;
  }

  // In CALL the cursor stops one past the text; in the other fields it may go up to the field
  // width, even beyond the text.
  int rightLimit() const { return isCall() ? static_cast<int>(text_.size()) + 1 : width_; }

  void type(char c) {
    // CALL is full by its length, the other fields by the cursor: after the third digit of a
    // report the cursor is at 4 and a fourth digit is refused until it moves back.
    bool room = isCall() ? static_cast<int>(text_.size()) < width_ : desk_.fieldCursor <= width_;
    if (!room) return;
    size_t at = std::min<size_t>(desk_.fieldCursor - 1, text_.size());
    // With "599" and the cursor at 2, typing 7 in overwrite mode gives "579". In insert mode it
    // gives "5799", which the cut to the field's capacity turns into "579" as well.
    if (!desk_.insertMode && at < text_.size()) text_.erase(at, 1);
    text_.insert(at, 1, c);
    if (text_.size() > N) text_.resize(N);
    store();
    draw();
    desk_.fieldCursor += 1;
    if (!isCall()) return;
    callChanged_ = true;
    // Set for typed-ahead letters too, which is why sendAfterPlus compares the call with the text
    // really sent.
    if (desk_.callSent) desk_.callCorrected = true;
    if (desk_.captureTypedAhead) {
      Keyer::TicksHeld keyer(logger_.keyer);
      // When the queue is full the letter still goes into the field but is not queued.
      if (keyer->typedAhead.size() < kTypedAheadMax) keyer->typedAhead += c;
    }
  }

  void backspace() {
    // Takes the last character wherever the cursor stands, then puts the cursor behind the text.
    if (!text_.empty()) text_.pop_back();
    store();
    screen_.fillAt(column_, row_, width_, ' ', screen_.attr());
    screen_.writeAt(column_, row_, text_, screen_.attr());
    desk_.fieldCursor = static_cast<int>(text_.size()) + 1;
    if (!isCall()) return;
    callChanged_ = true;
    if (desk_.callSent) desk_.callCorrected = true;
    // Letters typed after a deletion are no longer queued for sending, and the last one still
    // waiting is taken back with the character.
    desk_.captureTypedAhead = false;
    Keyer::TicksHeld keyer(logger_.keyer);
    if (!keyer->typedAhead.empty()) keyer->typedAhead.pop_back();
  }

  void del() {
    size_t at = desk_.fieldCursor - 1;
    // Past the end of the text nothing is erased. The added space below blanks the column freed by
    // the shift to the left.
    if (at < text_.size()) text_.erase(at, 1);
    store();
    screen_.writeAt(column_, row_, text_ + " ", screen_.attr());
    if (!isCall()) return;
    callChanged_ = true;
    desk_.captureTypedAhead = false;
    // The deleted letter may be from the middle of the call, so the whole queue is dropped, not
    // just its last letter.
    Keyer::TicksHeld(logger_.keyer)->typedAhead.clear();
  }

  void end() {
    int length = static_cast<int>(text_.size());
    // In a report the cursor lands on the last digit, so "599" gives 3; in the other fields it
    // goes one past the text. An empty field gives 1 either way.
    desk_.fieldCursor = kind_ == FieldKind::kReport ? std::max(1, length) : length + 1;
  }

  void escape() {
    // Stops the sending but leaves the field's text as it is. The waiting letters are dropped
    // first, and the ticks are released again at the end of that statement, before the abort.
    if (isCall()) {
      Keyer::TicksHeld(logger_.keyer)->typedAhead.clear();
      desk_.captureTypedAhead = false;
    }
    logger_.keyer.abortSending();
  }

  // Alt-M: the version line falls down a dark screen until a key is pressed;
  // that key stays for the editor. Operating time does not count meanwhile.
  void runScreenSaver() {
    desk_.countOperatingTime = false;
    logger_.ui.showScreenSaver("TARVO ver " + std::string(kVersionText) + "  op." +
                               logger_.params.stationCall);
    desk_.countOperatingTime = true;
    selectLogWindow(logger_);
  }

  Logger& logger_;
  platform::Screen& screen_;
  DeskState& desk_;
  FieldKind kind_;
  int column_, row_, width_;
  ShortString<N>& field_;
  std::string text_;
  bool callChanged_ = false;
};

}  // namespace

// The template argument is the capacity of the record field. The entry cycle passes the same
// figure as the width: 14 here, 3 for reports and 4 for the number. The editor object lives for
// this one run.
FieldExit editCallField(Logger& logger, int column, int row, int width, ShortString<14>& call) {
  return FieldEditor<14>(logger, FieldKind::kCall, column, row, width, call).run();
}

FieldExit editReportField(Logger& logger, int column, int row, int width, ShortString<3>& text) {
  return FieldEditor<3>(logger, FieldKind::kReport, column, row, width, text).run();
}

FieldExit editNumberField(Logger& logger, int column, int row, int width, ShortString<4>& text) {
  return FieldEditor<4>(logger, FieldKind::kNumber, column, row, width, text).run();
}

}  // namespace kalmo
