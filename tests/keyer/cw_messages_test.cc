// The message keys, the macros and cut numbers, typed-ahead letters, the dupe
// notice, the message editor and the CQ loop.

#include "keyer/cw_messages.h"

#include <gtest/gtest.h>

#include "keyer_fixture.h"
#include "platform/keyboard.h"
#include "ui/ui.h"

namespace {

using kalmo::kEndOfCq;
using kalmo::queueMessage;
using ui::key::f;

class CwMessagesTest : public keyer_test::KeyerFixture {
 protected:
  CwMessagesTest() {
    auto& m = logger.params.cwMessages;
    m[1] = "CQ SAC TEST";
    m[2] = "%2 %3";
    m[3] = "TU";
    m[9] = "QSO B4";
    m[10] = "%1#### 5NN %3";
    useProfile(kalmo::kSerialProfile);
  }
  std::string buffer() { return logger.keyer.snapshot().sendBuffer; }
  void keyerTicksUntilFront(char c) {
    while (!buffer().empty() && buffer().front() != c) keyerTicks(1);
  }
  kalmo::QsoRecord& current() { return logger.log[logger.log.currentIndex]; }
};

TEST_F(CwMessagesTest, F2SendsTheCutReportAndTheSerialWithAWordPause) {
  logger.log.currentIndex = 10;
  logger.log[10].qsoNumber = "  12";
  logger.log[10].rstSent = "599";
  queueMessage(logger, f(2));
  EXPECT_EQ(buffer(), "%2 %3 ");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "5NN %3 ");
  keyerTicksUntilFront('%');
  keyerTicks(1);
  EXPECT_EQ(buffer(), " T12 ");
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "5NNT12");
}

TEST(MacroSerial, FourCharactersWithTheInnerBlanksCut) {
  struct Case {
    const char* number;
    bool abbreviate;
    const char* sent;
  };
  for (const Case& c :
       {Case{"   7", true, " TT7"}, Case{"  45", true, " T45"}, Case{" 123", true, " 123"},
        Case{"1234", true, "1234"}, Case{"  90", true, " TNT"}, Case{"  90", false, " T90"},
        Case{" 100", false, " 100"}, Case{" 100", true, " 1TT"}}) {
    EXPECT_EQ(kalmo::cutNumbers(kalmo::macroSerial(c.number), c.abbreviate), c.sent)
        << c.number << " " << c.abbreviate;
  }
}

TEST(CutNumbers, NinesAndNoughtsOnlyWhenOn) {
  EXPECT_EQ(kalmo::cutNumbers("599 0190", true), "5NN T1NT");
  EXPECT_EQ(kalmo::cutNumbers("599 0190", false), "599 0190");
}

TEST_F(CwMessagesTest, MacrosReadTheRecordUnderTheCursorWhenReached) {
  logger.log.currentIndex = 3;
  logger.log[3].call = "SM5ABC";
  logger.log[4].call = "OH2XX";
  logger.keyer.appendToSendBuffer("E %1");
  logger.log.currentIndex = 4;  // the operator moved before the keyer got there
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "EOH2XX");
}

TEST_F(CwMessagesTest, EmptyReportAndUnknownMacroSendNothing) {
  current().rstSent = "";
  logger.keyer.appendToSendBuffer("%2%7E%");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "%7E%");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "E%");
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "E");
}

TEST_F(CwMessagesTest, TypedAheadLettersGoOutAtEachHash) {
  current().call = "DL1";
  logger.desk.isDupe = false;
  queueMessage(logger, ui::key::kIns);
  EXPECT_TRUE(logger.desk.captureTypedAhead);
  EXPECT_TRUE(logger.desk.callSent);
  EXPECT_EQ(buffer(), "%1#### 5NN %3");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "DL1#### 5NN %3");
  logger.keyer.holdTicks()->typedAhead = "AB";  // typed while DL1 goes out
  keyerTicksUntilFront('#');
  keyerTicks(1);
  EXPECT_EQ(buffer(), "AB### 5NN %3");
  keyerTicksUntilFront('#');
  logger.keyer.holdTicks()->typedAhead = "C";
  keyerTicks(1);
  EXPECT_EQ(buffer(), "C## 5NN %3");
  EXPECT_EQ(logger.keyer.snapshot().typedAhead, "");
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "DL1ABC5NNTT1");
}

TEST_F(CwMessagesTest, InsSendsTheDupeMessageForADupe) {
  logger.desk.isDupe = true;
  logger.keyer.holdTicks()->typedAhead = "XY";
  queueMessage(logger, ui::key::kIns);
  EXPECT_EQ(buffer(), "QSO B4");
  EXPECT_EQ(logger.keyer.snapshot().typedAhead, "");
}

TEST_F(CwMessagesTest, F3QueuesBehindF2) {
  current().rstSent = "599";
  queueMessage(logger, f(2));
  keyerTicks(20);  // inside the 5
  queueMessage(logger, f(3));
  EXPECT_EQ(buffer(), "5NN %3 TU ");
  keyerTicksUntilIdle();
  EXPECT_EQ(logger.keyer.sentText(), "5NNTT1TU");
}

TEST_F(CwMessagesTest, F3CutsACqAtOnce) {
  queueMessage(logger, f(1));
  EXPECT_EQ(buffer(), std::string("CQ SAC TEST") + kEndOfCq);
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  queueMessage(logger, f(3));
  EXPECT_FALSE(keyDown());
  EXPECT_EQ(buffer(), " TU ");
}

TEST_F(CwMessagesTest, MessageKeysEmptySentText) {
  logger.keyer.appendToSendBuffer("AB");
  keyerTicksUntilIdle();
  ASSERT_EQ(logger.keyer.sentText(), "AB");
  queueMessage(logger, f(4));
  EXPECT_EQ(logger.keyer.sentText(), "");
}

TEST_F(CwMessagesTest, DupeNoticeReplacesWhatIsBeingSent) {
  kalmo::sendDupeNotice(logger);
  EXPECT_EQ(buffer(), "");
  queueMessage(logger, f(2));
  keyerTicks(3);
  kalmo::sendDupeNotice(logger);
  EXPECT_EQ(buffer(), " QSO B4");
  EXPECT_FALSE(keyDown());
}

class CqLoopTest : public CwMessagesTest {
 protected:
  CqLoopTest() {
    auto held = logger.keyer.holdTicks();
    held->cqLoopOn = true;
    held->cqLoopDelay = 54;
  }
  // Runs the CQ to its end marker and counts the clock ticks (with no
  // keyer ticks between them) until the next CQ starts.
  int clockTicksUntilNextCq(int limit = 200) {
    keyerTicksUntilIdle();
    for (int n = 1; n <= limit; ++n) {
      logger.keyer.userTimerTick(logger);
      if (logger.keyer.sending()) return n;
    }
    return 0;
  }
};

TEST_F(CqLoopTest, NextCqStarts55ClockTicksAfterTheEndOfTheLast) {
  queueMessage(logger, f(1));
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
  EXPECT_EQ(buffer(), std::string("CQ SAC TEST") + kEndOfCq);
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
}

TEST_F(CqLoopTest, AnotherMessageHoldsTheLoopAndF1ReleasesIt) {
  queueMessage(logger, f(1));
  keyerTicksUntilIdle();
  for (int n = 0; n < 20; ++n) logger.keyer.userTimerTick(logger);
  queueMessage(logger, f(2));
  EXPECT_TRUE(logger.keyer.snapshot().cqLoopHeld);
  EXPECT_EQ(clockTicksUntilNextCq(), 0);  // F2 went out and no CQ followed
  queueMessage(logger, f(1));
  EXPECT_FALSE(logger.keyer.snapshot().cqLoopHeld);
  EXPECT_EQ(buffer(), std::string("CQ SAC TEST") + kEndOfCq);
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
}

TEST_F(CqLoopTest, AbortHoldsTheLoop) {
  queueMessage(logger, f(1));
  keyerTicks(30);
  logger.keyer.abortSending();
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
}

TEST_F(CqLoopTest, OffTheLoopCountsNothing) {
  logger.keyer.holdTicks()->cqLoopOn = false;
  queueMessage(logger, f(1));
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
  EXPECT_EQ(logger.keyer.snapshot().cqLoopTicks, 0);
}

TEST_F(CqLoopTest, SwitchedOffItNeverCallsEvenWithItsCountAboveAShorterDelay) {
  queueMessage(logger, f(1));
  keyerTicksUntilIdle();
  for (int n = 0; n < 40; ++n) logger.keyer.userTimerTick(logger);
  {
    auto held = logger.keyer.holdTicks();  // a setup with the loop off and 1 s
    held->cqLoopOn = false;
    held->cqLoopDelay = 18;
  }
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
}

class EditMessageTest : public CwMessagesTest {
 protected:
  std::string edit(int n, std::string_view typed) {
    fake.keyboard.type(typed);
    kalmo::editMessage(logger, n);
    return logger.params.cwMessages[n];
  }
};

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

TEST_F(EditMessageTest, ShowsTheMacroHelpAndTheCurrentText) {
  fake.keyboard.beforeRead = [this] {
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
  EXPECT_FALSE(static_cast<bool>(fake.keyboard.beforeRead));
}

}  // namespace
