// The keyboard of the terminal: bytes read from the tty, decoded into the
// PC's key bytes. While it waits it sleeps until something is to be done:
// bytes from the terminal, a wake from another thread (an eventfd in the
// wait's poll), a resize of the terminal, the time the idle hook asked for
// with wakeBy, or the end of an escape or prefix time; each of those but a
// key runs the idle hook (the program shows the screen from it). A signal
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
  // The time after which a lone Esc is the Esc key, and how often loops that
  // only ask keyPending still show the screen.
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
  void wakeBy(std::chrono::steady_clock::time_point when) override;
  bool lastKeyByPrefix() const override { return decoder_.lastKeyByPrefix(); }
  std::string takeKeyNotice() override { return std::exchange(keyNotice_, {}); }

 private:
  // Waits up to timeout (negative: without end) for bytes, a signal, a
  // resize or a wake, and decodes the bytes.
  void poll(std::chrono::milliseconds timeout);
  // How long the key wait may sleep: to the earliest of the idle hook's
  // wakeBy and the decoder's escape and prefix times.
  std::chrono::milliseconds sleepTime() const;
  void callIdle();

  int fd_;
  int wakeFd_;
  bool woken_ = false;  // a wake was taken that the idle hook has not yet seen
  std::function<void()> idle_;
  std::function<void()> kittyKeys_;
  KeyDecoder decoder_;
  std::string keyNotice_;
  std::chrono::steady_clock::time_point lastByte_, lastIdle_;
  std::chrono::steady_clock::time_point wakeBy_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace platform
