// The message texts in the keyer: queuing them, the macros and cut numbers,
// typed-ahead letters, the dupe notice, the stored form of an edited message
// and the CQ loop.

#include "keyer/cw_messages.h"

#include <gtest/gtest.h>

#include "keyer_fixture.h"

namespace {

using kalmo::kEndOfCq;
using kalmo::Keyer;
using kalmo::kInsMessageKey;
using kalmo::queueMessage;

// Macros expand while the text is sent: %1 to the call, %2 to the report and %3 to the serial
// number. Each # in kF10 is a slot for letters typed ahead.
constexpr std::string_view kCq = "CQ SAC TEST", kF2 = "%2 %3", kF3 = "TU", kDupe = "QSO B4",
                           kF10 = "%1#### 5NN %3";

class CwMessagesTest : public keyer_test::KeyerFixture {
 protected:
  // The F1 text equals kCq so that a CQ started by the loop can be compared with it. Installing a
  // profile gives keyDown() a register to read; without one it would follow a null reg_.
  CwMessagesTest() {
    inputs.f1Message = std::string(kCq);
    useProfile(kalmo::kSerialProfile);
  }
  std::string buffer() { return keyer.snapshot().sendBuffer; }
  // Stops with c still unsent at the front, so that one more tick acts on it. An empty buffer also
  // ends the loop.
  void keyerTicksUntilFront(char c) {
    while (!buffer().empty() && buffer().front() != c) keyerTicks(1);
  }
};

TEST_F(CwMessagesTest, F2SendsTheCutReportAndTheSerialWithAWordPause) {
  inputs.qsoNumber = "  12";
  inputs.rstSent = "599";
  queueMessage(keyer, 2, kF2);
  EXPECT_EQ(buffer(), "%2 %3 ");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "5NN %3 ");
  keyerTicksUntilFront('%');
  // This tick swaps %3 for the serial: the padded "  12" becomes " T12", whose leading blank is
  // kept.
  keyerTicks(1);
  EXPECT_EQ(buffer(), " T12 ");
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "5NNT12");
}

TEST(MacroSerial, FourCharactersWithTheInnerBlanksCut) {
  struct Case {
    const char* number;
    bool abbreviate;
    const char* sent;
  };
  // macroSerial keeps the first character and fills the blanks after it with T, so "  90" gives "
  // T90" even with abbreviation off. cutNumbers then turns 9 into N and 0 into T only when on,
  // which makes it " TNT".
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
  inputs.call = "SM5ABC";
  keyer.appendToSendBuffer("E %1");
  inputs.call = "OH2XX";  // the operator moved before the keyer got there
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "EOH2XX");
}

TEST_F(CwMessagesTest, EmptyReportAndUnknownMacroSendNothing) {
  inputs.rstSent = "";
  // A macro that expands to nothing still takes one tick: first %2 with the empty report, then %7,
  // dropped together with its digit. The % at the end has no digit and adds nothing to the sent
  // text.
  keyer.appendToSendBuffer("%2%7E%");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "%7E%");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "E%");
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "E");
}

TEST_F(CwMessagesTest, OffTheLogEveryMacroSendsNothing) {
  inputs.onRecord = false;
  inputs.call = "SM5ABC";
  keyer.appendToSendBuffer("%1%2%3E");
  keyerTicks(3);
  EXPECT_EQ(buffer(), "E");
}

TEST_F(CwMessagesTest, TypedAheadLettersGoOutAtEachHash) {
  inputs.call = "DL1";
  Keyer::TicksHeld(keyer)->typedAhead = "XY";  // left from an earlier line
  // Queuing clears the "XY" left over and, unlike with F2 and F3, puts no blank after the text.
  queueMessage(keyer, kInsMessageKey, kF10);
  EXPECT_EQ(buffer(), "%1#### 5NN %3");
  EXPECT_EQ(keyer.snapshot().typedAhead, "");
  keyerTicks(1);
  EXPECT_EQ(buffer(), "DL1#### 5NN %3");
  Keyer::TicksHeld(keyer)->typedAhead = "AB";  // typed while DL1 goes out
  // A slot takes whatever letters are waiting when it reaches the front and empties typedAhead, so
  // AB fills the first and C the second. The other two find nothing waiting and send nothing.
  keyerTicksUntilFront('#');
  keyerTicks(1);
  EXPECT_EQ(buffer(), "AB### 5NN %3");
  keyerTicksUntilFront('#');
  Keyer::TicksHeld(keyer)->typedAhead = "C";
  keyerTicks(1);
  EXPECT_EQ(buffer(), "C## 5NN %3");
  EXPECT_EQ(keyer.snapshot().typedAhead, "");
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "DL1ABC5NNTT1");
}

TEST_F(CwMessagesTest, F3QueuesBehindF2) {
  inputs.rstSent = "599";
  queueMessage(keyer, 2, kF2);
  keyerTicks(20);  // inside the 5
  queueMessage(keyer, 3, kF3);
  // A character stays at the front of the buffer until it is complete, so the 5 is still there and
  // TU lands behind the whole F2 text.
  EXPECT_EQ(buffer(), "5NN %3 TU ");
  keyerTicksUntilIdle();
  EXPECT_EQ(keyer.sentText(), "5NNTT1TU");
}

TEST_F(CwMessagesTest, F3CutsACqAtOnce) {
  queueMessage(keyer, 1, kCq);
  EXPECT_EQ(buffer(), std::string(kCq) + kEndOfCq);
  // C opens with a dash of 27 ticks, so after five the key is still down.
  keyerTicks(5);
  ASSERT_TRUE(keyDown());
  // Behind a CQ the text replaces the buffer instead of joining it. The key goes up inside the
  // call, before another tick runs, and the blank in front of TU sets it apart from the broken-off
  // character.
  queueMessage(keyer, 3, kF3);
  EXPECT_FALSE(keyDown());
  EXPECT_EQ(buffer(), " TU ");
}

TEST_F(CwMessagesTest, MessageKeysEmptySentText) {
  keyer.appendToSendBuffer("AB");
  keyerTicksUntilIdle();
  ASSERT_EQ(keyer.sentText(), "AB");
  // Queuing clears the collected text even when the message itself is empty.
  queueMessage(keyer, 4, "");
  EXPECT_EQ(keyer.sentText(), "");
}

TEST_F(CwMessagesTest, DupeNoticeReplacesWhatIsBeingSent) {
  // With nothing being sent there is nothing to replace, and the notice is dropped rather than
  // queued.
  kalmo::sendDupeNotice(keyer, kDupe);
  EXPECT_EQ(buffer(), "");
  queueMessage(keyer, 2, kF2);
  keyerTicks(3);
  kalmo::sendDupeNotice(keyer, kDupe);
  EXPECT_EQ(buffer(), " QSO B4");
  EXPECT_FALSE(keyDown());
}

TEST(StoredMessage, F10GetsTheTypedAheadSlotsAndEveryMessageIsCut) {
  struct Case {
    int n;
    std::string typed;
    std::string stored;
  };
  // Message 10 loses any # that was typed and gets four of its own, after %1 where the text opens
  // with it. Other messages keep their #. The limit of 35 characters includes the slots: 2 + 4 +
  // 29 in the long case.
  for (const Case& c :
       {Case{10, "%1 5NN %3", "%1#### 5NN %3"}, Case{10, "TU", "T####U"},
        Case{10, "%1 #TU#", "%1#### TU"}, Case{10, "", "####"},
        Case{10, "%1" + std::string(40, 'E'), "%1####" + std::string(29, 'E')},
        Case{3, "TU 73 #", "TU 73 #"}, Case{3, std::string(40, 'E'), std::string(35, 'E')}}) {
    EXPECT_EQ(kalmo::storedMessage(c.n, c.typed), c.stored) << c.n << " " << c.typed;
  }
}

class CqLoopTest : public CwMessagesTest {
 protected:
  CqLoopTest() {
    Keyer::TicksHeld held(keyer);
    held->cqLoopOn = true;
    // The count has to pass the delay, so a delay of 54 brings the next CQ on clock tick 55.
    held->cqLoopDelay = 54;
  }
  // Runs the CQ to its end marker and counts the clock ticks (with no
  // keyer ticks between them) until the next CQ starts.
  int clockTicksUntilNextCq(int limit = 200) {
    keyerTicksUntilIdle();
    // The limit is far beyond the 55 ticks of the delay, so 0 means that the loop is not going to
    // call. Without keyer ticks in between, the new CQ is still whole in the buffer when a test
    // reads it.
    for (int n = 1; n <= limit; ++n) {
      keyer.userTimerTick();
      if (keyer.sending()) return n;
    }
    return 0;
  }
};

TEST_F(CqLoopTest, NextCqStarts55ClockTicksAfterTheEndOfTheLast) {
  queueMessage(keyer, 1, kCq);
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
  EXPECT_EQ(buffer(), std::string(kCq) + kEndOfCq);
  // This round runs out the CQ that the loop itself started, which shows that the count begins
  // again without a key press.
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
}

TEST_F(CqLoopTest, TheLoopSendsTheF1MessageAsItIsWhenItCalls) {
  queueMessage(keyer, 1, kCq);
  inputs.f1Message = "CQ CQ";  // edited while the CQ went out
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
  EXPECT_EQ(buffer(), std::string("CQ CQ") + kEndOfCq);
}

TEST_F(CqLoopTest, AnotherMessageHoldsTheLoopAndF1ReleasesIt) {
  queueMessage(keyer, 1, kCq);
  keyerTicksUntilIdle();
  for (int n = 0; n < 20; ++n) keyer.userTimerTick();
  queueMessage(keyer, 2, kF2);
  EXPECT_TRUE(keyer.snapshot().cqLoopHeld);
  EXPECT_EQ(clockTicksUntilNextCq(), 0);  // F2 went out and no CQ followed
  queueMessage(keyer, 1, kCq);
  EXPECT_FALSE(keyer.snapshot().cqLoopHeld);
  EXPECT_EQ(buffer(), std::string(kCq) + kEndOfCq);
  // The count starts afresh: had the twenty ticks before F2 been kept, the CQ would come after 35.
  EXPECT_EQ(clockTicksUntilNextCq(), 55);
}

TEST_F(CqLoopTest, AbortHoldsTheLoop) {
  queueMessage(keyer, 1, kCq);
  keyerTicks(30);
  keyer.abortSending();
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
}

TEST_F(CqLoopTest, OffTheLoopCountsNothing) {
  Keyer::TicksHeld(keyer)->cqLoopOn = false;
  queueMessage(keyer, 1, kCq);
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
  EXPECT_EQ(keyer.snapshot().cqLoopTicks, 0);
}

TEST_F(CqLoopTest, SwitchedOffItNeverCallsEvenWithItsCountAboveAShorterDelay) {
  queueMessage(keyer, 1, kCq);
  keyerTicksUntilIdle();
  for (int n = 0; n < 40; ++n) keyer.userTimerTick();
  {
    // The 40 ticks already counted are under the old delay of 54 but over the new one of 18, so a
    // loop that compared the two without looking at the switch would call at once. The block ends
    // the hold before ticks run again.
    Keyer::TicksHeld held(keyer);  // a setup with the loop off and 1 s
    held->cqLoopOn = false;
    held->cqLoopDelay = 18;
  }
  EXPECT_EQ(clockTicksUntilNextCq(), 0);
}

}  // namespace
