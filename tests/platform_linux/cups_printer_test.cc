// A CUPS queue as a printer, on a real CUPS scheduler: a private one on
// loopback whose test backend appends every job to a file.
#include "platform/linux/cups_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/printer_binding.h"
#include "platform/runtime_error.h"
#include "platform_linux/cups_scheduler.h"

namespace platform_linux_test {
namespace {

// Gives each test a scheduler of its own with one raw queue. Where none can run, the skip in SetUp
// keeps the test body from running, so a body never meets a null scheduler.
class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = PrivateCupsScheduler::unavailableReason();
    if (!why.empty()) GTEST_SKIP() << why;
    scheduler = std::make_unique<PrivateCupsScheduler>();
    scheduler->addQueue("QSLTEST");
  }
  void print(platform::Printer& printer, const std::string& bytes) {
    std::unique_ptr<platform::PrintJob> job = printer.startJob("QSL");
    job->write(bytes);
    job->finish();
  }
  std::unique_ptr<PrivateCupsScheduler> scheduler;
};

TEST_F(CupsPrinterTest, JobsReachTheBackendThenAStoppedQueueIsNotReady) {
  std::string error;
  std::unique_ptr<platform::Printer> printer = platform::makePrinter("cups:QSLTEST", error);
  // queueState is called on the CUPS class, so the base pointer is cast; a null printer casts to
  // null and the assertion shows the error.
  auto* queue = dynamic_cast<platform::CupsPrinter*>(printer.get());
  ASSERT_NE(queue, nullptr) << error;
  ASSERT_EQ(queue->status(), platform::printer_status::kReady) << scheduler->log();

  // Raw jobs: the printer's codes and the label bytes as they are.
  const std::string first =
      "\x1B@\x0F"
      "SM3AB\r\n\x0C";
  const std::string second =
      "\x1B@\x0F"
      "SM2AB\r\n\x0C";
  print(*queue, first);
  print(*queue, second);
  const std::string expected = first + second;
  // The wait is by length and the backend appends, so the two jobs must come out whole and in
  // order.
  EXPECT_EQ(scheduler->waitForOutput(expected.size()), expected) << scheduler->log();

  scheduler->disableQueue("QSLTEST");
  platform::QueueState state = queue->queueState();
  // 5 is the IPP state of a stopped printer.
  EXPECT_EQ(state.state, 5);
  EXPECT_NE(queue->status(), platform::printer_status::kReady);
  // Size 0 is reached at once, so this reads the file without waiting: stopping the queue added
  // nothing.
  EXPECT_EQ(scheduler->waitForOutput(0), expected);
}

// A sheet is a PDF job on the sheet's paper, unscaled: a queue whose default
// is other paper, or that fits pages to it, cannot move the labels.
TEST_F(CupsPrinterTest, SheetJobsSayTheirPaperAndThatNothingIsScaled) {
  scheduler->addQueue("SHEETS", "pdf-sheets.ppd");
  const std::string pdf = "%PDF-1.5\n%test\n";
  for (std::string media : {"iso_a4_210x297mm", "na_letter_8.5x11in"}) {
    std::unique_ptr<platform::Printer> sheets = platform::makeSheetPrinter("SHEETS", media);
    print(*sheets, pdf);
  }
  std::vector<std::string> jobs = scheduler->waitForJobOptions(2);
  ASSERT_EQ(jobs.size(), 2u) << scheduler->log();
  const std::string medias[] = {"media=iso_a4_210x297mm", "media=na_letter_8.5x11in"};
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::string options = " " + jobs[i] + " ";
    EXPECT_NE(options.find(" " + medias[i] + " "), std::string::npos) << options;
    EXPECT_NE(options.find(" print-scaling=none "), std::string::npos) << options;
    EXPECT_NE(options.find(" nofit-to-page "), std::string::npos)
        << "fit-to-page=false: " << options;
  }
}

// What the printer's error box says of a queue that takes no job, read
// from the scheduler as it is.
TEST_F(CupsPrinterTest, AQueueThatTakesNoJobSaysWhy) {
  struct Case {
    std::string queue;
    std::function<void()> make;
    std::string problem;
  } cases[] = {
      {"QSLTEST", [] {}, ""},
      {"Disabled", [&] { scheduler->disableQueue("Disabled"); }, "QUEUE Disabled IS DISABLED"},
      {"Rejecting", [&] { scheduler->rejectJobs("Rejecting"); }, "QUEUE Rejecting REJECTS JOBS"},
      {"Missing", [] {}, "NO QUEUE Missing"},
      {"QSLTEST", [&] { scheduler->kill(); }, "CUPS NOT RUNNING"},
  };
  for (const Case& c : cases) {
    if (c.queue != "QSLTEST" && c.queue != "Missing") scheduler->addQueue(c.queue);
    c.make();
    platform::CupsPrinter printer(c.queue);
    EXPECT_EQ(printer.problem(), c.problem) << c.queue;
    EXPECT_EQ(printer.status() == platform::printer_status::kReady, c.problem.empty()) << c.queue;
  }
}

TEST_F(CupsPrinterTest, UnknownQueueIsNotReady) {
  std::string error;
  std::unique_ptr<platform::Printer> missing = platform::makePrinter("cups:NOSUCHQUEUE", error);
  // An unknown queue still yields a printer object; its status says absent, and starting a job
  // throws.
  EXPECT_EQ(missing->status(), platform::printer_status::kAbsent);
  EXPECT_THROW(missing->startJob("x"), platform::RuntimeError);
}

}  // namespace
}  // namespace platform_linux_test
