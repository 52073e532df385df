// The F12 forms at the desk as a terminal sends them. A prefix whose key
// never comes (konsole swallows the key after its Shift-F1) is given up
// after two seconds with a word on the status line, so the next key is
// itself again; a keyer setting changed through an F12 form says its new
// value on the status line, so that nothing changes unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

constexpr const char* kF12 = "\e[24~";
constexpr int kStatusRow = 20;

std::unique_ptr<PtyProcess> startKeyed(const TempDir& dir) {
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters());
  std::map<std::string, std::string> ports{{"KALMO_COM1", "record:" + dir.path() + "/COM1.REC"}};
  for (const char* port : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
    ports[port] = "none";
  return e2e::startDemo(dir.path(), ports);
}

bool keyed(const TempDir& dir) {
  const std::vector<uint8_t> values = e2e::recordedPortValues(dir.path() + "/COM1.REC");
  return std::any_of(values.begin(), values.end(), [](uint8_t v) { return (v & e2e::kDtr) != 0; });
}

TEST(PrefixKeys, AnUnfinishedPrefixIsDroppedWithTheStatusLine) {
  for (int presses : {1, 2, 3}) {
    TempDir dir;
    std::unique_ptr<PtyProcess> kalmo = startKeyed(dir);
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    std::string prefix, words;
    for (int i = 0; i < presses; ++i) {
      prefix += kF12;
      words += "F12 ";
    }
    kalmo->sendKeys(prefix);
    ASSERT_TRUE(kalmo->waitForText(words + "- NOT FINISHED")) << kalmo->terminal().dump();
    EXPECT_NE(kalmo->screenRow(kStatusRow).find(words + "- NOT FINISHED"), std::string::npos);
    // F1 is F1 again: the CQ goes out, no ratio or speed changes.
    kalmo->sendKeys("\eOP");
    EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return keyed(dir); }))
        << presses << " presses: F1 did not send the CQ\n"
        << kalmo->terminal().dump();
    EXPECT_FALSE(kalmo->terminal().contains("Dot / dash ratio")) << kalmo->terminal().dump();
  }
}

// A prefix dropped while a window is up says so too: the line is drawn over
// the window where the window covers it (keyboard CW's box) and beside it
// where it does not (the notebook), and stays once the window is closed.
TEST(PrefixKeys, AnUnfinishedPrefixInAWindowIsDroppedWithTheStatusLine) {
  struct Window {
    const char* name;
    const char* open;
    const char* shown;  // while the window is up
    const char* close;
  };
  for (const Window& w : {Window{"keyboard CW", "\ek", "CW = KEYBOARD", "\ek"},
                          Window{"notebook", "\en", " NOTEBOOK HELP ", "\e"}}) {
    TempDir dir;
    std::unique_ptr<PtyProcess> kalmo = startKeyed(dir);
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    kalmo->sendKeys(w.open);
    ASSERT_TRUE(kalmo->waitForText(w.shown)) << w.name << "\n" << kalmo->terminal().dump();
    kalmo->sendKeys(kF12);
    ASSERT_TRUE(kalmo->waitForText("F12 - NOT FINISHED")) << w.name << "\n"
                                                          << kalmo->terminal().dump();
    EXPECT_NE(kalmo->screenRow(kStatusRow).find(" F12 - NOT FINISHED "), std::string::npos)
        << w.name << "\n"
        << kalmo->terminal().dump();
    EXPECT_TRUE(kalmo->terminal().contains(w.shown)) << w.name << ": the window went";
    kalmo->sendKeys(w.close);
    ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] { return !kalmo->terminal().contains(w.shown); }))
        << w.name << "\n"
        << kalmo->terminal().dump();
    EXPECT_NE(kalmo->screenRow(kStatusRow).find(" F12 - NOT FINISHED "), std::string::npos)
        << w.name << ": the line went with the window\n"
        << kalmo->terminal().dump();
  }
}

// The value on the status line is the one the keyer's own display shows.
TEST(PrefixKeys, AKeyerChangeThroughAnF12FormSaysItsNewValue) {
  struct Change {
    std::string keys;
    const char* words;
    std::function<std::string(const PtyProcess&)> shown;  // the value where the keyer shows it
  };
  const auto ratioWindow = [](int row) {
    return [row](const PtyProcess& kalmo) {
      const std::string line = kalmo.screenRow(row);
      const size_t at = line.find("1 : ");
      return at == std::string::npos ? std::string("none") : line.substr(at + 4, 4);
    };
  };
  const auto headerSpeed = [](const PtyProcess& kalmo) {
    const std::string line = kalmo.screenRow(6);
    return line.substr(46, line.find(' ', 46) - 46);  // column 47 of the screen
  };
  for (const Change& c : std::vector<Change>{
           {std::string(kF12) + kF12 + "\eOP", "DOT / DASH RATIO 1 : ", ratioWindow(23)},
           {std::string(kF12) + kF12 + "\e[P", "DOT / DASH RATIO 1 : ", ratioWindow(23)},
           {std::string(kF12) + kF12 + "4", "DOT / SPACE RATIO 1 : ", ratioWindow(25)},
           {std::string(kF12) + "\e[D", "CW SPEED ", headerSpeed},
           {std::string(kF12) + "\e[5~", "CW SPEED ", headerSpeed},
       }) {
    TempDir dir;
    std::unique_ptr<PtyProcess> kalmo = startKeyed(dir);
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
    kalmo->sendKeys(c.keys);
    ASSERT_TRUE(kalmo->waitForText(c.words)) << testing::PrintToString(c.keys) << "\n"
                                             << kalmo->terminal().dump();
    kalmo->settle(100ms);
    const std::string status = kalmo->screenRow(kStatusRow);
    const std::string value = c.shown(*kalmo);
    EXPECT_NE(status.find(c.words + value), std::string::npos)
        << testing::PrintToString(c.keys) << " shows " << value << "\n"
        << kalmo->terminal().dump();
  }
}

// The key itself changes the keyer as it always did, with nothing said.
TEST(PrefixKeys, TheKeyItselfSaysNothingOnTheStatusLine) {
  TempDir dir;
  std::unique_ptr<PtyProcess> kalmo = startKeyed(dir);
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  kalmo->sendKeys("\e[1;5P");  // Ctrl-F1
  ASSERT_TRUE(kalmo->waitForText("Dot / dash ratio")) << kalmo->terminal().dump();
  kalmo->settle(100ms);
  EXPECT_FALSE(kalmo->terminal().contains("DOT / DASH RATIO")) << kalmo->terminal().dump();
}

}  // namespace
