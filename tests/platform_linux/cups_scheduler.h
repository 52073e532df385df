// A private CUPS scheduler for the printing tests: its own directories in a
// temporary root, listening on a free loopback port, with the test backend
// that appends every job to a file. libcups in this process talks to it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform_linux_test {

class PrivateCupsScheduler {
 public:
  // Empty when a scheduler can be started here, else why not.
  static std::string unavailableReason();

  PrivateCupsScheduler();   // starts the scheduler and points libcups at it
  ~PrivateCupsScheduler();  // stops it and removes its directories

  // A raw queue whose jobs the backend appends to outputFile(), enabled;
  // with a driver (a PPD file of tests/cups), a queue that prints through it.
  void addQueue(const std::string& queue, const std::string& driver = "");
  void disableQueue(const std::string& queue);
  void rejectJobs(const std::string& queue);
  // Ends the scheduler at once (SIGKILL), as a crash would; libcups keeps
  // asking at its address.
  void kill();
  std::string outputFile() const { return root_ + "/labels.out"; }
  // The options of every job the backend took, one line a job, once it
  // has taken count jobs (or as many as it took in a generous wait).
  std::vector<std::string> waitForJobOptions(size_t count) const;
  // The output file's bytes once it holds at least size bytes (or whatever
  // it holds when the scheduler gave up after a generous wait).
  std::string waitForOutput(size_t size) const;
  const std::string& log() const { return log_; }
  // The scheduler's address, for the environment of a program (CUPS_SERVER).
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void run(const std::vector<std::string>& argv) const;
  void stop();  // ends the scheduler and removes its directories

  std::string root_;
  std::string log_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace platform_linux_test
