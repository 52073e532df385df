// LPT1 and LPT2 with whatever each is bound to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/printer.h"
#include "platform/runtime_error.h"

namespace {

using namespace platform;

// A printer with a fixed status that fails its open check when told to.
class StubPrinter : public Printer {
 public:
  explicit StubPrinter(uint8_t status, bool openFails = false)
      : status_(status), openFails_(openFails) {}
  uint8_t status() override { return status_; }
  std::string problem() override { return statusProblem(status_); }
  void checkOpen() override {
    if (openFails_) throw RuntimeError(error_code::kAccessDenied, "stub");
  }
  std::unique_ptr<PrintJob> startJob(std::string_view) override { return nullptr; }
  std::string name() const override { return "stub"; }

 private:
  uint8_t status_;
  bool openFails_;
};

// An index is a port's fixed place, not its rank among the bound ones, so asking for a place with
// no printer gives null or kAbsent and no exception.
TEST(PrinterPortsTest, CountsBoundPortsAndUnboundOnesAreAbsent) {
  PrinterPorts none;
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.status(0), printer_status::kAbsent);
  EXPECT_NO_THROW(none.checkOpen(1));
  // The first argument is index 0 and the second index 1. With a null first printer count() is 1
  // while the bound port is port(1), so count() is no upper limit for indexes.
  PrinterPorts second(nullptr, std::make_unique<StubPrinter>(printer_status::kSelected));
  EXPECT_EQ(second.count(), 1);
  EXPECT_EQ(second.port(0), nullptr);
  EXPECT_NE(second.port(1), nullptr);
  EXPECT_EQ(second.port(2), nullptr);
  EXPECT_EQ(second.port(-1), nullptr);
}

TEST(PrinterPortsTest, StatusAndOpenCheckGoToTheBoundPrinter) {
  // The stubs differ in both status and open check, so a call that reached the wrong port would be
  // noticed.
  PrinterPorts both(std::make_unique<StubPrinter>(printer_status::kReady),
                    std::make_unique<StubPrinter>(printer_status::kOutOfPaper, true));
  EXPECT_EQ(both.count(), 2);
  EXPECT_EQ(both.status(0), printer_status::kReady);
  EXPECT_EQ(both.status(1), printer_status::kOutOfPaper);
  EXPECT_EQ(both.status(2), printer_status::kAbsent);
  EXPECT_NO_THROW(both.checkOpen(0));
  EXPECT_THROW(both.checkOpen(1), RuntimeError);
}

// The words depend on which bits stand together: 0x80 alone is OFF LINE and 0x10 alone BUSY, but
// 0xB0, which holds both and 0x20, is OUT OF PAPER.
TEST(PrinterStatusTest, WhatAStatusThatIsNotReadySays) {
  struct Case {
    uint8_t status;
    std::string_view problem;
  } cases[] = {
      {printer_status::kAbsent, "NOT CONNECTED"},
      {0xB0, "OUT OF PAPER"},
      {0x98, "IN ERROR"},
      {0x80, "OFF LINE"},
      {0x10, "BUSY"},
  };
  // A uint8_t would be streamed as a character; the cast makes a failure print the number.
  for (const Case& c : cases) EXPECT_EQ(statusProblem(c.status), c.problem) << int(c.status);
}

}  // namespace
