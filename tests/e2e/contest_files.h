// What the end-to-end tests of the log's safety share: the demo contest to
// start from, the way into the entry cycle, waiting for the log window, the
// settings of a radio on the test's rigctld, and the checks of the log file's
// records.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness.h"

namespace e2e {

inline constexpr size_t kRecordSize = 58;

// Offsets of the record's short strings (length byte first).
namespace record_field {
inline constexpr size_t kNumber = 0, kDate = 5, kTime = 12, kBand = 17, kCall = 21, kRs = 36,
                        kRr = 40, kNrr = 44, kMode = 49, kMult = 53, kPoints = 57;
}

// The text of the short string at offset of a record.
std::string fieldText(std::string_view record, size_t offset);

// Why the record at index (from 1) is not one that kalmo writes, or "".
std::string recordFault(std::string_view record, int index);

// Why the bytes are not a log of whole, well-formed records, or "".
std::string logFault(std::string_view bytes);

// Copies the demo contest's parameter file into the directory.
void copyDemoContest(const std::string& directory);

// kalmo started on the contest DEMO in the directory, with no sound, on a
// terminal of rows x cols.
std::unique_ptr<PtyProcess> startDemo(const std::string& directory,
                                      std::map<std::string, std::string> extraEnv = {},
                                      int rows = 25, int cols = 80);

// The settings that bind kalmo to a rigctld at address (HOST:PORT), asked
// every 50 ms.
std::map<std::string, std::string> rigctldSettings(const std::string& address);

// Reads the screen until holds() is true; false when the time runs out.
bool waitUntil(PtyProcess& kalmo, const std::function<bool()>& holds,
               std::chrono::milliseconds timeout = 5s);

// Goes past the help pages and the clock check (Esc each) into the entry
// cycle, without waiting longer than the screen needs.
bool skipToEntryCycle(PtyProcess& kalmo);

// Types PRINTLOG in the CALL field and answers the log-print screen: rig
// TS-590, 100 W, antenna DIPOLE, operators G0DEMO, club CLUB, no overlay, 30
// lines a page. False when one of its questions does not come.
bool answerPrintLog(PtyProcess& kalmo);

// Takes runoqsl from its start to the label of the last QSO of the first log
// going to its label file: Enter at the OPERATOR FILE and the LOG FILE
// menus and on the list, then "y" to "Print this label ? (Y/N)". False when
// one of them does not come.
bool printLastLabelToFile(PtyProcess& runoqsl, const std::string& labelFile);

// The screen row of the log window whose number column shows number, or 0.
int logWindowRow(const PtyProcess& kalmo, int number);

// True when the cursor stands in the CALL field of the line numbered number.
bool cursorOnLine(const PtyProcess& kalmo, int number);

// "   7": a QSO number as the log shows it.
std::string numberText(int number);

// The serial port's modem control bits that key the transmitter.
inline constexpr uint8_t kDtr = 0x01;  // key down
inline constexpr uint8_t kRts = 0x02;  // PTT: transmit

// The demo contest's parameter file keyed on COM1 (its modem control
// register at 3FCh) or the port register given, with a CQ in F1 that takes
// seconds to send.
inline constexpr int kCom1Keying = 0x3FC, kLpt1Keying = 0x37A;
std::string keyedDemoParameters(int keyingPort = kCom1Keying);

// The values a recording port's file holds, in the order written (none when
// the file is missing).
std::vector<uint8_t> recordedPortValues(const std::string& file);

}  // namespace e2e
