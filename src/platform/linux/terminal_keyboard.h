// The keyboard of the terminal: bytes read from the tty, decoded into the
// PC's key bytes. While it waits it calls the idle hook at least ten times a
// second (the program shows the screen and the clock from it), and at once
// after a wake from another thread (an eventfd in the wait's poll); a signal
// that asks the program to end raises Interrupted. An F12 prefix whose key
// does not follow within two seconds is given up with a notice, so that a
// key a terminal swallowed does not turn the next one into another key.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/linux/terminal.h"

namespace platform {

class TerminalKeyboard : public Keyboard {
 public:
  // The longest wait between two calls of the idle hook, and the time after
  // which a lone Esc is the Esc key.
  static constexpr std::chrono::milliseconds kSlice{50};
  // The longest wait of an F12 prefix for its key.
  static constexpr std::chrono::seconds kPrefixTime{2};

  struct Options {
    std::vector<TerminalKeyString> keyStrings;
    bool rxvtKeys = false;
    std::function<void()> kittyKeys;  // the terminal takes the kitty protocol
  };

  // Throws std::runtime_error when the wake's eventfd cannot be made.
  TerminalKeyboard(int fd, std::function<void()> idle, const Options& options);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  uint8_t readKey() override;
  // Takes what the terminal has sent without waiting.
  bool keyPending() override;
  void wake() override;
  bool lastKeyByPrefix() const override { return decoder_.lastKeyByPrefix(); }
  std::string takeKeyNotice() override { return std::exchange(keyNotice_, {}); }

 private:
  // Waits up to timeout for bytes, a signal or a wake, and decodes the bytes.
  void poll(std::chrono::milliseconds timeout);
  void callIdle();

  int fd_;
  int wakeFd_;
  bool woken_ = false;  // a wake was taken that the idle hook has not yet seen
  std::function<void()> idle_;
  std::function<void()> kittyKeys_;
  KeyDecoder decoder_;
  std::string keyNotice_;
  std::chrono::steady_clock::time_point lastByte_, lastIdle_;
};

}  // namespace platform
