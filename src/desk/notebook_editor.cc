// The notebook's editor (Alt-N): a five-line window over the entries with
// one editor for the call and one for the remarks.
#include "desk/notebook_editor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "desk/keyer_inputs_adapter.h"
#include "desk/logger.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

namespace {

constexpr int kWindowLines = 5;
constexpr int kCallColumn = 2, kCallWidth = 14;
constexpr int kRemarksColumn = 17, kRemarksWidth = 19;
constexpr uint8_t kNotebookColour = 11;
constexpr int kBlue = 1, kGreen = 2;

// Characters the fields take: the blank and "&" to "z" (after upper case).
bool isNotebookCharacter(uint16_t k) {
  return k == ' ' || (k >= '&' && k <= 'z');
}

// One field of an entry on a window line. The text is edited in place; the
// key that ended the edit is returned: Enter, Tab, Ctrl-Enter, Esc, Up or
// Down. A full call takes no more characters; a full remark lets a typed
// character replace the one under the cursor.
template <size_t N>
uint16_t editField(Logger& logger, ShortString<N>& field, int column, int row,
                   bool replaceWhenFull) {
  platform::Screen& screen = logger.platform.screen;
  constexpr int width = static_cast<int>(N);
  std::string text = field.str();
  int pos = 1;
  for (;;) {
    screen.writeAt(column, row, text::fitted(text, width), screen.attr());
    screen.gotoXY(column + pos - 1, row);
    const uint16_t k = logger.ui.readKeyCode();
    const int length = static_cast<int>(text.size());
    switch (k) {
      case ui::key::kEnter:
      case ui::key::kTab:
      case ui::key::kCtrlEnter:
      case ui::key::kEsc:
      case ui::key::kUp:
      case ui::key::kDown:
        return k;
      case ui::key::kLeft:
        if (pos > 1) --pos;
        continue;
      case ui::key::kRight:
        if (pos < width) ++pos;
        continue;
      case ui::key::kDel:
        if (pos <= length) text.erase(static_cast<size_t>(pos - 1), 1);
        break;
      case ui::key::kBackspace:
        if (!text.empty()) text.pop_back();
        pos = static_cast<int>(text.size()) + 1;
        break;
      default:
        if (k > 255 ||
            !isNotebookCharacter(static_cast<uint16_t>(text::upperCaseChar(static_cast<char>(k)))))
          continue;
        if (length == width && !replaceWhenFull) continue;
        if (pos > width) continue;  // at the end of a full remark
        if (pos <= length) {
          text[static_cast<size_t>(pos - 1)] = text::upperCaseChar(static_cast<char>(k));
          ++pos;
        } else {
          text.push_back(text::upperCaseChar(static_cast<char>(k)));
          pos = static_cast<int>(text.size()) + 1;
        }
        break;
    }
    field = text;
  }
}

class NotebookEditor {
 public:
  explicit NotebookEditor(Logger& logger)
      : logger_(logger), screen_(logger.platform.screen), notebook_(logger.notebook) {}

  void run() {
    openHelpBox();
    notebook_.notebookIndex = notebook_.notebookNextFree;
    screen_.setTextBackground(kBlue);
    logger_.ui.openWindow(40, 2, 78, 8, "CALL" + std::string(11, '\xCD') + "REMARKS",
                          kNotebookColour, kNotebookColour);
    screen_.clrScr();
    listUpToCurrent();
    editLoop();
    logger_.ui.closeWindow();
    logger_.ui.closeWindow();
    screen_.setTextBackground(kGreen);
  }

 private:
  void openHelpBox() {
    logger_.ui.openWindow(45, 18, 78, 24, " NOTEBOOK HELP ", kNotebookColour, kNotebookColour);
    screen_.clrScr();
    const std::string_view lines[] = {
        " \x18       -  ONE UP",
        " \x19       -  ONE DOWN",
        " TAB     -  JUMP TO NEXT FIELD",
        " CTR-ENT -  COPY RECORD TO LOG",
        " ESC     -  EXIT",
    };
    int row = 1;
    for (std::string_view line : lines) {
      screen_.gotoXY(1, row++);
      screen_.write(line);
    }
  }

  void drawEntry(int line, int k) {
    const bool inTable = k >= 1 && k <= Notebook::kEntries;
    screen_.writeAt(kCallColumn, line,
                    text::fitted(inTable ? notebook_[k].call.str() : std::string(), kCallWidth),
                    screen_.attr());
    screen_.writeAt(
        kRemarksColumn, line,
        text::fitted(inTable ? notebook_[k].remarks.str() : std::string(), kRemarksWidth),
        screen_.attr());
  }

  // The entries up to the current one, the last five of them written line by
  // line; writing on the fifth line scrolls the window, so the current entry
  // ends on line 4 with line 5 empty.
  void listUpToCurrent() {
    const int index = notebook_.notebookIndex;
    const int first = std::max(1, index - (kWindowLines - 1));
    for (int k = first; k <= index; ++k) {
      const int line = k - first + 1;
      drawEntry(line, k);
      if (line == kWindowLines) screen_.scrollUp();
    }
    notebook_.notebookRow = index < kWindowLines ? index : kWindowLines - 1;
  }

  // Entries from first on lines 1..5.
  void redrawFrom(int first) {
    screen_.clrScr();
    for (int line = 1; line <= kWindowLines; ++line) drawEntry(line, first + line - 1);
  }

  void moveUp() {
    if (notebook_.notebookIndex <= 1) return;
    --notebook_.notebookIndex;
    if (notebook_.notebookRow == 1) {
      redrawFrom(notebook_.notebookIndex);
    } else {
      --notebook_.notebookRow;
    }
  }

  // Down stops at the first free entry.
  void moveDown() {
    if (notebook_.notebookIndex >= notebook_.notebookNextFree) return;
    ++notebook_.notebookIndex;
    if (notebook_.notebookRow == kWindowLines) {
      redrawFrom(notebook_.notebookIndex - (kWindowLines - 1));
    } else {
      ++notebook_.notebookRow;
    }
  }

  // Enter in the remarks: on to the next entry, which is in use from now on.
  // The last entry of the table keeps the cursor.
  void nextLine() {
    if (notebook_.notebookIndex >= Notebook::kEntries) return;
    ++notebook_.notebookIndex;
    notebook_.notebookNextFree = std::max(notebook_.notebookNextFree, notebook_.notebookIndex);
    if (notebook_.notebookRow == kWindowLines) {
      screen_.scrollUp();
      drawEntry(kWindowLines, notebook_.notebookIndex);
    } else {
      ++notebook_.notebookRow;
    }
  }

  // The call goes to the log's entry line, whatever line the log shows.
  void copyCallToLog() {
    LogTable& log = logger_.log;
    const int entryLine = log.nextFreeIndex;
    if (entryLine >= 1 && entryLine < static_cast<int>(log.records.size()))
      setMacroField(logger_.keyer, log[entryLine].call,
                    notebook_[notebook_.notebookIndex].call.str());
  }

  void editLoop() {
    bool onRemarks = false;
    for (;;) {
      NotebookEntry& entry = notebook_[notebook_.notebookIndex];
      const int row = notebook_.notebookRow;
      const uint16_t k = onRemarks ? editField(logger_, entry.remarks, kRemarksColumn, row, true)
                                   : editField(logger_, entry.call, kCallColumn, row, false);
      switch (k) {
        case ui::key::kEsc:
          return;
        case ui::key::kCtrlEnter:
          copyCallToLog();
          return;
        case ui::key::kUp:
          moveUp();
          break;
        case ui::key::kDown:
          moveDown();
          break;
        case ui::key::kTab:
          onRemarks = !onRemarks;
          break;
        case ui::key::kEnter:
          if (onRemarks) nextLine();
          onRemarks = !onRemarks;
          break;
      }
    }
  }

  Logger& logger_;
  platform::Screen& screen_;
  Notebook& notebook_;
};

}  // namespace

void editNotebook(Logger& logger) {
  NotebookEditor(logger).run();
}

}  // namespace kalmo
