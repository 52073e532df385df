// The PC speaker: a tone at a pitch, or silence. The real one plays a sine on
// the sound card; with no device it is silent.
#pragma once

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Safe to call from the tick thread: never blocks on the sound device.
  virtual void toneOn(int hz) = 0;
  virtual void toneOff() = 0;
  // A tone may follow soon (a message was queued): a sound device that
  // sleeps starts playing now, so that the first tone sounds whole.
  virtual void prepare() {}
};

}  // namespace platform
