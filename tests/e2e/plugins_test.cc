// The radio's and the station link's plugins in an installed tree (`cmake
// --install` of this build, then moved): the programs link neither library,
// kalmo maps a plugin only when its service is configured and finds it from
// its own path, and a plugin that is gone, damaged or without its library
// leaves kalmo running without the radio or the link, saying why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "e2e/installed_tree.h"
#include "support/command.h"
#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runCommand;
using testing_support::shellQuoted;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The shared libraries an ELF file names as needed.
std::string neededLibraries(const std::string& path) {
  testing_support::CommandResult r = runCommand("readelf -d " + shellQuoted(path));
  EXPECT_EQ(r.status, 0) << r.err;
  std::string needed;
  for (size_t at = r.out.find("(NEEDED)"); at != std::string::npos;
       at = r.out.find("(NEEDED)", at + 1))
    needed += r.out.substr(r.out.find('[', at), r.out.find(']', at) - r.out.find('[', at) + 1);
  return needed;
}

class InstalledPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_EQ(e2e::installMovedTree(dir.path(), &failure), prefix) << failure;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
      if (entry.path().filename() == "kalmo-hamlib.so") pluginDir = entry.path().parent_path();
    ASSERT_FALSE(pluginDir.empty()) << "no kalmo-hamlib.so in the installed tree";
    fs::create_directory(work);
    e2e::copyDemoContest(work);
  }

  std::string plugin(const std::string& file) const { return (pluginDir / file).string(); }

  // The installed program run from the work directory with an empty
  // environment.
  testing_support::CommandResult runInstalled(const std::string& arguments) {
    return runCommand("cd " + shellQuoted(work) + " && env -i " +
                      shellQuoted(prefix + "/bin/kalmo") + " " + arguments);
  }

  // The installed logger on the demo contest, the sound off and the
  // configuration given.
  e2e::PtyProcess startInstalled(const std::vector<std::string>& settings) {
    std::vector<std::string> args = {
        "-i",    "TERM=xterm-256color",  prefix + "/bin/kalmo", "--set", "sound.device=none",
        "--set", "sound.stderr-log=none"};
    for (const std::string& setting : settings) {
      args.push_back("--set");
      args.push_back(setting);
    }
    args.push_back("DEMO");
    return e2e::PtyProcess("/usr/bin/env", args, work, {});
  }

  testing_support::TempDir dir;
  const std::string prefix = dir.path() + "/moved";
  const std::string work = dir.path() + "/contests";
  fs::path pluginDir;
};

// A radio and a station link that are configured but not there: what
// matters is which libraries kalmo maps for them.
const std::vector<std::string> kRadio = {"rig.model=2", "rig.device=127.0.0.1:1"};
const std::vector<std::string> kStationLink = {"net.broker=127.0.0.1:1", "net.station=RUN1"};

TEST_F(InstalledPlugins, TheProgramsLinkNeitherTheRadiosNorTheLinksLibrary) {
  for (const char* program : {"bin/kalmo", "bin/runoqsl"}) {
    const std::string needed = neededLibraries(prefix + "/" + program);
    for (const char* library : {"libhamlib", "libmosquitto", "libssl", "libcrypto"})
      EXPECT_EQ(needed.find(library), std::string::npos) << program << " needs " << needed;
  }
  EXPECT_NE(neededLibraries(plugin("kalmo-hamlib.so")).find("[libhamlib.so"), std::string::npos);
  EXPECT_NE(neededLibraries(plugin("kalmo-mqtt.so")).find("[libmosquitto.so"), std::string::npos);
}

TEST_F(InstalledPlugins, KalmoMapsAPluginOnlyWhenItsServiceIsConfigured) {
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    bool radio, link;
  };
  const Case cases[] = {
      {"nothing", {}, false, false},
      {"radio", kRadio, true, false},
      {"station link", kStationLink, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::PtyProcess kalmo = startInstalled(c.settings);
    ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
    const std::string maps = readFile("/proc/" + std::to_string(kalmo.pid()) + "/maps");
    EXPECT_EQ(maps.find("/kalmo-hamlib.so") != std::string::npos, c.radio);
    EXPECT_EQ(maps.find("/libhamlib.so") != std::string::npos, c.radio);
    EXPECT_EQ(maps.find("/kalmo-mqtt.so") != std::string::npos, c.link);
    EXPECT_EQ(maps.find("/libmosquitto.so") != std::string::npos, c.link);
    EXPECT_EQ(kalmo.terminal().contains("CANNOT LOAD"), false) << kalmo.terminal().dump();
  }
}

TEST_F(InstalledPlugins, TheRadiosAreListedThroughThePluginOfTheMovedTree) {
  testing_support::CommandResult r = runInstalled("--list-rigs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("     1  Hamlib                  Dummy"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("     2  Hamlib                  NET rigctl"), std::string::npos) << r.out;
}

// What can happen to the radio's plugin on a station's disk, and what kalmo
// says of it: "RIG: CANNOT LOAD kalmo-hamlib.so", where, the reason (the
// loader's words but for a file cut short) and what to do.
struct BrokenPlugin {
  const char* name;
  std::function<void(const std::string& path)> breakIt;
  std::string reason;  // the start of it
  bool ownFile;        // the plugin's own fault: "reinstall kalmo"
};

std::vector<BrokenPlugin> brokenPlugins(const std::string& dir) {
  auto cutTo = [](size_t bytes) {
    return [bytes](const std::string& path) { writeFile(path, readFile(path).substr(0, bytes)); };
  };
  return {
      {"gone", [](const std::string& path) { fs::remove(path); },
       "cannot open shared object file: No such file or directory", true},
      {"a directory",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       "cannot read file data: Is a directory", true},
      {"empty", cutTo(0), "file too short", true},
      // Within its header, within its first page, and within its code: the
      // loader would map the missing pages.
      {"cut to 100 bytes", cutTo(100), "cut short (100 bytes of at least ", true},
      {"cut to 1000 bytes", cutTo(1000), "cut short (1000 bytes of at least ", true},
      {"cut to 10000 bytes", cutTo(10000), "cut short (10000 bytes of at least ", true},
      {"another architecture's",
       [](const std::string& path) {
         // The start of a 32-bit x86 shared object's header.
         std::string header(64, '\0');
         header.replace(0, 7,
                        "\x7f"
                        "ELF\x01\x01\x01");
         header[16] = 3;  // ET_DYN
         header[18] = 3;  // EM_386
         writeFile(path, header);
       },
       "wrong ELF class: ELFCLASS32", true},
      {"the station link's in its place",
       [dir](const std::string& path) {
         fs::copy_file(dir + "/kalmo-mqtt.so", path, fs::copy_options::overwrite_existing);
       },
       "not a kalmo plugin", true},
      {"without its library",
       [](const std::string& path) {
         // The plugin as it would be on a machine whose hamlib has another
         // soname: the library it needs is not there.
         std::string bytes = readFile(path);
         const std::string needed("libhamlib.so.4\0", 15);
         size_t at = bytes.find(needed);
         ASSERT_NE(at, std::string::npos);
         for (; at != std::string::npos; at = bytes.find(needed, at)) bytes[at + 13] = '0';
         writeFile(path, bytes);
       },
       "libhamlib.so.0: cannot open shared object file: No such file or directory", false},
  };
}

TEST_F(InstalledPlugins, ABrokenRadioPluginIsNamedWithWhatToDo) {
  const std::string original = readFile(plugin("kalmo-hamlib.so"));
  for (const BrokenPlugin& broken : brokenPlugins(pluginDir.string())) {
    SCOPED_TRACE(broken.name);
    fs::remove_all(plugin("kalmo-hamlib.so"));
    writeFile(plugin("kalmo-hamlib.so"), original);
    broken.breakIt(plugin("kalmo-hamlib.so"));
    testing_support::CommandResult r = runInstalled("--list-rigs");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::string start = std::string("kalmo: RIG: CANNOT LOAD kalmo-hamlib.so") +
                              (broken.ownFile ? " (in " + pluginDir.string() + "): " : ": ") +
                              broken.reason;
    const std::string end = broken.ownFile ? "; reinstall kalmo\n" : "; install libhamlib4\n";
    EXPECT_TRUE(r.err.starts_with(start) && r.err.ends_with(end)) << r.err;
  }
}

// The QSO is logged as without a radio; false when it is not.
bool logsAQso(e2e::PtyProcess& kalmo) {
  kalmo.sendKeys("SM6XYZ\r\r\r008\r");
  return e2e::waitUntil(kalmo, [&] { return e2e::logWindowRow(kalmo, 2) != 0; });
}

// Alt-X, answered Y: kalmo ends with 0.
void quit(e2e::PtyProcess& kalmo) {
  kalmo.sendKeys("\x1bx");
  ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
  kalmo.sendKeys("y");
  EXPECT_EQ(kalmo.waitExit(), 0);
}

TEST_F(InstalledPlugins, WithoutTheRadiosPluginKalmoLogsAsWithTheRadioGone) {
  fs::remove(plugin("kalmo-hamlib.so"));
  e2e::PtyProcess kalmo = startInstalled(kRadio);
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  // Said before the screen was taken, in full, and on the screen in short.
  EXPECT_NE(kalmo.output().find("kalmo: RIG: CANNOT LOAD kalmo-hamlib.so (in " +
                                pluginDir.string() + "): cannot open shared object file"),
            std::string::npos);
  EXPECT_TRUE(kalmo.terminal().contains("RIG: CANNOT LOAD KALMO-HAMLIB.SO"))
      << kalmo.terminal().dump();
  EXPECT_TRUE(kalmo.waitForText("RIG NOT ANSWERING")) << kalmo.terminal().dump();
  EXPECT_TRUE(logsAQso(kalmo)) << kalmo.terminal().dump();
  quit(kalmo);
  EXPECT_EQ(e2e::logFault(readFile(work + "/DEMO.LOG")), "");
  EXPECT_EQ(fs::file_size(work + "/DEMO.LOG"), e2e::kRecordSize);
}

TEST_F(InstalledPlugins, WithoutTheLinksPluginKalmoLogsAsWithTheBrokerGone) {
  fs::remove(plugin("kalmo-mqtt.so"));
  e2e::PtyProcess kalmo = startInstalled(kStationLink);
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  EXPECT_NE(kalmo.output().find("kalmo: NET: CANNOT LOAD kalmo-mqtt.so (in " + pluginDir.string() +
                                "): cannot open shared object file"),
            std::string::npos);
  EXPECT_TRUE(kalmo.waitForText("NET: CANNOT LOAD KALMO-MQTT.SO")) << kalmo.terminal().dump();
  EXPECT_TRUE(logsAQso(kalmo)) << kalmo.terminal().dump();
  quit(kalmo);
  EXPECT_EQ(fs::file_size(work + "/DEMO.LOG"), e2e::kRecordSize);
}

}  // namespace
