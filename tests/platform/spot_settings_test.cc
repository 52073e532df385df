/*
 * Parses configuration text into a Config and checks what spotSettings makes of its spots keys.
 * The result is empty when no server is named, filled in when at least one is, and a ConfigError
 * when a value cannot be used. The values are judged by spotSettings and not by the parser, which
 * is why the failing cases parse outside the try block.
 */
#include "platform/spot_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(SpotSettings, ComeFromTheSpotsKeys) {
  Config none;
  EXPECT_EQ(spotSettings(none), std::nullopt);
  // The word none stands for no server, and a login by itself does not turn the spots on.
  none.parse("spots.cluster = none\nspots.login = SM5XX\n", "kalmo.conf");
  EXPECT_EQ(spotSettings(none), std::nullopt);

  Config full;
  full.parse(
      "spots.cluster = node.example.org:7300, 127.0.0.1:8000\n"
      "spots.skimmer = [::1]:7000\n"
      "spots.login = SM5XX-2\nspots.password-file = /home/op/.cluster\n"
      "spots.commands = set/skimmer; set/filter cw ;;\nspots.max-age = 15\n",
      "kalmo.conf");
  std::optional<SpotSettings> s = spotSettings(full);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->clusters,
            (std::vector<SpotServer>{{"node.example.org", 7300}, {"127.0.0.1", 8000}}));
  // The brackets of an IPv6 address stay in the host; the port is what follows the colon after
  // them.
  EXPECT_EQ(s->skimmers, (std::vector<SpotServer>{{"[::1]", 7000}}));
  EXPECT_EQ(s->login, "SM5XX-2");
  EXPECT_EQ(s->passwordFile, "/home/op/.cluster");
  // Commands are split at semicolons and trimmed, and the empty pieces that ";;" leaves are
  // dropped.
  EXPECT_EQ(s->commands, (std::vector<std::string>{"set/skimmer", "set/filter cw"}));
  EXPECT_EQ(s->maxAgeMinutes, 15);

  Config plain;
  plain.parse("spots.skimmer = localhost:7000\n", "kalmo.conf");
  s = spotSettings(plain);
  ASSERT_TRUE(s.has_value());
  EXPECT_TRUE(s->login.empty());
  // The age is 30 minutes when its key is missing.
  EXPECT_EQ(s->maxAgeMinutes, 30);
}

TEST(SpotSettings, AValueThatCannotBeUsedIsNamedWithItsPlace) {
  struct Case {
    std::string text, message;
  };
  // One bad entry fails the whole list: a:1 is usable, but 99999 is above 65535, the highest port.
  for (const Case& c : {
           Case{"spots.cluster = node.example.org\n",
                "kalmo.conf:1: spots.cluster needs HOST:PORT"},
           Case{"spots.cluster = a:1, b:99999\n", "kalmo.conf:1: spots.cluster needs HOST:PORT"},
           Case{"spots.skimmer = :7000\n", "kalmo.conf:1: spots.skimmer needs HOST:PORT"},
           Case{"spots.cluster = a:1\nspots.max-age = 0\n", "kalmo.conf:2: spots.max-age needs"},
           Case{"spots.cluster = a:1\nspots.max-age = 10m\n", "kalmo.conf:2: spots.max-age needs"},
       }) {
    Config config;
    config.parse(c.text, "kalmo.conf");
    if (c.message.empty()) {
      EXPECT_NO_THROW(spotSettings(config)) << c.text;
      continue;
    }
    try {
      spotSettings(config);
      ADD_FAILURE() << c.text;
    } catch (const ConfigError& e) {
      // rfind from position 0 tests for a prefix, so the wording after it is free to change.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  Config blank;
  blank.set("spots.cluster", "a:1");
  // The server a:1 is usable, so it is the space in the login that is refused.
  blank.set("spots.login", "SM5 XX", "--set");
  EXPECT_THROW(spotSettings(blank), ConfigError);
}

}  // namespace
}  // namespace platform
