// Labels to the printer: the device menu, the port menu, the printer test
// with its three tries, and the job a label makes.
#include <gtest/gtest.h>

#include "labels/label_fixture.h"
#include "labels/label_layouts.h"
#include "platform/files.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

namespace key = ui::key;

// The log has three QSOs and the last one is current at the start, so the labels printed here are
// for QSO 3, SM3AB. A test binds its printers itself, before run().
class PrinterFlowTest : public LabelPrinterTest {
 protected:
  void SetUp() override {
    writeOperatorFile();
    writeLog("CONTEST", numberedQsos(3));
    typeStartChoices();
  }
  // With one printer bound this completes the choice; with two the port menu comes next and needs
  // keys of its own.
  void choosePrinter() {
    key(key::f(3));
    type("A");
    key(key::kEnter);
  }
  void printCurrent() {
    key(key::kEnter);
    type("Y");
  }
};

TEST_F(PrinterFlowTest, ReadyPrinterTakesOneJobWithTheCodesFirst) {
  bindPrinter();
  choosePrinter();
  printCurrent();
  run();
  ASSERT_EQ(printer->jobs.size(), 1u);
  runoqsl::OperatorData user{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};
  // writeLabel gives the label's text without the printer codes; the program puts them in front,
  // within the same job.
  EXPECT_EQ(printer->jobs[0],
            "\x1B@\x0F" + runoqsl::writeLabel(lp.settings, qsoRecord(3, "SM3AB"), user));
  EXPECT_EQ(fake.speaker.events, (std::vector<testing_support::ToneEvent>{{200}, {0}}));
  EXPECT_EQ(fake.clock.delays(), (std::vector<uint32_t>{100}));
  EXPECT_EQ(dir.read("CONTEST.QSL"), "");
  EXPECT_EQ(fake.screen.rowText(22, 3, 24), "TARGET: PRINTER (LPT1)");
  EXPECT_EQ(printer->openChecks, 1);  // at start; one printer offers no port menu
}

TEST_F(PrinterFlowTest, PrinterNotReadyThreeTimesEndsTheProgram) {
  bindPrinter();
  printer->statusByte = 0x18;
  printer->problemText = "QUEUE Labels IS DISABLED";
  choosePrinter();
  printCurrent();
  // Each Esc closes one error box and starts the next try; the third ends the program. The three
  // can be queued together because they are not thrown away between tries.
  later([this] {
    expectErrorBox("QUEUE Labels IS DISABLED");
    EXPECT_EQ(fake.screen.rowText(12, 38, 42), "Error");
    key(key::kEsc);
    key(key::kEsc);
    key(key::kEsc);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(printer->statusReads, 3);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(fake.screen.rowText(1, 1, 36), "Program terminated - printer error !");
  // Each try sounds a tone and silences it again, so three tries make six events.
  EXPECT_EQ(fake.speaker.events.size(), 6u);
  EXPECT_EQ(lp.qso(3).newMultiplier, "-");  // the mark came before the test
}

TEST_F(PrinterFlowTest, PrinterReadyOnTheSecondTryPrints) {
  bindPrinter();
  printer->statusByte = 0x10;
  choosePrinter();
  printCurrent();
  later([this] {
    // The status changes while the first error box is up, so the read after Esc is the first to
    // find the printer ready.
    printer->statusByte = platform::printer_status::kReady;
    key(key::kEsc);
  });
  run();
  EXPECT_EQ(printer->statusReads, 2);
  EXPECT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(fake.clock.delays(), (std::vector<uint32_t>{100, 100}));
}

// Here the status is ready and the failure comes from startJob, which throws. The box is built
// from the printer's name and the refusal, and the program carries on where a printer that stays
// unready would end it.
TEST_F(PrinterFlowTest, AJobThePrinterRefusesIsNamedAndTheLabelStaysUnmarked) {
  bindPrinter();
  printer->refusal = "Forbidden";
  choosePrinter();
  printCurrent();
  later([this] {
    expectErrorBox("JOB TO fake FAILED: Forbidden");
    key(key::kEsc);
  });
  // Runs once the box is closed and the list waits for a key again. QSO 3 is still current, so the
  // same keys print it a second time.
  later([this] {
    EXPECT_EQ(listRowText(3).find("<--QSL"), std::string::npos);
    printer->refusal.clear();
    printCurrent();
  });
  EXPECT_EQ(run(), -1) << "the program goes on";
  EXPECT_EQ(printer->jobs.size(), 1u) << "the second try";
  EXPECT_EQ(lp.qso(3).newMultiplier, "-");
  // One line, not two: the failed try must leave nothing in the file of marks.
  EXPECT_EQ(platform::files::splitLines(dir.read("CONTEST.QSM")),
            (std::vector<std::string>{"3 SM3AB"}));
}

// The refusal comes when the device is chosen, not at the first label, and the output stays on the
// file.
TEST_F(PrinterFlowTest, NoPrinterBoundRefusesThePrinter) {
  choosePrinter();
  later([this] {
    expectErrorBox("NO PRINTER ON LPT1");
    key(key::kEsc);
  });
  run();
  EXPECT_EQ(lp.settings.outputDevice, runoqsl::kFile);
  EXPECT_EQ(fake.screen.rowText(22, 3, 22), "TARGET: CONTEST.QSL ");
}

TEST_F(PrinterFlowTest, EscInTheDeviceMenuKeepsTheFile) {
  bindPrinter();
  key(key::f(3));
  type("A");
  key(key::kEsc);
  run();
  EXPECT_EQ(lp.settings.outputDevice, runoqsl::kFile);
}

class TwoPrinterTest : public PrinterFlowTest {
 protected:
  void bindBoth() {
    auto a = std::make_unique<FakePrinter>();
    auto b = std::make_unique<FakePrinter>();
    // Both pointers are taken before the moves, as the ports own the printers afterwards.
    printer = a.get();
    second = b.get();
    printers = platform::PrinterPorts(std::move(a), std::move(b));
  }
  FakePrinter* second = nullptr;
};

TEST_F(TwoPrinterTest, PortMenuChoosesLpt2) {
  bindBoth();
  choosePrinter();
  later([this] {
    EXPECT_EQ(fake.screen.rowText(15, 65, 70), " PORT ");
    EXPECT_EQ(fake.screen.rowText(16, 64, 72), "A.   LPT1");
    type("B");
    key(key::kEnter);
  });
  // A stage of its own, so that Enter and Y reach the list and not the port menu.
  later([this] { printCurrent(); });
  run();
  EXPECT_EQ(lp.settings.printerPort, "LPT2");
  // Ports are numbered from 0, so LPT2 is 1.
  EXPECT_EQ(lp.settings.printerPortNumber, 1);
  EXPECT_EQ(fake.screen.rowText(22, 3, 24), "TARGET: PRINTER (LPT2)");
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(second->jobs.size(), 1u);
  EXPECT_EQ(second->openChecks, 1);
}

TEST_F(TwoPrinterTest, EscInThePortMenuKeepsThePort) {
  bindBoth();
  choosePrinter();
  later([this] {
    type("B");
    key(key::kEsc);
  });
  run();
  EXPECT_EQ(lp.settings.printerPort, "LPT1");
  // The device was already set when the port menu opened; Esc there gives up the port alone.
  EXPECT_EQ(lp.settings.outputDevice, runoqsl::kPrinter);
}

}  // namespace
}  // namespace runoqsl_test
