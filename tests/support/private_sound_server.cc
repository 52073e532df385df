/*
 * Starts PulseAudio as a child process in a temporary directory and points this process's
 * environment at it, so later children find it without being told. The recorder is a second child,
 * whose standard output is the recording file; recorded reads that file back even while it grows.
 * Each start is followed by a wait for a visible sign, a socket or a file size. The destructor
 * stops the recorder before the server it is connected to.
 */
#include "support/private_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/path_files.h"
#include "support/server_process.h"

namespace testing_support {

namespace {

namespace fs = std::filesystem;

const std::string kPulseaudio = "/usr/bin/pulseaudio";
const std::string kParec = "/usr/bin/parec";
const std::string kPaplay = "/usr/bin/paplay";
const std::string kSox = "/usr/bin/sox";
constexpr auto kPatience = std::chrono::seconds(20);

// The variables are set after the fork and so reach the child alone. A program that cannot be run
// ends the child with 127, which the callers here notice only when their wait runs out.
pid_t spawn(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    int null = ::open("/dev/null", O_RDONLY);
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::execv(args[0].c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

template <typename Condition>
bool waitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The recorder may be in the middle of a sample: of 4098 bytes the division keeps 1024 floats
  // and leaves out the last 2 bytes.
  std::vector<float> samples(bytes.size() / sizeof(float));
  // An empty recording (the recorder not started yet) has no buffer to copy into.
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace

std::string PrivateSoundServer::unavailableReason() {
  for (const std::string& p : {kPulseaudio, kParec, kPaplay, kSox})
    if (!fs::exists(p)) return p + " is not installed";
  return {};
}

PrivateSoundServer::PrivateSoundServer() {
  char pattern[] = "/tmp/kalmo-sound-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // The exclamation mark replaces ALSA's own definition of default. Playing to pcm.radio reaches
  // that sink, while pcm.mic captures what is played into the mic sink.
  writeFileAt(root_ + "/asoundrc",
              "pcm.!default { type pulse }\n"
              "ctl.!default { type pulse }\n"
              "pcm.radio { type pulse device radio }\n"
              "pcm.mic { type pulse device mic.monitor }\n");
  const std::string socket = root_ + "/native";
  // Without -n the default script would load other modules, and without the negative idle time the
  // server could quit between clients. It stays in the foreground, so the pid is the server's own.
  server_ = spawn({kPulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--log-target=file:" + root_ + "/server.log",
                   "--load=module-null-sink sink_name=radio rate=48000",
                   "--load=module-null-sink sink_name=mic rate=48000",
                   "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                  root_ + "/server.out",
                  {{"HOME", root_}, {"XDG_RUNTIME_DIR", root_}, {"XDG_CONFIG_HOME", root_}});
  // A destructor does not run for a constructor that throws, so the server is stopped here; the
  // environment is changed only once the socket exists.
  if (!waitFor([&] { return fs::exists(socket); })) {
    stopServer(server_, SIGKILL);
    throw std::runtime_error("the sound server did not start");
  }
  ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  ::setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + root_ + "/asoundrc").c_str(), 1);
}

PrivateSoundServer::~PrivateSoundServer() {
  stopRecording();
  stopServer(server_, SIGTERM);
  ::unsetenv("PULSE_SERVER");
  ::unsetenv("ALSA_CONFIG_PATH");
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void PrivateSoundServer::startRecording(const std::string& sink) {
  stopRecording();
  const std::string file = root_ + "/recorded.raw";
  recorder_ = spawn({kParec, "--device=" + sink + ".monitor", "--format=float32le", "--rate=48000",
                     "--channels=1", "--latency-msec=200", "--raw"},
                    file, {});
  // The monitor's stream delivers silence from the moment it is connected,
  // in fragments of its latency; what plays before its second fragment
  // may be lost, so the recording is ready once it holds more than one.
  const uintmax_t ready = kRate * sizeof(float) * 3 / 10;
  // At 48000 samples of 4 bytes a second, 0.3 s is 57600 bytes: one fragment of 200 ms is 38400
  // and falls short, two are 76800 and pass. Existence is tested first because file_size throws
  // for a missing file.
  if (!waitFor([&] { return fs::exists(file) && fs::file_size(file) > ready; }))
    throw std::runtime_error("parec did not record");
}

std::vector<float> PrivateSoundServer::recorded() const {
  return readFloats(root_ + "/recorded.raw");
}

void PrivateSoundServer::stopRecording() {
  stopServer(recorder_, SIGTERM);
}

void PrivateSoundServer::play(const std::string& sink, const std::string& file) const {
  if (!runShell(kPaplay + " --device=" + sink + " " + file))
    throw std::runtime_error("paplay failed on " + file);
}

void PrivateSoundServer::kill() {
  stopServer(server_, SIGKILL);
}

bool runShell(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::vector<float> samplesAt48kMono(const std::string& file) {
  // The converted samples lie beside the source file, so its directory must be writable. They have
  // no header, which is why readFloats can take them as they are.
  const std::string raw = file + ".48k.raw";
  if (!runShell(kSox + " " + file + " -t f32 -r 48000 -c 1 " + raw))
    throw std::runtime_error("sox failed on " + file);
  return readFloats(raw);
}

}  // namespace testing_support
