// A label printer on the fake platform in a temporary directory, with a
// printer that records its jobs, and helpers that write logs and type keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "labels/label_printer.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"
#include "support/recording_sheet_drawing.h"
#include "ui/ui.h"

namespace runoqsl_test {

using testing_support::qsoRecord;

class FakePrinter : public platform::Printer {
 public:
  uint8_t status() override {
    ++statusReads;
    return statusByte;
  }
  std::string problem() override { return problemText; }
  void checkOpen() override { ++openChecks; }
  // Throws the run-time error of a job the printer refuses when refusal is set.
  std::unique_ptr<platform::PrintJob> startJob(std::string_view) override;
  std::string name() const override { return "fake"; }

  uint8_t statusByte = platform::printer_status::kReady;
  std::string problemText = "QUEUE fake IS DISABLED";
  std::string refusal;
  int statusReads = 0, openChecks = 0;
  std::vector<std::string> jobs;  // the bytes of every finished job
  std::function<void()> onJob;    // called as each job starts
};

// n QSOs numbered 1..n with the calls "SM<i>AB".
std::vector<kalmo::QsoRecord> numberedQsos(int n);
std::string logBytes(const std::vector<kalmo::QsoRecord>& qsos);

class LabelPrinterTest : public ::testing::Test {
 protected:
  LabelPrinterTest();

  // LPT1 bound to a fake printer (kept in printer).
  void bindPrinter();
  // The label printer's options from configuration lines; a sheet queue is
  // a fake printer (kept in sheetQueue).
  void configure(std::string_view configText);
  // Writes NAME.LOG and one operator file OP.USR.
  void writeLog(const std::string& name, const std::vector<kalmo::QsoRecord>& qsos);
  void writeOperatorFile(const std::string& name = "OP");
  // Enter at the OPERATOR FILE and the LOG FILE menus.
  void typeStartChoices();
  void type(std::string_view text) { fake.keyboard.type(text); }
  void key(uint16_t code) { fake.keyboard.pushKey(code); }
  // Keys typed only once every key before them was read: the program
  // throws pending keys away in places, as a fast typist's would be.
  void later(std::function<void()> typeKeys) { stages.push_back(std::move(typeKeys)); }
  // Runs the program until it ends (its exit code) or the keys run out (-1).
  int run();

  // The printer's error box is up and says the problem.
  void expectErrorBox(std::string_view problem) const {
    std::string row = fake.screen.rowText(13, 1, 80);
    EXPECT_NE(row.find(" " + std::string(problem) + " - Press  ESC."), std::string::npos) << row;
  }
  // Text of a row of the list window (1..9), columns 1..77 of it.
  std::string listRowText(int row) const { return fake.screen.rowText(row + 1, 2, 78); }
  std::vector<std::string> qslFileLines(const std::string& name) const;

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  ui::Ui ui{fake.screen, fake.keyboard, fake.clock};
  platform::PrinterPorts printers;
  FakePrinter* printer = nullptr;
  std::shared_ptr<FakePrinter> sheetQueue;
  testing_support::RecordingSheetDrawing drawing;
  runoqsl::LabelPrinter lp{fake.platform, ui, printers};
  std::deque<std::function<void()>> stages;
};

}  // namespace runoqsl_test
