// The spot sources: DX cluster nodes and skimmer feeds, each a line service
// on the network that the program logs in to. Nothing here ever waits for
// the network: take() only reads what the sources' own thread has gathered,
// and that thread calls the arrival hook when there is something new.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct SpotEvent {
  enum class Kind {
    kLine,  // a line the source sent (without its line end)
    kUp,    // the source is connected and logged in to
    kDown,  // the source was lost, or could not be reached; it is tried again
  } kind = Kind::kLine;
  size_t source = 0;  // the index into names()
  std::string line;   // kLine only
  bool operator==(const SpotEvent&) const = default;
};

struct SpotSourceCounts {
  size_t tooLong = 0;  // lines longer than a source may send, dropped
  size_t dropped = 0;  // lines dropped because the reader did not take them in time
};

class SpotSource {
 public:
  virtual ~SpotSource() = default;
  // The sources' names in the order of the configuration: "CLUSTER 1",
  // "CLUSTER 2", "SKIMMER 1" ...
  virtual const std::vector<std::string>& names() const = 0;
  // What came since the last call, in arrival order.
  virtual std::vector<SpotEvent> take() = 0;
  virtual SpotSourceCounts counts() const = 0;
  // Queues a line (without its line end) to the source, which sends it
  // with CR LF. False, and nothing queued, when the source is not logged
  // in to now or the line holds a control byte or is longer than a line
  // may be.
  virtual bool send(size_t source, const std::string& line) = 0;
  // hook is called from the sources' thread, outside its lock, when take()
  // has something new after the last take(). It must not block.
  virtual void setArrivalHook(std::function<void()> hook) = 0;
};

}  // namespace platform
