/*
 * Checks how settings text, environment variables and command-line options become a Config, and
 * how a Config becomes the settings of the radio and the station link. Most tests parse literal
 * text under the name kalmo.conf, then read keys back or compare the start of a ConfigError's
 * message. The loadConfig tests add a temporary directory and a made-up environment, so the
 * variables of whoever runs them play no part. A key or value that is wrong by itself fails while
 * it is read; a combination that is wrong fails later, when stationLinkSettings looks at the keys
 * together.
 */
#include "platform/config.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/rig_settings.h"
#include "platform/station_settings.h"
#include "support/fake_platform.h"

namespace {

using platform::Config;
using platform::ConfigArguments;
using platform::ConfigError;

// The lambda holds its own copy of the map, so the returned function stays valid after the
// argument is gone. A name not in the map gives nullopt, which differs from a variable set to an
// empty string.
platform::Environment environment(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Config, ReadsKeyValueLinesWithComments) {
  Config c;
  c.parse(
      "# keying\n"
      "com1 = /dev/ttyUSB0   # the USB adapter\n"
      "  LPT1=/dev/parport0\r\n"
      "\n"
      "printer.lpt1 = cups:Label_Printer\n"
      "sound.device = none\n"
      "com2 =\n",
      "kalmo.conf");
  EXPECT_EQ(c.get("com1"), "/dev/ttyUSB0");
  // The text has LPT1 and ends the line with CR LF: the key is found in lower case and the value
  // carries no trailing CR.
  EXPECT_EQ(c.get("lpt1"), "/dev/parport0");
  EXPECT_EQ(c.get("printer.lpt1"), "cups:Label_Printer");
  EXPECT_EQ(c.get("sound.device"), "none");
  // A key given with nothing after the equals sign reads like com3, which the text never mentions.
  EXPECT_EQ(c.get("com2"), std::nullopt);
  EXPECT_EQ(c.get("com3"), std::nullopt);
}

TEST(Config, MistakesAreReportedWithTheirLine) {
  // The first text has no equals sign, the second a key that does not exist.
  for (const char* text : {"com1 /dev/ttyS0\n", "comm1 = /dev/ttyS0\n"}) {
    Config c;
    try {
      c.parse(std::string("# first\n") + text, "kalmo.conf");
      FAIL() << text;
    } catch (const ConfigError& e) {
      // rfind with position 0 can match only at the very start, which makes this a prefix test;
      // the wording after the place is left open.
      EXPECT_EQ(std::string(e.what()).rfind("kalmo.conf:2: ", 0), 0u) << e.what();
    }
  }
}

TEST(Config, ValuesAreCheckedWhereTheyAreGiven) {
  struct Case {
    const char* line;
    bool fine;
  };
  // Several cases sit at an edge: port 65536 is one above the largest possible, and port 0 is
  // refused as well. The brackets in [::1]:4532 keep the colons of the address apart from the one
  // before the port. Values such as cat are case-sensitive, unlike keys.
  for (const Case& c : {Case{"rig.model = 2", true},
                        Case{"rig.model = none", true},
                        Case{"rig.model = 3073", true},
                        Case{"rig.model = ic7300", false},
                        Case{"rig.model = 0", false},
                        Case{"rig.model = -1", false},
                        Case{"rig.speed = 38400", true},
                        Case{"rig.speed = fast", false},
                        Case{"rig.device = /dev/ttyUSB0", true},
                        Case{"rig.device = [::1]:4532", true},
                        Case{"rig.device = 127.0.0.1:notaport", false},
                        Case{"rig.device = 127.0.0.1:70000", false},
                        Case{"rig.device = :4532", false},
                        Case{"rig.device = ttyUSB0", false},
                        Case{"rig.poll-ms = 200", true},
                        Case{"rig.poll-ms = 5", false},
                        Case{"rig.poll-ms = 200ms", false},
                        Case{"rig.ptt = cat", true},
                        Case{"rig.ptt = port", true},
                        Case{"rig.ptt = CAT", false},
                        Case{"rig.device = localhost:4532", true},
                        Case{"net.broker = 192.168.1.5:1883", true},
                        Case{"net.broker = broker.lan:8883", true},
                        Case{"net.broker = none", true},
                        Case{"net.broker = broker.lan", false},
                        Case{"net.broker = :1883", false},
                        Case{"net.broker = broker.lan:0", false},
                        Case{"net.broker = broker.lan:65536", false},
                        Case{"net.broker = broker.lan:1883x", false},
                        Case{"net.station = RUN", true},
                        Case{"net.station = m2", true},
                        Case{"net.station = RUN1234", false},
                        Case{"net.station = R-1", false},
                        Case{"net.station = R/1", false},
                        Case{"cabrillo.version = 2", true},
                        Case{"cabrillo.version = 3", true},
                        Case{"cabrillo.version = 3.0", false},
                        Case{"cabrillo.version = 1", false},
                        Case{"cabrillo.version = 4", false},
                        Case{"cabrillo.version = three", false}}) {
    Config config;
    try {
      config.parse(std::string("# radio\n\n") + c.line + "\n", "kalmo.conf");
      // Reached only if parse did not throw, so a bad value that was accepted fails here and a
      // good one that was refused fails in the handler. EXPECT lets the remaining cases run either
      // way.
      EXPECT_TRUE(c.fine) << c.line;
    } catch (const ConfigError& e) {
      EXPECT_FALSE(c.fine) << c.line << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("kalmo.conf:3: ", 0), 0u) << e.what();
    }
  }
  // The environment and the command line name themselves.
  try {
    platform::loadConfig({}, environment({{"KALMO_RIG_PTT", "vox"}}));
    FAIL() << "rig.ptt = vox was taken";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("KALMO_RIG_PTT: rig.ptt = vox: ", 0), 0u) << e.what();
  }
  ConfigArguments args;
  // Filled in directly, without takeConfigArguments, so it is loadConfig itself that has to refuse
  // the value.
  args.settings = {{"rig.model", "x"}};
  EXPECT_THROW(platform::loadConfig(args, environment({})), ConfigError);
}

TEST(Config, RadioSettingsComeFromTheRigKeys) {
  Config none;
  EXPECT_EQ(platform::rigSettings(none), std::nullopt);
  none.parse("rig.model = none\nrig.device = /dev/ttyUSB1\n", "kalmo.conf");
  // A model of none switches the radio off even though a device is configured.
  EXPECT_EQ(platform::rigSettings(none), std::nullopt);

  Config network;
  network.parse("rig.model = 2\nrig.device = 127.0.0.1:4532\n", "kalmo.conf");
  auto n = platform::rigSettings(network);
  // ASSERT ends the test here if there are no settings; the lines below would otherwise
  // dereference an empty optional.
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->model, 2);
  EXPECT_EQ(n->modelOrigin, "kalmo.conf:1");
  EXPECT_EQ(n->device, "127.0.0.1:4532");
  // The text gives neither speed, poll interval nor PTT: the speed stays empty, while the other
  // two take their defaults of 200 ms and not through CAT.
  EXPECT_EQ(n->speed, std::nullopt);
  EXPECT_EQ(n->pollMs, 200);
  EXPECT_FALSE(n->pttThroughCat);

  Config serial;
  serial.parse(
      "rig.model = 3073\nrig.device = /dev/ttyUSB0\nrig.speed = 19200\n"
      "rig.poll-ms = 500\nrig.ptt = cat\n",
      "kalmo.conf");
  auto s = platform::rigSettings(serial);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->model, 3073);
  EXPECT_EQ(s->speed, 19200);
  EXPECT_EQ(s->pollMs, 500);
  EXPECT_TRUE(s->pttThroughCat);
}

TEST(Config, StationLinkSettingsComeFromTheNetKeys) {
  Config single;
  EXPECT_EQ(platform::stationLinkSettings(single), std::nullopt);
  single.parse("net.broker = none\nnet.station = RUN\n", "kalmo.conf");
  EXPECT_EQ(platform::stationLinkSettings(single), std::nullopt);

  Config full;
  full.parse(
      "net.broker = 10.0.0.2:8883\nnet.station = mult\nnet.user = sac\n"
      "net.password-file = /home/op/.broker\nnet.tls-ca = /etc/ssl/station.crt\n",
      "kalmo.conf");
  auto s = platform::stationLinkSettings(full);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->host, "10.0.0.2");
  EXPECT_EQ(s->port, 8883);
  // The station name is folded to upper case; the file has mult.
  EXPECT_EQ(s->station, "MULT");
  EXPECT_EQ(s->user, "sac");
  EXPECT_EQ(s->passwordFile, "/home/op/.broker");
  EXPECT_EQ(s->tlsCa, "/etc/ssl/station.crt");

  // What only the keys together can tell names the place of the key at fault.
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"net.broker = b:1883\n", "kalmo.conf:1: net.broker needs net.station"},
                        Case{"net.broker = b:1883\nnet.station = RUN\nnet.password-file = p\n",
                             "kalmo.conf:3: net.password-file needs net.user"}}) {
    Config config;
    // Stands outside the try block because each line is valid by itself; the error is expected
    // only from stationLinkSettings.
    config.parse(c.text, "kalmo.conf");
    try {
      platform::stationLinkSettings(config);
      FAIL() << c.text;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(Config, CommandLineOptionsAreTakenOutOfTheArguments) {
  std::vector<std::string> args = {"--set", "com1=/dev/ttyS0", "SAC", "--config=/x.conf",
                                   "--set=sound.device=none"};
  // Takes the options and their values out of args, so that only SAC is left for the program. Both
  // spellings are covered, and in --set=sound.device=none the second equals sign separates key
  // from value.
  ConfigArguments a = platform::takeConfigArguments(args);
  EXPECT_EQ(args, std::vector<std::string>{"SAC"});
  EXPECT_EQ(a.file, "/x.conf");
  ASSERT_EQ(a.settings.size(), 2u);
  EXPECT_EQ(a.settings[0], (std::pair<std::string, std::string>{"com1", "/dev/ttyS0"}));
  EXPECT_EQ(a.settings[1], (std::pair<std::string, std::string>{"sound.device", "none"}));

  // In turn: a setting without an equals sign, an unknown key, and --config without its file name.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--set", "com1"}, std::vector<std::string>{"--set", "bogus=1"},
        std::vector<std::string>{"--config"}})
    EXPECT_THROW(platform::takeConfigArguments(bad), ConfigError);
}

TEST(Config, CommandLineBeatsEnvironmentBeatsFile) {
  testing_support::TempDir dir;
  dir.write("kalmo.conf", "com1 = /dev/file1\ncom2 = /dev/file2\ncom3 = /dev/file3\n");
  ConfigArguments args;
  args.file = dir.path() + "/kalmo.conf";
  // com1 is set in all three places, com2 in the environment and the file, com3 in the file alone,
  // so each lookup below shows a different layer winning.
  args.settings = {{"com1", "/dev/line1"}};
  Config c = platform::loadConfig(
      args, environment({{"KALMO_COM1", "/dev/env1"}, {"KALMO_COM2", "/dev/env2"}}));
  EXPECT_EQ(c.get("com1"), "/dev/line1");
  EXPECT_EQ(c.get("com2"), "/dev/env2");
  EXPECT_EQ(c.get("com3"), "/dev/file3");
  EXPECT_EQ(c.path(), dir.path() + "/kalmo.conf");
}

TEST(Config, TheFileIsFoundThroughTheEnvironment) {
  testing_support::TempDir dir;
  dir.write("other.conf", "printer.lpt2 = /dev/usb/lp1\n");
  // KALMO_CONFIG names the file to read, while KALMO_PRINTER_LPT1 is a setting of its own; both
  // take effect in the same load.
  Config c = platform::loadConfig({}, environment({{"KALMO_CONFIG", dir.path() + "/other.conf"},
                                                   {"KALMO_PRINTER_LPT1", "cups:Q"}}));
  EXPECT_EQ(c.get("printer.lpt2"), "/dev/usb/lp1");
  EXPECT_EQ(c.get("printer.lpt1"), "cups:Q");

  // The default file may be missing; a file named explicitly may not.
  Config none = platform::loadConfig({}, environment({{"HOME", dir.path()}}));
  // The path is reported although no such file exists under this HOME.
  EXPECT_EQ(none.path(), dir.path() + "/.config/kalmo/kalmo.conf");
  EXPECT_EQ(none.get("com1"), std::nullopt);
  EXPECT_THROW(platform::loadConfig({}, environment({{"KALMO_CONFIG", dir.path() + "/missing"}})),
               ConfigError);
}

TEST(Config, DefaultPlacesFollowTheXdgVariables) {
  EXPECT_EQ(platform::defaultConfigPath(environment({{"HOME", "/home/op"}})),
            "/home/op/.config/kalmo/kalmo.conf");
  // XDG_CONFIG_HOME takes the place of HOME's .config directory, even with HOME set.
  EXPECT_EQ(
      platform::defaultConfigPath(environment({{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}})),
      "/cfg/kalmo/kalmo.conf");
  EXPECT_EQ(platform::stateDirectory(environment({{"HOME", "/home/op"}})),
            "/home/op/.local/state/kalmo");
  // The variable name is the key in upper case after KALMO_, with dots and hyphens both turned
  // into underscores.
  EXPECT_EQ(platform::environmentName("sound.stderr-log"), "KALMO_SOUND_STDERR_LOG");
}

// Each program's --help lists the configuration keys it reads, and only those.
TEST(ConfigHelp, EachProgramListsItsOwnKeys) {
  const platform::Config config;
  struct Case {
    bool labelPrinter;
    std::vector<std::string> listed, notListed;
  };
  // sound.device and terminal.blink are listed for both programs; the other listed keys belong to
  // one of them.
  for (const Case& c : {Case{false,
                             {"com1", "lpt1", "rig.model", "voice.dir", "net.broker", "scp.file",
                              "sound.device", "terminal.blink"},
                             {"printer.lpt1", "printer.sheet", "labels.sheet", "labels.marks"}},
                        Case{true,
                             {"printer.lpt1", "printer.sheet", "labels.sheet", "labels.marks",
                              "sound.device", "terminal.blink"},
                             {"com1", "lpt1", "rig.model", "voice.dir", "net.broker", "scp.file",
                              "cabrillo.version", "KALMO_COM1"}}}) {
    const std::string help = platform::configHelp(config, c.labelPrinter);
    // The line break and two blanks before the key, and the blank after it, tie the match to a
    // whole entry. Without them lpt1 would also be found inside printer.lpt1.
    for (const std::string& key : c.listed)
      EXPECT_NE(help.find("\n  " + key + " "), std::string::npos) << key << " in\n" << help;
    // A name starting with KALMO_ is a variable, not a key, so it must not occur anywhere in the
    // text; keys are looked for in the same entry form as above.
    for (const std::string& key : c.notListed)
      EXPECT_EQ(help.find(key.starts_with("KALMO_") ? key : "\n  " + key + " "), std::string::npos)
          << key << " in\n"
          << help;
  }
}

}  // namespace
