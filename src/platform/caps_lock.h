// The CapsLock state that keys the transmitter on SSB. It is read relative to
// the state at start (or at the last reset), so SSB always starts on receive.
#pragma once

namespace platform {

class CapsLock {
 public:
  virtual ~CapsLock() = default;
  // True while CapsLock differs from its state at the last reset.
  virtual bool on() = 0;
  // "Switch CapsLock off": the present state becomes the receive state.
  virtual void reset() = 0;
};

}  // namespace platform
