// The message keys of the entry fields and the message editor with its macro
// help.

#include "desk/cw_message_keys.h"

#include <gtest/gtest.h>

#include "keyer_desk_fixture.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using ui::key::f;

// These tests hand a key to queueMessage, or typed text to editMessage, and compare the text left
// in the send buffer or in the message table. The constructor gives the messages that the tests
// send distinct texts, so the buffer shows which one was chosen: 1 for F1, 2 and 3 for their keys,
// 9 for a dupe and 10 for Ins.
class CwMessageKeysTest : public KeyerDeskTest {
 protected:
  CwMessageKeysTest() {
    auto& m = logger.params.cwMessages;
    m[1] = "CQ SAC TEST";
    m[2] = "%2 %3";
    m[3] = "TU";
    m[9] = "QSO B4";
    m[10] = "%1#### 5NN %3";
  }
};

// F2 and F3 append their text and a space, while F1 ends in \xFF instead. A message queued after
// the CQ replaces the whole buffer, so the waiting "%2 %3 TU " goes as well.
TEST_F(CwMessageKeysTest, FunctionKeysQueueTheirMessages) {
  queueMessage(logger, f(2));
  queueMessage(logger, f(3));
  EXPECT_EQ(buffer(), "%2 %3 TU ");
  queueMessage(logger, f(1));
  EXPECT_EQ(buffer(), "%2 %3 TU CQ SAC TEST\xFF");
  queueMessage(logger, f(3));  // cuts the CQ
  EXPECT_EQ(buffer(), " TU ");
  EXPECT_FALSE(logger.desk.captureTypedAhead);
}

TEST_F(CwMessageKeysTest, InsSendsTheCallAndCollectsTheLettersTypedAfterIt) {
  logger.desk.isDupe = false;
  queueMessage(logger, ui::key::kIns);
  EXPECT_TRUE(logger.desk.captureTypedAhead);
  EXPECT_TRUE(logger.desk.callSent);
  EXPECT_EQ(buffer(), "%1#### 5NN %3");
}

TEST_F(CwMessageKeysTest, InsSendsTheDupeMessageForADupe) {
  logger.desk.isDupe = true;
  // The temporary hold ends with this statement, before queueMessage runs.
  Keyer::TicksHeld(logger.keyer)->typedAhead = "XY";
  queueMessage(logger, ui::key::kIns);
  EXPECT_EQ(buffer(), "QSO B4");
  EXPECT_EQ(logger.keyer.snapshot().typedAhead, "");
}

class EditMessageTest : public CwMessageKeysTest {
 protected:
  // The keys are queued before editMessage starts reading, so the typed text must carry its own
  // closing Enter or Esc.
  std::string edit(int n, std::string_view typed) {
    fake.keyboard.type(typed);
    editMessage(logger, n);
    return logger.params.cwMessages[n];
  }
};

// Message 10 gets four # after %1, or after its first character when it has no %1. Typed # are
// dropped first: "%1 #TU#" becomes "%1 TU", then "%1#### TU".
TEST_F(EditMessageTest, F10GetsTheTypedAheadSlots) {
  EXPECT_EQ(edit(10, "%1 5nn %3\r"), "%1#### 5NN %3");
  EXPECT_EQ(edit(10, "TU\r"), "T####U");
  EXPECT_EQ(edit(10, "%1 #TU#\r"), "%1#### TU");
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(EditMessageTest, OtherMessagesAreStoredInUpperCaseAndCut) {
  EXPECT_EQ(edit(3, "tu 73 #\r"), "TU 73 #");
  EXPECT_EQ(edit(3, std::string(40, 'e') + "\r"), std::string(35, 'E'));
}

TEST_F(EditMessageTest, EmptyTextKeepsTheMessage) {
  EXPECT_EQ(edit(3, "\r"), "TU");
  EXPECT_EQ(edit(3, "\x1B"), "TU");
}

TEST_F(EditMessageTest, AnEditedF1IsWhatTheCqLoopSendsNext) {
  edit(1, "cq cq\r");
  {
    // The inner block releases the hold before the tick is called by hand.
    Keyer::TicksHeld held(logger.keyer);
    held->cqLoopOn = true;
    held->cqLoopTicks = 100;
  }
  logger.keyer.userTimerTick();
  EXPECT_EQ(buffer(), "CQ CQ\xFF");
}

TEST_F(EditMessageTest, ShowsTheMacroHelpAndTheCurrentText) {
  fake.keyboard.beforeRead = [this] {
    // The hook may run before the windows are drawn, so it waits for both.
    if (!fake.screen.rowText(14).empty() &&
        fake.screen.rowText(22).find("Current") != std::string::npos) {
      EXPECT_EQ(fake.screen.rowText(14, 54, 75), "  %1  =  HIS_CALL     ");
      EXPECT_EQ(fake.screen.rowText(19, 54, 75), "  -   =  akcel OFF    ");
      EXPECT_EQ(fake.screen.rowText(22, 10, 34), " Current F3 text -  TU   ");
      EXPECT_EQ(fake.screen.rowText(23, 10, 28), " New F3 text     - ");
      EXPECT_NE(fake.screen.rowText(21).find(" CW BUFFER F3 "), std::string::npos);
      EXPECT_NE(fake.screen.rowText(13).find(" MACRO-HELP "), std::string::npos);
      fake.keyboard.beforeRead = nullptr;
    }
  };
  edit(3, "\r");
  // An empty hook proves that the checks ran; otherwise they could be skipped unnoticed.
  EXPECT_FALSE(static_cast<bool>(fake.keyboard.beforeRead));
}

}  // namespace
}  // namespace kalmo
