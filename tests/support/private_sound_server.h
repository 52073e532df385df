// A private sound server for the tests of the real sound path: PulseAudio
// with two null sinks in a temporary directory, reached only through its
// own socket there, with ALSA's devices pointed at it. "radio" is where the
// voice messages play (recorded from its monitor with parec); "mic" is the
// microphone a test plays a known file into (recorded from its monitor).
// The environment of this process (PULSE_SERVER, ALSA_CONFIG_PATH) is set
// for the life of the server, so the players the test makes and the programs
// it starts find it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class PrivateSoundServer {
 public:
  static constexpr int kRate = 48000;

  // Empty when a server can be started here, else why not.
  static std::string unavailableReason();

  PrivateSoundServer();
  ~PrivateSoundServer();  // stops the server and its recorders, removes the directory
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  const std::string& root() const { return root_; }

  // Starts recording a sink's monitor (mono, 48 kHz, float) into a file of
  // the directory; returns once parec records steadily.
  void startRecording(const std::string& sink);
  // The samples recorded so far.
  std::vector<float> recorded() const;
  void stopRecording();

  // Plays a sound file into a sink and returns when it is played.
  void play(const std::string& sink, const std::string& file) const;
  // Kills the server (SIGKILL), as a crash would.
  void kill();

 private:
  std::string root_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
};

// Runs a command line through the shell; false when it fails.
bool runShell(const std::string& command);

// The samples of a sound file, as sox converts it to mono 48 kHz float.
std::vector<float> samplesAt48kMono(const std::string& file);

}  // namespace testing_support
