/*
 * Provides the sender's data for the labels, read from a .USR file or typed in. listFiles fills
 * the list of names and has to run before chooseOperatorFile, which offers that list together with
 * NEW FILE... and then calls readOperatorFile or enterUserData; both leave the result in lp.user.
 * The file holds four lines in the order call, rig, antenna, name: operatorFileText writes them
 * and operatorDataOf reads them back, so the two must keep the same order.
 */
#include "labels/operator_file.h"

#include <algorithm>

#include "platform/files.h"
#include "text/file_names.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr int kFieldLength = 16;
constexpr int kNameLength = 8;
constexpr size_t kMaxBaseNameLength = 8;
// The OPERATOR FILE window runs from row 2 to row (names + 4); the screen
// ends at row 25, so at most 21 names are offered beside NEW FILE...
constexpr int kMaxOperatorMenuNames = 25 - 4;

// The callers' count is at most 22, which ends at V and so stays within the alphabet.
std::string menuLetters(int count) {
  std::string letters;
  for (int i = 0; i < count; ++i) letters.push_back(static_cast<char>('A' + i));
  return letters;
}

std::string fieldOf(const std::vector<std::string>& lines, size_t i, size_t length) {
  // A file with too few lines gives empty fields, and a line longer than the field is cut.
  return i < lines.size() ? lines[i].substr(0, length) : std::string();
}

// Asks for the operator file's name until it is one the current directory
// can hold: cut to eight characters and at the first dot, upper-cased.
std::string askOperatorFileName(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  int row = s.whereY();
  for (;;) {
    s.gotoXY(1, row);
    s.clrEol();
    s.write("  Enter name of the OPERATOR file : ");
    std::string name = readTypedLine(lp, kNameLength);
    // "home.usr" becomes HOME, and the caller adds .USR again. Without a dot find returns npos and
    // the whole name is kept.
    name = text::upperCase(name.substr(0, name.find('.')));
    if (text::isValidFileName(name)) return name;
    row = s.whereY() - 1;
  }
}

std::string askField(LabelPrinter& lp, std::string_view prompt, int length) {
  lp.screen.write(prompt);
  return readTypedLine(lp, length);
}

}  // namespace

std::vector<std::string> listedBaseNames(platform::Files& files, std::string_view extension) {
  std::vector<std::string> names;
  for (const std::string& file :
       platform::files::listMatching(files, "*." + std::string(extension))) {
    // Only NAME.EXT: a name with more dots would be cut to another file's name.
    std::string base = file.substr(0, file.find('.'));
    // HOME.USR passes with 4 + 1 + 3 = 8, its full length; HOME.OLD.USR gives 8 as well but is 12
    // long, so it is left out.
    if (base.size() + 1 + extension.size() != file.size()) continue;
    // The menus and the file names built from a base hold eight characters.
    if (base.size() > kMaxBaseNameLength) continue;
    names.push_back(base);
    // Counts only the names taken, so files passed over above use up no place in the list.
    if (static_cast<int>(names.size()) == kMaxListedFiles) break;
  }
  return names;
}

void listFiles(LabelPrinter& lp, std::string_view extension) {
  // Every extension other than USR fills the log list. lastChoice is left as it is, so it can
  // point past the end of a list that has become shorter.
  FileNameList& list = extension == "USR" ? lp.operatorFiles : lp.logFiles;
  list.names = listedBaseNames(lp.files, extension);
}

std::string operatorFileText(const OperatorData& u) {
  return platform::files::joinCrlf({u.userCall, u.userRig, u.userAntenna, u.userName});
}

void chooseOperatorFile(LabelPrinter& lp) {
  FileNameList& list = lp.operatorFiles;
  if (list.names.empty()) {
    enterUserData(lp);
    showOperatorInfo(lp);
    return;
  }
  platform::Screen& s = lp.screen;
  int n = std::min(static_cast<int>(list.names.size()), kMaxOperatorMenuNames);
  // One letter more than there are names, for NEW FILE... With three names the letters are A to D,
  // and the window from row 2 to 7 has four lines inside.
  std::string letters = menuLetters(n + 1);
  s.setTextBackground(0);
  lp.ui.openWindow(54, 2, 78, n + 4, " OPERATOR FILE ", 14, 12);
  s.clrScr();
  s.setTextColor(7);
  for (int i = 0; i < n; ++i) {
    s.gotoXY(6, i + 1);
    s.write(letters.substr(i, 1) + ".  " + list.names[i]);
  }
  s.setTextColor(15);
  s.gotoXY(6, n + 1);
  s.write(letters.substr(n, 1) + ".  NEW FILE... ");
  // A lastChoice beyond the list is brought down to n, the NEW FILE... entry.
  int choice = lp.ui.chooseFromMenu(5, 1, 21, n + 1, std::min(list.lastChoice, n), 0x40, letters);
  // An answer of 255 is no entry of the menu; it is handled like NEW FILE... and must not reach
  // list.names.
  if (choice == 255 || choice == n) {
    lp.ui.closeWindow();
    enterUserData(lp);
  } else {
    list.lastChoice = choice;
    lp.operatorFileName = list.names[choice] + ".USR";
    readOperatorFile(lp);
    lp.ui.closeWindow();
  }
  showOperatorInfo(lp);
}

void enterUserData(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setTextBackground(1);
  lp.ui.openWindow(2, 2, 52, 20, " USER DATA ", 14, 10);
  s.clrScr();
  lp.operatorFileName = askOperatorFileName(lp) + ".USR";
  // A name that already exists is read instead of asked about, so typing it here cannot overwrite
  // that file.
  if (platform::files::exists(lp.files, lp.operatorFileName)) {
    readOperatorFile(lp);
    lp.ui.closeWindow();
    return;
  }
  OperatorData& u = lp.user;
  // Call, rig and antenna are stored in capitals; the name below keeps the case in which it was
  // typed.
  u.userCall = text::upperCase(askField(lp, "  Enter your call-sign : ", kFieldLength));
  s.writeLn("  Equipment description :");
  u.userRig = text::upperCase(askField(lp, "  TX/RX (max.14 char) : ", kFieldLength));
  u.userAntenna = askField(lp, "  ANT   (max.14 char) : ", kFieldLength);
  s.writeLn("  ------------------------");
  u.userAntenna = text::upperCase(u.userAntenna);
  u.userName = askField(lp, "  your NAME (max.8 char) : ", kNameLength);

  s.writeLn();
  s.writeLn("  Following info will be printed on labels :");
  s.writeLn("  Call  -  " + u.userCall);
  s.writeLn("  TX    -  " + u.userRig);
  s.writeLn("  ANT   -  " + u.userAntenna);
  s.writeLn("  NAME  -  " + u.userName);
  s.writeLn("  =========================");
  s.writeLn();
  int lineStart = s.whereX();
  s.write("  Do you wish to save ? (Y/N)");
  // With lineStart at 1 the cursor goes to column 26, onto the Y of (Y/N).
  s.gotoXY(lineStart + 25, s.whereY());
  uint8_t key = lp.keyboard.readKey();
  if (key == 0) lp.keyboard.readKey();
  // Any other answer only skips the file: the fields are already in lp.user and serve for this
  // run.
  if (key == 'Y' || key == 'y' || key == 13) {
    platform::files::replaceWhole(lp.files, lp.operatorFileName, operatorFileText(u));
    s.writeLn();
    s.writeLn();
    s.write("  Info saved in " + lp.operatorFileName + " file !  any key...");
    lp.keyboard.readKey();
    lp.ui.flushKeyboard();
  }
  lp.ui.closeWindow();
}

OperatorData operatorDataOf(std::string_view text) {
  // Lines after the fourth are ignored, and they are lost if the data are written again.
  std::vector<std::string> lines = platform::files::splitLines(text);
  return {fieldOf(lines, 0, kFieldLength), fieldOf(lines, 1, kFieldLength),
          fieldOf(lines, 2, kFieldLength), fieldOf(lines, 3, kNameLength)};
}

void readOperatorFile(LabelPrinter& lp) {
  lp.user = operatorDataOf(platform::files::readAll(lp.files, lp.operatorFileName));
}

void showOperatorInfo(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setTextBackground(0);
  // The inside of the USER`S INFO box, one row for each field. The window stays set on return, so
  // the caller has to set its own before writing elsewhere.
  s.setWindow(29, 21, 57, 24);
  s.clrScr();
  s.setTextColor(10);
  s.gotoXY(3, 1);
  s.write("CALL :  " + lp.user.userCall);
  s.gotoXY(3, 2);
  s.write("TX   :  " + lp.user.userRig);
  s.gotoXY(3, 3);
  s.write("ANT  :  " + lp.user.userAntenna);
  s.gotoXY(3, 4);
  s.write("NAME :  " + lp.user.userName);
}

}  // namespace runoqsl
