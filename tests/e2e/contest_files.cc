/*
 * Checks the bytes of a contest log and drives the programs under test by keys sent and screen
 * text read back. The log checks build on each other: the whole log is cut into records, and each
 * record's fields are read by their length bytes, with an empty string meaning no fault. The
 * screen helpers type only after the expected text has shown, and report a timeout as false
 * instead of failing a test themselves. Nothing is kept between calls; state lives in the process
 * and the directory the caller passes in.
 */
#include "e2e/contest_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {

namespace {

// The log window: screen rows 10..18, its first column at screen column 2.
constexpr int kFirstLogRow = 10, kLastLogRow = 18;
// Counted from 0 because it indexes the row's string; the CALL column below counts from 1 because
// it is compared with the cursor's position.
constexpr size_t kNumberColumn = 4;  // 0-based screen column of the QSO number
constexpr int kCallColumn = 15;      // 1-based screen column of the CALL field

// True for an empty text as well, so a caller that needs content must check the size too.
bool allOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";

}  // namespace

// The offset must lie inside the record, as it is not checked here. A length byte larger than the
// field would run on into the next one, which is why recordFault compares the lengths with the
// widths first.
std::string fieldText(std::string_view record, size_t offset) {
  const size_t length = static_cast<unsigned char>(record[offset]);
  return std::string(record.substr(offset + 1, length));
}

std::string numberText(int number) {
  std::string text = std::to_string(number);
  // The min keeps the unsigned subtraction from wrapping: 12345 has five digits, gets 4 - 4 = 0
  // spaces and stays five characters long.
  text.insert(0, 4 - std::min<size_t>(4, text.size()), ' ');
  return text;
}

// Returns the first fault found. The order matters: the size makes the offsets valid, then the
// length bytes make the fields readable, and only then are the contents compared.
std::string recordFault(std::string_view record, int index) {
  using namespace record_field;
  struct Field {
    const char* name;
    size_t offset, width;
  };
  constexpr Field kFields[] = {{"number", kNumber, 4}, {"date", kDate, 6},  {"time", kTime, 4},
                               {"band", kBand, 3},     {"call", kCall, 14}, {"RS", kRs, 3},
                               {"RR", kRr, 3},         {"NRR", kNrr, 4},    {"mode", kMode, 3},
                               {"mult", kMult, 3}};
  const std::string where = "record " + std::to_string(index) + ": ";
  if (record.size() != kRecordSize) return where + "not 58 bytes";
  for (const Field& f : kFields)
    if (static_cast<unsigned char>(record[f.offset]) > f.width)
      return where + f.name + " longer than its field";
  const std::string number = fieldText(record, kNumber);
  // Four FE bytes are accepted in place of the number at any index.
  if (number != numberText(index) && number != "\xFE\xFE\xFE\xFE")
    return where + "number \"" + number + "\"";
  const std::string date = fieldText(record, kDate), time = fieldText(record, kTime);
  if (date.size() != 6 || !allOf(date, kDigits)) return where + "date \"" + date + "\"";
  if (time.size() != 4 || !allOf(time, kDigits)) return where + "time \"" + time + "\"";
  const std::string band = fieldText(record, kBand);
  if (band != "160" && band != "80 " && band != "40 " && band != "20 " && band != "15 " &&
      band != "10 ")
    return where + "band \"" + band + "\"";
  const std::string call = fieldText(record, kCall);
  if (call.empty() || !allOf(call, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/"))
    return where + "call \"" + call + "\"";
  // These three may be empty, unlike the date and time, whose exact size is required.
  for (size_t offset : {kRs, kRr, kNrr})
    if (!allOf(fieldText(record, offset), kDigits)) return where + "a report or number";
  const std::string mode = fieldText(record, kMode);
  if (mode != "CW " && mode != "SSB") return where + "mode \"" + mode + "\"";
  // A plain byte, not a short string, so it is read without fieldText.
  const unsigned points = static_cast<unsigned char>(record[kPoints]);
  if (points != 0 && points != 1 && points != 3) return where + "points " + std::to_string(points);
  return "";
}

std::string logFault(std::string_view bytes) {
  if (bytes.size() % kRecordSize != 0)
    return "log of " + std::to_string(bytes.size()) + " bytes, not whole records";
  for (size_t i = 0; i < bytes.size() / kRecordSize; ++i) {
    // Records are numbered from 1: in a log of 116 bytes, the one at byte 58 is checked as number
    // 2.
    std::string fault =
        recordFault(bytes.substr(i * kRecordSize, kRecordSize), static_cast<int>(i) + 1);
    if (!fault.empty()) return fault;
  }
  return "";
}

void copyDemoContest(const std::string& directory) {
  // Throws when the directory already holds a DEMO.PAR, since copy_file does not overwrite by
  // default.
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR",
                             directory + "/DEMO.PAR");
}

std::unique_ptr<PtyProcess> startDemo(const std::string& directory,
                                      std::map<std::string, std::string> extraEnv, int rows,
                                      int cols) {
  std::map<std::string, std::string> env = testEnvironment(directory);
  // Applied last, so a caller's setting replaces the test environment's value of the same name.
  for (auto& [name, value] : extraEnv) env[name] = value;
  return std::make_unique<PtyProcess>(binaryPath("kalmo"), std::vector<std::string>{"DEMO"},
                                      directory, env, rows, cols);
}

std::map<std::string, std::string> rigctldSettings(const std::string& address) {
  return {{"KALMO_RIG_MODEL", "2"}, {"KALMO_RIG_DEVICE", address}, {"KALMO_RIG_POLL_MS", "50"}};
}

bool waitUntil(PtyProcess& kalmo, const std::function<bool()>& holds,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one that holds already succeeds even with a
  // timeout of zero.
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    kalmo.settle(5ms);
  }
  return true;
}

bool answerPrintLog(PtyProcess& kalmo) {
  kalmo.sendKeys("PRINTLOG\r");
  if (!kalmo.waitForText("TX/RX :")) return false;
  kalmo.sendKeys("TS-590\r100\rDIPOLE\rG0DEMO\rCLUB\r");
  if (!kalmo.waitForText("ENTER to set")) return false;
  kalmo.sendKeys("\r");
  if (!kalmo.waitForText("Lines / page")) return false;
  // True means the last answer was sent, not that the printing is done.
  kalmo.sendKeys("30\r");
  return true;
}

bool printLastLabelToFile(PtyProcess& runoqsl, const std::string& labelFile) {
  for (const std::string& screen :
       {std::string(" OPERATOR FILE "), std::string(" LOG FILE "), "TARGET: " + labelFile}) {
    if (!runoqsl.waitForText(screen)) return false;
    runoqsl.sendKeys("\r");
  }
  if (!runoqsl.waitForText("Print this label ? (Y/N)")) return false;
  runoqsl.sendKeys("y");
  return true;
}

bool skipToEntryCycle(PtyProcess& kalmo) {
  if (!kalmo.waitForText("H E L P")) return false;
  kalmo.sendKeys("\e");
  if (!kalmo.waitForText("GMT OK?")) return false;
  kalmo.sendKeys("\e");  // the clock as it is
  // Both texts must be gone, so keys sent after a true result do not land in the clock check.
  return waitUntil(kalmo, [&] {
    return !kalmo.terminal().contains("GMT OK?") && !kalmo.terminal().contains("DATE : ");
  });
}

int logWindowRow(const PtyProcess& kalmo, int number) {
  const std::string shown = numberText(number);
  for (int y = kFirstLogRow; y <= kLastLogRow; ++y)
    if (kalmo.screenRow(y).substr(kNumberColumn, 4) == shown) return y;
  // 0 cannot be mistaken for a row, as the window starts at row 10. A number of five digits is
  // never found, because only four columns are compared.
  return 0;
}

bool cursorOnLine(const PtyProcess& kalmo, int number) {
  const int row = logWindowRow(kalmo, number);
  return row != 0 && kalmo.terminal().cursorY() == row && kalmo.terminal().cursorX() == kCallColumn;
}

std::string keyedDemoParameters(int keyingPort) {
  std::ifstream in(std::string(KALMO_SOURCE_DIR) + "/demo/DEMO.PAR", std::ios::binary);
  std::string par, line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n == 7) line = std::to_string(keyingPort) + "\r";
    if (n == 8) line = "CQ TEST G0DEMO G0DEMO G0DEMO TEST\r";
    par += line + "\n";
  }
  return par;
}

std::vector<uint8_t> recordedPortValues(const std::string& file) {
  std::vector<uint8_t> values;
  std::ifstream in(file);
  std::string stamp, value;
  // Reads pairs and drops the stamp; a value is hexadecimal, so "0a" gives 10. A stamp without its
  // value ends the loop and adds nothing.
  while (in >> stamp >> value)
    values.push_back(static_cast<uint8_t>(std::stoi(value, nullptr, 16)));
  return values;
}

}  // namespace e2e
