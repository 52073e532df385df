// The spot sources over TCP against the tests' own line server on loopback:
// the login dialogue and the commands, both line formats and the lines that
// are not spots passed on as they came, telnet commands taken out, a line
// too long dropped, a flood held to the queue's bound, a source that hangs
// mid-line, closes, restarts or cannot be reached.
#include "platform/linux/tcp_spot_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback.h"
#include "support/spot_line_server.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Kind = SpotEvent::Kind;
using testing_support::SpotLineServer;
using testing_support::SpotStream;

// An upper bound only: the waits return as soon as their condition holds, so the full ten seconds
// pass only in a test that is about to fail.
constexpr auto kPatience = 10s;

// The events a source delivers, gathered as its hook tells.
class Events {
 public:
  // The hook does no more than raise a flag and wake the waiter; the events themselves are taken
  // in waitUntil, on the test's own thread. That is why the gathered list needs no lock. The hook
  // keeps a pointer to this object, so an Events must be declared after its source and be
  // destroyed before it.
  explicit Events(SpotSource& source) : source_(source) {
    source_.setArrivalHook([this] {
      std::lock_guard lock(mutex_);
      arrived_ = true;
      cv_.notify_all();
    });
  }
  // Takes the hook away while the mutex and the condition variable still exist; a later event
  // would otherwise call into a destroyed object.
  ~Events() { source_.setArrivalHook({}); }

  // Takes events until done says the list is complete, or patience ran out.
  template <class Done>
  bool waitUntil(Done done, std::chrono::milliseconds patience = kPatience) {
    // Fixed once for the whole call: events that do not complete the list wake the loop but do not
    // start the patience anew.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      // Taken before the first wait, so events that came before the hook was set are found too.
      // The mutex is not held here, which leaves the hook free to run during the take.
      for (SpotEvent& e : source_.take()) all.push_back(std::move(e));
      if (done(all)) return true;
      std::unique_lock lock(mutex_);
      // An event that arrives between the take above and this wait has already set the flag, so
      // the wait ends at once and no wake-up is lost.
      if (!cv_.wait_until(lock, deadline, [&] { return arrived_; })) return done(all);
      // Cleared under the lock and before the next take: an arrival from here on sets it again. At
      // worst this costs one more round that takes nothing.
      arrived_ = false;
    }
  }
  bool waitForLine(const std::string& line) {
    // Searches everything gathered so far, not just new events, so a test may wait for the lines
    // of two sources in either order.
    return waitUntil([&](const std::vector<SpotEvent>& events) {
      for (const SpotEvent& e : events)
        if (e.kind == Kind::kLine && e.line == line) return true;
      return false;
    });
  }
  // Counts what earlier waits have gathered; it takes nothing from the source itself.
  size_t countOf(Kind kind) const {
    size_t n = 0;
    for (const SpotEvent& e : all) n += e.kind == kind;
    return n;
  }
  // The count runs from the start of the test, not from this call. With two sources, three kUp
  // events mean both first connections and one reconnection.
  bool waitForCount(Kind kind, size_t count) {
    return waitUntil([&](const std::vector<SpotEvent>& events) {
      size_t n = 0;
      for (const SpotEvent& e : events) n += e.kind == kind;
      return n >= count;
    });
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    for (const SpotEvent& e : all)
      if (e.kind == Kind::kLine) result.push_back(e.line);
    return result;
  }

  // Grows only in waitUntil, in the order of delivery, and is never emptied; the tests compare it
  // whole.
  std::vector<SpotEvent> all;

 private:
  SpotSource& source_;
  std::mutex mutex_;
  std::condition_variable cv_;
  // Guarded by mutex_.
  bool arrived_ = false;
};

// The tests number the sources with the clusters first: with one cluster and one skimmer, the
// cluster is source 0 and the skimmer source 1. Clusters are given by numeric address and skimmers
// by host name, so both forms are used.
SpotSettings settingsFor(std::vector<int> clusterPorts, std::vector<int> skimmerPorts = {},
                         std::vector<std::string> commands = {}) {
  SpotSettings settings;
  for (int port : clusterPorts) settings.clusters.push_back({"127.0.0.1", port});
  for (int port : skimmerPorts) settings.skimmers.push_back({"localhost", port});
  settings.commands = std::move(commands);
  return settings;
}

const std::string kSkimmerSpot = "DX de SM5XYZ-#: 14025.0 OH2BH CW 24 dB 28 WPM CQ 1234Z";
const std::string kClusterSpot = "DX de OH1AA:     7005.5  SM5ABC       tnx qso          2359Z";

TEST(TcpSpotSource, LogsInSendsTheCommandsAndPassesTheLinesOn) {
  // The line endings are mixed on purpose, CR LF and a bare LF; the expected lines below carry
  // neither.
  SpotLineServer server(
      {.lines = {kSkimmerSpot + "\r\n", "To ALL de SM5XYZ: good luck\r\n", kClusterSpot + "\n"},
       .commandsBefore = 2});
  TcpSpotSource source(settingsFor({server.port()}, {}, {"set/skimmer", "set/filter cw"}), "SM5XX",
                       "");
  Events events(source);
  // The last line sent is the one waited for: on a single connection the earlier ones must have
  // come before it, so the exact comparisons below do not race.
  ASSERT_TRUE(events.waitForLine(kClusterSpot)) << events.lines().size();
  EXPECT_EQ(server.received(), (std::vector<std::string>{"SM5XX", "set/skimmer", "set/filter cw"}));
  EXPECT_EQ(events.lines(),
            (std::vector<std::string>{"Hello, welcome to the test node", kSkimmerSpot,
                                      "To ALL de SM5XYZ: good luck", kClusterSpot}));
  ASSERT_FALSE(events.all.empty());
  EXPECT_EQ(events.all.front(), (SpotEvent{Kind::kUp, 0, {}}));
  EXPECT_EQ(source.names(), std::vector<std::string>{"CLUSTER 1"});
}

// A line sent goes to a source that is logged in to, with CR LF; one to a
// source that is down, or holding a control byte, is refused.
TEST(TcpSpotSource, SendsALineToASourceThatIsLoggedInTo) {
  SpotLineServer server({.lines = {kSkimmerSpot + "\r\n"}});
  const int closedPort = testing_support::freeLoopbackPort();
  TcpSpotSource source(settingsFor({server.port(), closedPort}), "SM5XX", "");
  Events events(source);
  ASSERT_TRUE(events.waitForLine(kSkimmerSpot));
  // Without this wait the refusal below could be tested while the connection attempt is still
  // under way.
  ASSERT_TRUE(events.waitForCount(Kind::kDown, 1));
  EXPECT_FALSE(source.send(1, "DX 14025.0 OH2BH CW"));  // down
  EXPECT_FALSE(source.send(2, "DX 14025.0 OH2BH CW"));  // no such source
  // A line break inside the text would turn one send into two commands at the node.
  EXPECT_FALSE(source.send(0, "DX 14025.0 OH2BH\r\nset/password"));
  EXPECT_FALSE(source.send(0, std::string(TcpSpotSource::kMaxLineLength + 1, 'A')));
  // The valid line goes last, so anything wrongly sent to source 0 before it would show in the
  // server's list.
  ASSERT_TRUE(source.send(0, "DX 14025.0 OH2BH CW"));
  ASSERT_TRUE(server.waitForReceived(2, kPatience));
  EXPECT_EQ(server.received(), (std::vector<std::string>{"SM5XX", "DX 14025.0 OH2BH CW"}));
}

// One login dialogue; sent holds the exact lines the server must receive, in order, and name
// becomes the test's suffix, so it must be unique and without spaces.
struct DialogueCase {
  const char* name;
  SpotStream stream;
  std::string password;
  std::vector<std::string> sent;
};

class TcpSpotSourceDialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(TcpSpotSourceDialogue, AnswersThePrompts) {
  const DialogueCase& c = GetParam();
  SpotLineServer server(c.stream);
  TcpSpotSource source(settingsFor({server.port()}, {}, {"sh/dx"}), "SM5XX", c.password);
  Events events(source);
  ASSERT_TRUE(events.waitForLine(kSkimmerSpot));
  // The spot can reach the client before the server has read the last command, so both sides are
  // waited for.
  ASSERT_TRUE(server.waitForReceived(c.sent.size(), kPatience));
  EXPECT_EQ(server.received(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, TcpSpotSourceDialogue,
    testing::Values(
        DialogueCase{"Login", {.lines = {kSkimmerSpot + "\r\n"}}, "", {"SM5XX", "sh/dx"}},
        DialogueCase{"CallPrompt",
                     {.prompt = "Please enter your call: ", .lines = {kSkimmerSpot + "\r\n"}},
                     "",
                     {"SM5XX", "sh/dx"}},
        DialogueCase{"Password",
                     {.askPassword = true, .lines = {kSkimmerSpot + "\r\n"}},
                     "s3cret",
                     {"SM5XX", "s3cret", "sh/dx"}},
        DialogueCase{"TelnetCommandsAroundThePrompt",
                     {.prompt = "\xff\xfb\x01\xff\xfa\x18\x01\xff\xf0login: \xff\xfd\x03",
                      .lines = {kSkimmerSpot + "\r\n"}},
                     "",
                     {"SM5XX", "sh/dx"}},
        DialogueCase{"AFeedWithoutLogin",
                     {.prompt = "", .welcome = "", .lines = {kSkimmerSpot + "\r\n"}},
                     "",
                     {"sh/dx"}}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return std::string(info.param.name); });

TEST(TcpSpotSource, DropsALineTooLongAndKeepsTheNext) {
  const std::string endless(TcpSpotSource::kMaxLineLength * 20, 'X');
  // The second line is exactly at the limit and must pass: the limit is inclusive and leaves out
  // the line end.
  SpotLineServer server(
      {.lines = {"DX de " + endless + "\r\n",
                 std::string(TcpSpotSource::kMaxLineLength, 'Y') + "\n", kSkimmerSpot + "\r\n"}});
  TcpSpotSource source(settingsFor({server.port()}), "SM5XX", "");
  Events events(source);
  ASSERT_TRUE(events.waitForLine(kSkimmerSpot));
  EXPECT_EQ(events.lines(), (std::vector<std::string>{
                                "Hello, welcome to the test node",
                                std::string(TcpSpotSource::kMaxLineLength, 'Y'), kSkimmerSpot}));
  // Counted once per line, though this one is over twenty times the limit.
  EXPECT_EQ(source.counts().tooLong, 1u);
}

TEST(TcpSpotSource, AFloodKeepsTheNewestLinesUpToTheBound) {
  SpotStream stream;
  constexpr int kSpots = 10000;
  // The number in the call makes each spot unique. The last has i = 9999, and 9999 % 70 = 59,
  // which gives the 14059.0 and K9999A expected at the end.
  for (int i = 0; i < kSpots; ++i)
    stream.lines.push_back("DX de SM5XYZ-#: " + std::to_string(14000 + i % 70) + ".0 K" +
                           std::to_string(i) + "A CW 1234Z\r\n");
  SpotLineServer server(stream);
  TcpSpotSource source(settingsFor({server.port()}), "SM5XX", "");
  // Nothing is taken until the whole flood came: the welcome and the spots
  // beyond the bound were dropped, the oldest first.
  const size_t expectedDrops = kSpots + 1 - TcpSpotSource::kMaxQueuedLines;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Polls the counter instead of using Events, whose takes would empty the queue and keep it from
  // reaching its bound.
  while (source.counts().dropped < expectedDrops && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  ASSERT_EQ(source.counts().dropped, expectedDrops);
  std::vector<std::string> lines;
  // State events may stand among the lines; the bound checked here is on lines alone.
  for (const SpotEvent& e : source.take())
    if (e.kind == Kind::kLine) lines.push_back(e.line);
  ASSERT_EQ(lines.size(), TcpSpotSource::kMaxQueuedLines);
  EXPECT_EQ(lines.back(), "DX de SM5XYZ-#: 14059.0 K9999A CW 1234Z");
}

TEST(TcpSpotSource, ASourceThatHangsMidLineOrRestartsIsReportedAndTriedAgain) {
  SpotLineServer cluster({.lines = {kSkimmerSpot + "\r\n", "DX de SM5XYZ-#: 14025.0 OH2"}});
  SpotLineServer skimmer({.lines = {kClusterSpot + "\r\n"}});
  TcpSpotSource source(settingsFor({cluster.port()}, {skimmer.port()}), "SM5XX", "");
  Events events(source);
  ASSERT_TRUE(events.waitForLine(kSkimmerSpot));
  ASSERT_TRUE(events.waitForLine(kClusterSpot));
  // The half line must have left the server before the connection is cut, or the test would not
  // cover a line broken off.
  ASSERT_TRUE(cluster.waitForStreamSent(kPatience));
  // The line cut off is no line; the node restarts and is logged in to again.
  cluster.dropClient();
  ASSERT_TRUE(events.waitForCount(Kind::kDown, 1));
  // Two first connections and the cluster's second one.
  ASSERT_TRUE(events.waitForCount(Kind::kUp, 3)) << cluster.connections();
  // One call per connection; no commands are configured here.
  EXPECT_EQ(cluster.received(), (std::vector<std::string>{"SM5XX", "SM5XX"}));
  for (const std::string& line : events.lines()) EXPECT_FALSE(line.ends_with("OH2")) << line;
  std::vector<SpotEvent> skimmerStates;
  for (const SpotEvent& e : events.all)
    if (e.kind != Kind::kLine && e.source == 1) skimmerStates.push_back(e);
  // The skimmer's single kUp shows that the cluster's loss did not touch the other connection.
  EXPECT_EQ(skimmerStates, (std::vector<SpotEvent>{{Kind::kUp, 1, {}}})) << "the skimmer stayed up";
  EXPECT_EQ(source.names(), (std::vector<std::string>{"CLUSTER 1", "SKIMMER 1"}));
}

TEST(TcpSpotSource, ASourceThatClosesIsReportedOnceAndTriedAgain) {
  SpotLineServer server({.lines = {kSkimmerSpot + "\r\n"}, .closeAfter = true});
  TcpSpotSource source(settingsFor({server.port()}), "SM5XX", "");
  Events events(source);
  ASSERT_TRUE(events.waitForCount(Kind::kUp, 2));
  // A lower bound, since the server may have closed again by the time the second kUp is taken.
  EXPECT_GE(events.countOf(Kind::kDown), 1u);
  EXPECT_GE(server.connections(), 2);
}

TEST(TcpSpotSource, ASourceThatCannotBeReachedIsReportedOnce) {
  const int port = testing_support::freeLoopbackPort();
  TcpSpotSource source(settingsFor({port}), "SM5XX", "");
  Events events(source);
  ASSERT_TRUE(events.waitForCount(Kind::kDown, 1));
  // The retries after 1 and 2 seconds fail as well, without a word.
  events.waitUntil([](const std::vector<SpotEvent>&) { return false; }, 3500ms);
  // The condition above is never true, so the whole 3.5 seconds pass; the retries fall at about 1
  // and 1 + 2 = 3 seconds, inside that time, and must add nothing to the list.
  EXPECT_EQ(events.all, (std::vector<SpotEvent>{{Kind::kDown, 0, {}}}));
}

}  // namespace
}  // namespace platform
