// Labels printed through a real CUPS scheduler: a private one on loopback
// whose test backend appends every job to a file.
#include <gtest/gtest.h>

#include "labels/cups_scheduler.h"
#include "labels/label_fixture.h"
#include "labels/label_layouts.h"
#include "platform/cups_printer.h"
#include "platform/runtime_error.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

namespace key = ui::key;

// Replaces the fake printer with a CUPS queue while the screen and keyboard stay fake, so typed
// keys lead to real jobs.
class CupsPrintingTest : public LabelPrinterTest {
 protected:
  void SetUp() override {
    std::string why = PrivateCupsScheduler::unavailableReason();
    // The skip returns from SetUp and the test body does not run, so the scheduler pointer is not
    // used while null.
    if (!why.empty()) GTEST_SKIP() << why;
    scheduler = std::make_unique<PrivateCupsScheduler>();
    scheduler->addQueue("QSLTEST");
    std::string error;
    printers = platform::PrinterPorts(platform::makePrinter("cups:QSLTEST", error), nullptr);
    writeOperatorFile();
    writeLog("CONTEST", numberedQsos(3));
  }
  void startAndChoosePrinter() {
    typeStartChoices();
    key(key::f(3));
    type("A");
    key(key::kEnter);
  }
  // The operator data must match what writeOperatorFile() puts in the file, and the calls those of
  // numberedQsos(). The three leading bytes are the initialisation codes of size A.
  std::string expectedLabel(int number) {
    runoqsl::LabelSettings sizeA;
    runoqsl::OperatorData user{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};
    return "\x1B@\x0F" +
           runoqsl::writeLabel(sizeA, makeQso(number, "SM" + std::to_string(number) + "AB"), user);
  }
  std::unique_ptr<PrivateCupsScheduler> scheduler;
};

TEST_F(CupsPrintingTest, TwoLabelsReachTheBackendThenAStoppedQueueEndsTheProgram) {
  // The cast holds because SetUp put a CUPS printer on port 0.
  auto* queue = static_cast<platform::CupsPrinter*>(printers.port(0));
  ASSERT_EQ(queue->status(), platform::printer_status::kReady) << scheduler->log();

  startAndChoosePrinter();
  key(key::kEnter);
  type("Y");
  key(key::kUp);
  key(key::kEnter);
  type("Y");
  EXPECT_EQ(run(), -1);
  // The list opens on the last QSO, so the first label is number 3 and the Up key leads to number
  // 2.
  std::string expected = expectedLabel(3) + expectedLabel(2);
  // The scheduler hands jobs to the backend in its own time, so the check waits for the full
  // length.
  EXPECT_EQ(scheduler->waitForOutput(expected.size()), expected) << scheduler->log();

  scheduler->disableQueue("QSLTEST");
  platform::QueueState state = queue->queueState();
  // In IPP, printer state 5 means stopped.
  EXPECT_EQ(state.state, 5);
  EXPECT_NE(queue->status(), platform::printer_status::kReady);

  startAndChoosePrinter();
  key(key::kEnter);
  type("Y");
  for (int i = 0; i < 3; ++i) key(key::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.screen.rowText(1, 1, 36), "Program terminated - printer error !");
  // The output still equals the first two labels, so the stopped queue let nothing more through.
  EXPECT_EQ(scheduler->waitForOutput(0), expected);
}

// An unknown queue still yields a printer object; the failure shows in its status and when a job
// is started.
TEST_F(CupsPrintingTest, UnknownQueueIsNotReady) {
  std::string error;
  std::unique_ptr<platform::Printer> missing = platform::makePrinter("cups:NOSUCHQUEUE", error);
  EXPECT_EQ(missing->status(), platform::printer_status::kAbsent);
  EXPECT_THROW(missing->startJob("x"), platform::RuntimeError);
}

}  // namespace
}  // namespace runoqsl_test
