#include "platform/linux/mqtt/mosquitto_station_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/linux/station_link_plugin.h"
#include "platform/station_message.h"
#include "support/private_broker.h"

namespace platform {
namespace {

using testing_support::BrokerOptions;
using testing_support::PrivateBroker;

constexpr const char* kCall = "OH0/SM5ABC";
constexpr const char* kContest = "SAC26";

// Different tags give different records, already in the first byte; the sum wraps at 256.
LinkRecord recordWith(uint8_t tag) {
  LinkRecord r{};
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(tag + i);
  return r;
}

// Polls every 10 ms for up to 15 seconds. The condition runs many times and may have side effects:
// hasReceived collects what has come in each time.
bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The QSOs of a position's log when it starts, by index.
using StartLog = std::map<uint32_t, LinkRecord>;

// A position: its link and everything it has received so far. It starts
// as kalmo does: its log is handed to the link first.
struct Position {
  Position(const PrivateBroker& broker, const std::string& name, int copy = 0,
           const StartLog& log = {})
      : Position(broker, broker.settings(name), copy, log) {}
  Position(const PrivateBroker& broker, const StationLinkSettings& settings, int copy = 0,
           const StartLog& log = {})
      : link(std::make_unique<MosquittoStationLink>(
            settings, readBrokerPassword(settings),
            broker.place(settings.station, kCall, kContest, copy))) {
    for (const auto& [index, record] : log) link->publish(index, record, 0);
    link->publishedOwnLog();
  }

  // What the link hands over is moved to got and stays there, so a later check still finds it. got
  // grows only here, so reading it directly shows the state of the last poll.
  const std::vector<QsoVersion>& poll() {
    for (QsoVersion& q : link->takeReceived()) got.push_back(std::move(q));
    return got;
  }
  // Searches everything received so far, not just the newest, so a test for an edit needs a record
  // unlike the earlier one.
  bool hasReceived(const std::string& owner, uint32_t index, const LinkRecord& record) {
    for (const QsoVersion& q : poll())
      if (q.position == owner && q.index == index && q.record == record) return true;
    return false;
  }
  bool connected() const { return link->status().connected; }
  // Both parts are needed: a link that has published nothing has nothing waiting even without a
  // connection.
  bool settled() const {
    StationLinkStatus s = link->status();
    return s.connected && s.waiting == 0;
  }

  std::unique_ptr<MosquittoStationLink> link;
  std::vector<QsoVersion> got;
};

// The broker is started in the test bodies, because they need it with different options.
class StationLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = PrivateBroker::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_F(StationLinkTest, PositionsReceiveEachOthersVersionsButNotTheirOwn) {
  PrivateBroker broker;
  Position run(broker, "RUN"), mult(broker, "MULT");
  ASSERT_TRUE(eventually([&] { return run.connected() && mult.connected(); }));

  run.link->publish(1, recordWith(10), 14'012'300);
  mult.link->publish(1, recordWith(20), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(10)); }));
  ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 1, recordWith(20)); }));
  EXPECT_EQ(mult.got[0].frequencyHz, 14'012'300u);
  EXPECT_EQ(run.got[0].frequencyHz, 0u);

  // An edit is a newer version of the same QSO.
  uint64_t first = mult.got[0].version;
  run.link->publish(1, recordWith(11), 14'012'300);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(11)); }));
  // Owner and index are the same, so the higher version marks the edit as the newer one.
  EXPECT_GT(mult.got.back().version, first);
  // Settled first, so that a position's own contact, if it were sent back, has had its chance to
  // arrive.
  ASSERT_TRUE(eventually([&] { return run.settled() && mult.settled(); }));
  for (const QsoVersion& q : run.poll()) EXPECT_NE(q.position, "RUN");
  EXPECT_EQ(run.link->status().dropped, 0u);
}

TEST_F(StationLinkTest, ALateOrRestartedPositionGetsWhatTheBrokerKeeps) {
  PrivateBroker broker;
  {
    // This link is gone before MULT starts, so the five contacts can come only from the broker.
    Position run(broker, "RUN");
    for (uint32_t i = 1; i <= 5; ++i) run.link->publish(i, recordWith(static_cast<uint8_t>(i)), 0);
    ASSERT_TRUE(eventually([&] { return run.settled(); }));
  }
  Position mult(broker, "MULT");
  for (uint32_t i = 1; i <= 5; ++i)
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", i, recordWith(i)); })) << i;
  mult.link.reset();  // cut off, as by a kill: the broker keeps its session

  Position run(broker, "RUN");
  // Published while MULT is away, so it has to be kept for it.
  run.link->publish(6, recordWith(6), 0);
  ASSERT_TRUE(eventually([&] { return run.settled(); }));
  Position multAgain(broker, "MULT");
  ASSERT_TRUE(eventually([&] { return multAgain.hasReceived("RUN", 6, recordWith(6)); }));
  // A new run asks for them all again.
  EXPECT_TRUE(eventually([&] { return multAgain.hasReceived("RUN", 1, recordWith(1)); }));
}

TEST_F(StationLinkTest, QsosLoggedWhileTheBrokerIsDownFlowOnceItIsBack) {
  // Runs twice: once the broker keeps its store over the restart, once it comes back empty and the
  // positions must fill it again.
  for (bool persistence : {true, false}) {
    SCOPED_TRACE(persistence ? "with its persistence" : "empty after the restart");
    PrivateBroker broker({.persistence = persistence});
    Position run(broker, "RUN"), mult(broker, "MULT");
    run.link->publish(1, recordWith(1), 0);
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));

    broker.stop();
    if (!persistence) broker.forget();
    // Waits until both have noticed, so the next contacts are really published without a
    // connection.
    ASSERT_TRUE(eventually([&] { return !run.connected() && !mult.connected(); }));
    run.link->publish(2, recordWith(2), 0);
    mult.link->publish(1, recordWith(50), 0);
    EXPECT_EQ(run.link->status().waiting, 1u);
    EXPECT_FALSE(run.link->status().problem.empty());

    broker.start();
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 2, recordWith(2)); }));
    ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 1, recordWith(50)); }));
    ASSERT_TRUE(eventually([&] { return run.settled() && mult.settled(); }));
    // Whatever the broker lost, it has every QSO again for a newcomer.
    Position third(broker, "M2");
    // Contact 1 was delivered before the outage. After an empty restart the newcomer can get it
    // only if RUN publishes it again, not just contact 2, which was waiting.
    for (uint32_t i = 1; i <= 2; ++i)
      ASSERT_TRUE(eventually([&] { return third.hasReceived("RUN", i, recordWith(i)); }));
    ASSERT_TRUE(eventually([&] { return third.hasReceived("MULT", 1, recordWith(50)); }));
  }
}

TEST_F(StationLinkTest, APositionStartedBeforeTheBrokerConnectsOnceItIsUp) {
  PrivateBroker broker;
  broker.stop();
  Position run(broker, "RUN");
  run.link->publish(1, recordWith(1), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(run.connected());
  broker.start();
  ASSERT_TRUE(eventually([&] { return run.settled(); }));
}

TEST_F(StationLinkTest, AWrongPasswordIsRefusedAndSaidWithoutThePassword) {
  PrivateBroker broker;
  StationLinkSettings settings = broker.settings("RUN");
  settings.passwordFile = broker.writePasswordFile("wrong", "not-the-password");
  Position run(broker, settings);
  ASSERT_TRUE(eventually([&] { return !run.link->status().problem.empty(); }));
  StationLinkStatus s = run.link->status();
  EXPECT_FALSE(s.connected);
  EXPECT_NE(s.problem.find("refused"), std::string::npos) << s.problem;
  EXPECT_EQ(s.problem.find("not-the-password"), std::string::npos);
}

TEST_F(StationLinkTest, AHostilePublisherChangesNothingAndIsCounted) {
  PrivateBroker broker;
  Position run(broker, "RUN"), mult(broker, "MULT");
  ASSERT_TRUE(eventually([&] { return run.connected() && mult.connected(); }));
  std::string root = stationTopicRoot(kCall, kContest);
  QsoVersion good{"MULT", 3, 7, 0, recordWith(3)};
  std::string valid = encodeQsoMessage(good);
  std::string wrongFormat = valid;
  wrongFormat[2] = 1;  // the format before
  const std::vector<std::pair<std::string, std::string>> hostile = {
      {root + "/MULT/qso/3", valid.substr(1)},            // too short
      {root + "/MULT/qso/3", valid + "x"},                // too long
      {root + "/MULT/qso/3", std::string(1 << 20, 'A')},  // 1 MB
      {root + "/MULT/qso/3", wrongFormat},
      {root + "/M2/qso/3", valid},    // another owner's topic
      {root + "/MULT/qso/4", valid},  // another QSO's topic
      {root + "/MULT/qso/3", ""},     // a retained message taken away
      {root + "/MULT/desc", valid},   // a QSO where the position describes itself
  };
  for (const auto& [topic, payload] : hostile) broker.publishRaw(topic, payload);
  ASSERT_TRUE(eventually([&] { return run.link->status().dropped == hostile.size(); }))
      << run.link->status().dropped;
  // Another station's and another contest's topics are not this link's business.
  broker.publishRaw(stationTopicRoot("SM5XYZ", kContest) + "/MULT/qso/3", valid);
  mult.link->publish(1, recordWith(9), 0);
  ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 1, recordWith(9)); }));
  EXPECT_EQ(run.got.size(), 1u);
  EXPECT_EQ(run.link->status().dropped, hostile.size());
  EXPECT_TRUE(run.connected());
}

// A position's own leaves: a retained one given before the link is on the
// air goes once it is, reaches a position that comes later and is the
// newest given; the others take only the leaves they listen to, and never
// their own.
TEST_F(StationLinkTest, APositionsOwnLeavesReachTheOthersThatListen) {
  PrivateBroker broker;
  broker.stop();
  Position run(broker, "RUN");
  run.link->listen("tune");
  run.link->publishOwn("tune", "first", true);
  run.link->publishOwn("tune", "newest", true);
  run.link->publishOwn("other", "not listened to", true);
  broker.start();
  Position mult(broker, "MULT");
  mult.link->listen("tune");
  std::vector<PositionMessage> got;
  auto take = [&](const PositionMessage& wanted) {
    return eventually([&] {
      for (PositionMessage& m : mult.link->takeMessages()) got.push_back(std::move(m));
      return std::find(got.begin(), got.end(), wanted) != got.end();
    });
  };
  ASSERT_TRUE(take({"RUN", "tune", "newest"}));
  run.link->publishOwn("tune", "a spot", false);
  ASSERT_TRUE(take({"RUN", "tune", "a spot"}));
  mult.link->publishOwn("tune", "from MULT", true);
  mult.link->publish(1, recordWith(1), 0);
  ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 1, recordWith(1)); }));
  for (const PositionMessage& m : got) {
    EXPECT_EQ(m.position, "RUN");
    EXPECT_EQ(m.leaf, "tune");
    EXPECT_NE(m.payload, "first");
  }
  std::vector<PositionMessage> atRun = run.link->takeMessages();
  ASSERT_EQ(atRun.size(), 1u);
  EXPECT_EQ(atRun[0], (PositionMessage{"MULT", "tune", "from MULT"}));
  EXPECT_EQ(mult.link->status().dropped + mult.link->status().foreign, 0u);
  EXPECT_EQ(run.link->status().dropped + run.link->status().foreign, 0u);
}

// What the others send under a listened leaf is bounded: an oversized
// payload, a position name no position has, and a flood beyond what may
// wait are dropped and counted.
TEST_F(StationLinkTest, ListenedLeavesAreBoundedAndCheckedForTheirPosition) {
  PrivateBroker broker;
  Position run(broker, "RUN");
  run.link->listen("tune");
  ASSERT_TRUE(eventually([&] { return run.connected(); }));
  const std::string root = stationTopicRoot(kCall, kContest);
  broker.publishRaw(root + "/M2/tune", std::string(kMaxPositionMessageSize + 1, 'x'), false);
  broker.publishRaw(root + "/m2/tune", "lower case", false);
  broker.publishRaw(root + "/TOOLONG/tune", "seven letters", false);
  broker.publishRaw(root + "/M2/tune", std::string(kMaxPositionMessageSize, 'x'), false);
  std::vector<PositionMessage> one;
  ASSERT_TRUE(eventually([&] {
    for (PositionMessage& m : run.link->takeMessages()) one.push_back(std::move(m));
    return run.link->status().dropped == 3 && !one.empty();
  })) << run.link->status().dropped;
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].position, "M2");
  EXPECT_EQ(one[0].payload.size(), kMaxPositionMessageSize);

  const size_t flood = kMaxPositionMessagesWaiting + 50;
  for (size_t i = 0; i < flood; ++i) broker.publishRaw(root + "/M2/tune", std::to_string(i), false);
  ASSERT_TRUE(eventually([&] { return run.link->status().dropped == 3 + 50; }))
      << run.link->status().dropped;
  EXPECT_EQ(run.link->takeMessages().size(), kMaxPositionMessagesWaiting);
}

// What the hook is told of is there to take when it is told, and the hook
// may take it at once: a QSO, a dropped message, the loss of the broker.
TEST_F(StationLinkTest, TheArrivalHookIsToldOfWhatCameAsItComes) {
  PrivateBroker broker;
  Position run(broker, "RUN"), mult(broker, "MULT");
  ASSERT_TRUE(eventually([&] { return run.connected() && mult.connected(); }));
  std::mutex mutex;
  std::condition_variable told;
  std::vector<QsoVersion> taken;
  std::vector<StationLinkStatus> seen;
  mult.link->setArrivalHook([&] {
    std::lock_guard lock(mutex);
    for (QsoVersion& q : mult.link->takeReceived()) taken.push_back(std::move(q));
    seen.push_back(mult.link->status());
    told.notify_all();
  });
  auto toldOf = [&](const std::function<bool()>& condition) {
    std::unique_lock lock(mutex);
    return told.wait_for(lock, std::chrono::seconds(15), condition);
  };

  run.link->publish(1, recordWith(1), 0);
  EXPECT_TRUE(toldOf([&] { return taken.size() == 1 && taken[0].record == recordWith(1); }));
  broker.publishRaw(stationTopicRoot(kCall, kContest) + "/M2/qso/2", "not a QSO");
  EXPECT_TRUE(toldOf([&] { return !seen.empty() && seen.back().dropped == 1; }));
  broker.stop();
  EXPECT_TRUE(toldOf([&] { return !seen.empty() && !seen.back().connected; }));
  mult.link->setArrivalHook(nullptr);
}

// The program quits while the broker is down or going: the link ends at
// every moment of its reconnecting (a hang here would keep the program from
// ending; the watchdog turns it into a failure).
TEST_F(StationLinkTest, ALinkEndsWhileItsBrokerIsGone) {
  for (int afterMs : {0, 150, 300, 600, 1100}) {
    PrivateBroker broker;
    auto run = std::make_unique<Position>(broker, "RUN");
    auto mult = std::make_unique<Position>(broker, "MULT");
    ASSERT_TRUE(eventually([&] { return run->connected() && mult->connected(); }));
    run->link->publish(1, recordWith(1), 0);
    ASSERT_TRUE(eventually([&] { return mult->hasReceived("RUN", 1, recordWith(1)); }));
    broker.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    auto ended = std::async(std::launch::async, [&] {
      mult.reset();
      run.reset();
    });
    if (ended.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the links did not end " << afterMs << " ms after the broker stopped";
      // The future's destructor waits for the task, so returning from here would hang as well;
      // ending the process gets out.
      std::abort();
    }
  }
}

TEST_F(StationLinkTest, TlsWithTheStationsCa) {
  PrivateBroker broker({.tls = true});
  Position run(broker, "RUN"), mult(broker, "MULT");
  run.link->publish(1, recordWith(1), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));

  // A CA that did not sign the broker's certificate: no connection.
  PrivateBroker other({.tls = true});
  StationLinkSettings settings = broker.settings("M2");
  settings.tlsCa = other.caFile();
  Position stranger(broker, settings);
  ASSERT_TRUE(eventually([&] {
    return stranger.link->status().problem == "TLS refused: check net.tls-ca";
  })) << stranger.link->status().problem;
  EXPECT_FALSE(stranger.connected());
}

// A QSO's version is its owner's own count: an edit goes above every
// version the position gave out before, whether its state file or the
// broker remembers them.
TEST_F(StationLinkTest, AnEditGoesAboveWhatItReplacesWhicheverSideForgot) {
  for (bool stateFileLost : {true, false}) {
    SCOPED_TRACE(stateFileLost ? "the state file lost" : "the broker restarted empty");
    PrivateBroker broker({.persistence = true});
    Position mult(broker, "MULT");
    {
      Position run(broker, "RUN");
      for (uint32_t i = 1; i <= 3; ++i)
        run.link->publish(1, recordWith(static_cast<uint8_t>(i)), 0);
      ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(3)); }));
      ASSERT_TRUE(eventually([&] { return run.settled(); }));
    }
    const uint64_t before = mult.got.back().version;
    if (stateFileLost) {
      ::unlink(broker.place("RUN", kCall, kContest).stateFile.c_str());
    } else {
      broker.stop();
      broker.forget();
      broker.start();
    }
    Position run(broker, "RUN", 0, {{1, recordWith(3)}});
    run.link->publish(1, recordWith(4), 0);
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(4)); }))
        << run.link->status().twin << run.link->status().twinLog << run.link->status().problem;
    EXPECT_GT(mult.got.back().version, before);
  }
}

// A second kalmo under a name that is on the air (a copied kalmo.conf)
// says so, publishes nothing and leaves the first one's connection alone.
TEST_F(StationLinkTest, ASecondKalmoUnderATakenNamePublishesNothing) {
  PrivateBroker broker;
  Position run(broker, "RUN"), mult(broker, "MULT");
  run.link->publish(1, recordWith(1), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));
  std::atomic<int> runLost = 0;
  run.link->setArrivalHook([&] { runLost += run.link->status().connected ? 0 : 1; });

  Position twin(broker, "RUN", 1);
  ASSERT_TRUE(eventually([&] { return twin.link->status().twin; }));
  twin.link->publish(1, recordWith(99), 0);
  twin.link->publish(2, recordWith(98), 0);
  // The twin still hears the station.
  mult.link->publish(1, recordWith(20), 0);
  ASSERT_TRUE(eventually([&] { return twin.hasReceived("MULT", 1, recordWith(20)); }));
  run.link->publish(2, recordWith(2), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 2, recordWith(2)); }));
  for (const QsoVersion& q : mult.poll())
    EXPECT_TRUE(q.record != recordWith(99) && q.record != recordWith(98));
  for (const QsoVersion& q : twin.got) EXPECT_EQ(q.position, "MULT");
  twin.link.reset();
  mult.link->publish(2, recordWith(21), 0);
  ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 2, recordWith(21)); }));
  run.link->setArrivalHook(nullptr);
  EXPECT_EQ(runLost, 0);
  EXPECT_FALSE(run.link->status().twin);
  // The first is still on the air for the others.
  const auto positions = mult.link->status().positions;
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[1].description.position, "RUN");
  EXPECT_TRUE(positions[1].description.onAir);
}

// A second kalmo started while the position it copies is down (its log
// another one, or part of the position's) finds the QSOs the broker holds
// there unlike its own log: it stays off the air, so that the others keep
// the position's QSOs, and the position, back, is not kept off by it.
TEST_F(StationLinkTest, ATwinStartedWhileItsPositionIsDownLeavesThePositionItsQsos) {
  const StartLog runLog = {{1, recordWith(1)}, {2, recordWith(2)}};
  const std::vector<std::pair<const char*, StartLog>> twinLogs = {
      {"an empty log", {}},
      {"another QSO 1", {{1, recordWith(99)}}},
      {"the first of the position's QSOs", {{1, recordWith(1)}}},
  };
  for (const auto& [what, twinLog] : twinLogs) {
    SCOPED_TRACE(what);
    PrivateBroker broker;
    Position mult(broker, "MULT");
    {
      Position run(broker, "RUN", 0, runLog);
      ASSERT_TRUE(
          eventually([&] { return run.settled() && mult.hasReceived("RUN", 2, recordWith(2)); }));
    }
    Position twin(broker, "RUN", 1, twinLog);
    ASSERT_TRUE(eventually([&] { return twin.link->status().twinLog; }));
    EXPECT_TRUE(twin.link->status().twin);
    twin.link->publish(2, recordWith(98), 0);

    Position run(broker, "RUN", 0, runLog);
    run.link->publish(3, recordWith(3), 0);
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 3, recordWith(3)); }));
    EXPECT_FALSE(run.link->status().twin);
    // The twin now sees the position on the air.
    ASSERT_TRUE(eventually([&] { return !twin.link->status().twinLog; }));
    EXPECT_TRUE(twin.link->status().twin);
    twin.link.reset();
    Position late(broker, "M2");
    for (uint32_t i = 1; i <= 3; ++i)
      ASSERT_TRUE(eventually([&] { return late.hasReceived("RUN", i, recordWith(i)); })) << i;
    for (const Position* p : {&mult, &late})
      for (const QsoVersion& q : p->got)
        EXPECT_TRUE(q.record != recordWith(99) && q.record != recordWith(98) &&
                    q.record != recordWith(97));
    const auto positions = late.link->status().positions;
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[2].description.position, "RUN");
    EXPECT_TRUE(positions[2].description.onAir);
    EXPECT_EQ(run.link->status().foreign, 0u);
  }
}

// Two kalmo under one name that went on the air unseen by each other (both
// came to a broker that held nothing of them) hear each other's
// descriptions: the one of the higher instance leaves the air when the
// other's comes again after its answer, and looks again once it has gone.
TEST_F(StationLinkTest, ATwinThatWentOnTheAirUnseenIsFoundAndOneLeavesTheAir) {
  PrivateBroker broker;
  Position run(broker, "RUN", 0, {{1, recordWith(1)}}), mult(broker, "MULT");
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));
  const std::string root = stationTopicRoot(kCall, kContest);
  // The other kalmo, as its messages reach the broker: instance 1 is below
  // any other, so this one is the one to leave.
  const PositionDescription other{"RUN", PositionRole::kNone, "kalmo test", 1, 0, true};
  broker.publishRaw(descriptionTopic(root, "RUN"), encodeDescription(other));
  ASSERT_TRUE(eventually([&] { return run.link->status().foreign == 1; }));
  EXPECT_FALSE(run.link->status().twin);
  broker.publishRaw(descriptionTopic(root, "RUN"), encodeDescription(other));
  ASSERT_TRUE(eventually([&] { return run.link->status().twin; }));
  EXPECT_FALSE(run.link->status().twinLog);
  run.link->publish(2, recordWith(2), 0);
  // The other goes: this one looks again, finds its own QSOs, and is back.
  PositionDescription gone = other;
  gone.onAir = false;
  broker.publishRaw(descriptionTopic(root, "RUN"), encodeDescription(gone));
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 2, recordWith(2)); }));
  EXPECT_FALSE(run.link->status().twin);
  ASSERT_TRUE(eventually([&] {
    const auto positions = mult.link->status().positions;
    return positions.size() == 2 && positions[1].description.onAir &&
           positions[1].description.instance != other.instance;
  }));
}

// A forged version close to the highest a message may carry, on a QSO the
// owner logged, is answered from above as a lower one is; only the highest
// itself cannot be gone above.
TEST_F(StationLinkTest, AForgeryCloseToTheHighestVersionIsHealedByItsOwner) {
  for (bool whileOnTheAir : {true, false}) {
    SCOPED_TRACE(whileOnTheAir ? "while the owner is on the air" : "found at the owner's start");
    PrivateBroker broker;
    Position mult(broker, "MULT");
    auto run = std::make_unique<Position>(broker, "RUN", 0, StartLog{{1, recordWith(1)}});
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));
    if (!whileOnTheAir) run.reset();
    const std::string root = stationTopicRoot(kCall, kContest);
    const QsoVersion forged{"RUN", 1, kMaxLinkVersion - 5, 0, recordWith(66)};
    broker.publishRaw(qsoTopic(root, forged), encodeQsoMessage(forged));
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(66)); }));
    if (!whileOnTheAir)
      run = std::make_unique<Position>(broker, "RUN", 0, StartLog{{1, recordWith(1)}});
    ASSERT_TRUE(eventually([&] {
      mult.poll();
      return mult.got.back().record == recordWith(1) && mult.got.back().version > forged.version;
    }));
    // Its later edits reach the others too.
    run->link->publish(1, recordWith(2), 0);
    ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(2)); }));
  }
}

// What a position's description says of its clock is compared with this
// position's clock when it comes live, not from what the broker kept.
TEST_F(StationLinkTest, APositionsClockIsKnownFromItsLiveDescription) {
  PrivateBroker broker;
  Position run(broker, "RUN");
  const std::string root = stationTopicRoot(kCall, kContest);
  auto described = [](uint64_t clockUs) {
    return encodeDescription({"MULT", PositionRole::kMultiplier, "kalmo test", 7, clockUs, true});
  };
  auto nowUs = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  };
  auto multClock = [&]() -> std::optional<int64_t> {
    for (const auto& p : run.link->status().positions)
      if (p.description.position == "MULT") return p.clockOffsetUs;
    return std::nullopt;
  };
  ASSERT_TRUE(eventually([&] { return run.settled(); }));
  broker.publishRaw(descriptionTopic(root, "MULT"), described(nowUs() + 180'000'000));
  ASSERT_TRUE(eventually([&] { return multClock().has_value(); }));
  EXPECT_NEAR(static_cast<double>(*multClock()), 180e6, 5e6);
  broker.publishRaw(descriptionTopic(root, "MULT"), described(nowUs() - 30'000'000));
  ASSERT_TRUE(eventually([&] { return multClock() && *multClock() < 0; }));
  EXPECT_NEAR(static_cast<double>(*multClock()), -30e6, 5e6);
  // A position that comes later has only the kept one: it does not know.
  Position late(broker, "M2");
  ASSERT_TRUE(eventually([&] { return late.link->status().positions.size() == 3; }));
  for (const auto& p : late.link->status().positions)
    if (p.description.position == "MULT") EXPECT_FALSE(p.clockOffsetUs.has_value());
}

// A message on a position's own topic that it did not publish (a forged
// version far above its own) is answered with its own record above it.
TEST_F(StationLinkTest, AForgeryOnAPositionsTopicIsAnsweredByItsOwner) {
  PrivateBroker broker;
  Position run(broker, "RUN"), mult(broker, "MULT");
  run.link->publish(1, recordWith(1), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));
  const std::string root = stationTopicRoot(kCall, kContest);
  const QsoVersion forged{"RUN", 1, uint64_t{1} << 62, 0, recordWith(66)};
  broker.publishRaw(qsoTopic(root, forged), encodeQsoMessage(forged));
  ASSERT_TRUE(eventually([&] {
    mult.poll();
    return mult.got.back().record == recordWith(1) && mult.got.back().version > forged.version;
  }));
  EXPECT_EQ(run.link->status().foreign, 1u);
  run.link->publish(1, recordWith(2), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(2)); }));
  EXPECT_GT(mult.got.back().version, forged.version);

  // A description of another kalmo, and bytes, on its description's topic.
  PositionDescription other{"RUN", PositionRole::kNone, "x", 42, 0, true};
  broker.publishRaw(descriptionTopic(root, "RUN"), encodeDescription(other));
  broker.publishRaw(descriptionTopic(root, "RUN"), "garbage");
  ASSERT_TRUE(eventually([&] { return run.link->status().foreign == 3; }))
      << run.link->status().foreign;
  ASSERT_TRUE(eventually([&] {
    const auto positions = mult.link->status().positions;
    return positions.size() == 2 && positions[1].description.instance ==
                                        run.link->status().positions[1].description.instance;
  }));
  // A QSO of no place in its log is taken off the broker.
  const QsoVersion beyond{"RUN", 9, 5, 0, recordWith(9)};
  broker.publishRaw(qsoTopic(root, beyond), encodeQsoMessage(beyond));
  ASSERT_TRUE(eventually([&] { return run.link->status().foreign == 4; }));
  Position late(broker, "M2");
  ASSERT_TRUE(eventually([&] { return late.hasReceived("RUN", 1, recordWith(2)); }));
  for (const QsoVersion& q : late.poll()) EXPECT_NE(q.index, 9u);
}

// With the README's access list a forger who has another position's
// password cannot write on a position's topics at all.
TEST_F(StationLinkTest, WithTheAccessListOnlyTheOwnerWritesItsTopics) {
  PrivateBroker broker({.accessList = true});
  Position run(broker, "RUN"), mult(broker, "MULT");
  run.link->publish(1, recordWith(1), 0);
  ASSERT_TRUE(eventually([&] { return mult.hasReceived("RUN", 1, recordWith(1)); }));
  const std::string root = stationTopicRoot(kCall, kContest);
  const QsoVersion forged{"RUN", 1, uint64_t{1} << 62, 0, recordWith(66)};
  broker.publishRaw(qsoTopic(root, forged), encodeQsoMessage(forged), true, "MULT");
  const QsoVersion own{"MULT", 1, uint64_t{1} << 62, 0, recordWith(11)};
  broker.publishRaw(qsoTopic(root, own), encodeQsoMessage(own), true, "MULT");
  ASSERT_TRUE(eventually([&] { return run.hasReceived("MULT", 1, recordWith(11)); }));
  Position late(broker, "M2");
  ASSERT_TRUE(eventually([&] { return late.hasReceived("RUN", 1, recordWith(1)); }));
  for (const Position* p : {&mult, &late})
    for (const QsoVersion& q : p->got) EXPECT_NE(q.record, recordWith(66));
  EXPECT_EQ(run.link->status().foreign, 0u);
}

// Each position describes itself; one that quits is gone for the others,
// also for one that comes later.
TEST_F(StationLinkTest, EveryPositionKnowsTheStationsPositionsAndWhichAreOnTheAir) {
  PrivateBroker broker;
  StationLinkSettings runSettings = broker.settings("RUN"), multSettings = broker.settings("MULT");
  runSettings.role = "run";
  multSettings.role = "mult";
  Position run(broker, runSettings), mult(broker, multSettings);
  auto described = [](const Position& p) {
    std::vector<std::tuple<std::string, PositionRole, bool>> seen;
    for (const auto& q : p.link->status().positions)
      seen.emplace_back(q.description.position, q.description.role, q.description.onAir);
    return seen;
  };
  using Seen = std::vector<std::tuple<std::string, PositionRole, bool>>;
  const Seen both = {{"MULT", PositionRole::kMultiplier, true},
                     {"RUN", PositionRole::kRunning, true}};
  ASSERT_TRUE(eventually([&] { return described(run) == both && described(mult) == both; }));
  EXPECT_EQ(run.link->status().positions[0].description.program, "kalmo test");
  mult.link.reset();
  const Seen multGone = {{"MULT", PositionRole::kMultiplier, false},
                         {"RUN", PositionRole::kRunning, true}};
  ASSERT_TRUE(eventually([&] { return described(run) == multGone; }));
  Position late(broker, "M2");
  const Seen third = {{"M2", PositionRole::kNone, true}, multGone[0], multGone[1]};
  ASSERT_TRUE(eventually([&] { return described(late) == third; }));
}

TEST_F(StationLinkTest, ThePasswordFileMustBeTheOwnersAlone) {
  PrivateBroker broker;
  StationLinkSettings settings = broker.settings("RUN");
  EXPECT_EQ(readBrokerPassword(settings), PrivateBroker::kPassword);
  const std::string file = settings.passwordFile, directory = broker.root() + "/passwords";
  ::mkdir(directory.c_str(), 0700);
  const std::string empty = broker.writePasswordFile("empty", "");
  ::truncate(empty.c_str(), 0);
  const struct {
    std::string path;
    mode_t mode;
    std::string why;
  } cases[] = {
      {file, 0640, file + " can be read by its group"},
      {file, 0604, file + " can be read by others"},
      {directory, 0700, directory + " is not a file"},
      {empty, 0600, empty + " is empty"},
      {broker.root() + "/missing", 0600, "cannot read " + broker.root() + "/missing"},
  };
  for (const auto& c : cases) {
    ::chmod(c.path.c_str(), c.mode);
    settings.passwordFile = c.path;
    try {
      readBrokerPassword(settings);
      ADD_FAILURE() << c.why << ": taken";
    } catch (const ConfigError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.why), std::string::npos) << what;
      EXPECT_EQ(what.find(PrivateBroker::kPassword), std::string::npos) << what;
    }
    ::chmod(c.path.c_str(), 0600);
  }
  settings.passwordFile.clear();
  EXPECT_EQ(readBrokerPassword(settings), "");
}

}  // namespace
}  // namespace platform
