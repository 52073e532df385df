// A CUPS queue as a printer: each label is one raw job (a sheet of labels
// one PDF job, printed through the queue's own driver), and readiness comes
// from the queue's state.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/printer.h"

namespace platform {

// The queue attributes readiness is judged on.
struct QueueState {
  bool found = false;                // the scheduler answered and knows the queue
  int state = 0;                     // printer-state: 3 idle, 4 processing, 5 stopped
  bool acceptingJobs = false;        // printer-is-accepting-jobs
  std::vector<std::string> reasons;  // printer-state-reasons
  bool answered = false;             // the scheduler answered at all
};

// The status byte for a queue state: ready (90h) when the queue is idle or
// processing, accepts jobs and has no reason that stops it.
uint8_t statusFromQueueState(const QueueState& q);
// Why a queue in that state takes no job ("CUPS NOT RUNNING", "NO QUEUE
// Labels", "QUEUE Labels IS DISABLED", "QUEUE Labels REJECTS JOBS", ...);
// empty when it is ready.
std::string queueProblem(std::string_view queue, const QueueState& q);

class CupsPrinter : public Printer {
 public:
  // The scheduler is the one libcups finds (CUPS_SERVER, client.conf, local).
  // format: the MIME type of the jobs' documents; options: the job
  // attributes every job carries (name and value, as lp -o takes them).
  using JobOptions = std::vector<std::pair<std::string, std::string>>;
  explicit CupsPrinter(std::string queue, std::string format = kRawFormat, JobOptions options = {})
      : queue_(std::move(queue)), format_(std::move(format)), options_(std::move(options)) {}

  static constexpr const char* kRawFormat = "application/vnd.cups-raw";
  static constexpr const char* kPdfFormat = "application/pdf";

  uint8_t status() override;
  std::string problem() override { return queueProblem(queue_, queueState()); }
  // A queue has nothing to open: a missing queue shows as not ready.
  void checkOpen() override {}
  std::unique_ptr<PrintJob> startJob(std::string_view title) override;
  std::string name() const override { return "cups:" + queue_; }

  QueueState queueState() const;

 private:
  std::string queue_;
  std::string format_;
  JobOptions options_;
};

}  // namespace platform
