/*
 * Runs the label program in a test against printers that keep their jobs in memory and a keyboard
 * scripted by the test. The test binds or configures its printers, writes its log and operator
 * files and queues keys before it calls run(). Further keys come from the stages, which the
 * keyboard hook takes one at a time whenever the queue is empty. Afterwards the test reads the
 * screen, the jobs and the label file.
 */
#include "labels/label_fixture.h"

#include "labels/sheet_config.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace runoqsl_test {

namespace {

// Collects the written bytes and hands them to the printer's list at finish(), so a job dropped
// before that leaves no entry. The list is held by reference: the printer must outlive its jobs.
class FakeJob : public platform::PrintJob {
 public:
  explicit FakeJob(std::vector<std::string>& jobs) : jobs_(jobs) {}
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void finish() override { jobs_.push_back(bytes_); }

 private:
  std::vector<std::string>& jobs_;
  std::string bytes_;
};

}  // namespace

// onJob runs before refusal is read, so a hook can still make this very job fail or succeed.
std::unique_ptr<platform::PrintJob> FakePrinter::startJob(std::string_view) {
  if (onJob) onJob();
  if (!refusal.empty())
    throw platform::RuntimeError(platform::error_code::kDiskWrite, name(), refusal);
  return std::make_unique<FakeJob>(jobs);
}

std::vector<kalmo::QsoRecord> numberedQsos(int n) {
  std::vector<kalmo::QsoRecord> qsos;
  for (int i = 1; i <= n; ++i) qsos.push_back(qsoRecord(i, "SM" + std::to_string(i) + "AB"));
  return qsos;
}

std::string logBytes(const std::vector<kalmo::QsoRecord>& qsos) {
  std::string bytes;
  for (const kalmo::QsoRecord& q : qsos) bytes += q.toBytes();
  return bytes;
}

LabelPrinterTest::LabelPrinterTest() {
  fake.keyboard.beforeRead = [this] {
    if (fake.keyboard.remaining() == 0 && !stages.empty()) {
      // Taken off the queue before it runs, so a stage may itself add more stages.
      std::function<void()> next = std::move(stages.front());
      stages.pop_front();
      next();
    }
  };
}

void LabelPrinterTest::bindPrinter() {
  auto p = std::make_unique<FakePrinter>();
  // The plain pointer is taken before the move; from then on the ports own the printer.
  printer = p.get();
  printers = platform::PrinterPorts(std::move(p), nullptr);
}

void LabelPrinterTest::configure(std::string_view configText) {
  platform::Config config;
  config.parse(configText, "test.conf");
  lp.options = runoqsl::labelOptionsFrom(config);
  if (lp.options.sheet && !lp.options.sheet->queueName.empty()) {
    sheetQueue = std::make_shared<FakePrinter>();
    lp.options.sheet->queue = sheetQueue;
  }
  lp.sheetDrawing = &drawing;
}

void LabelPrinterTest::writeLog(const std::string& name,
                                const std::vector<kalmo::QsoRecord>& qsos) {
  dir.write(name + ".LOG", logBytes(qsos));
}

// The four lines are call, rig, antenna and name, in that order.
void LabelPrinterTest::writeOperatorFile(const std::string& name) {
  dir.write(name + ".USR", "SM5ABC\r\nIC-7300\r\nDIPOLE\r\nOlle\r\n");
}

void LabelPrinterTest::typeStartChoices() {
  key(ui::key::kEnter);
  key(ui::key::kEnter);
}

// Running out of keys leaves the screen as it stood at the last read, which many tests then look
// at.
int LabelPrinterTest::run() {
  try {
    return runoqsl::runLabelPrinter(lp);
  } catch (const testing_support::NoMoreKeys&) {
    return -1;
  }
}

std::vector<std::string> LabelPrinterTest::qslFileLines(const std::string& name) const {
  std::string text = dir.read(name);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // With "A\r\nB" the loop stops at start 3 of 4 bytes and this fails; an empty file gives no
  // lines and passes.
  EXPECT_EQ(start, text.size()) << "the label file ends with an unterminated line";
  return lines;
}

}  // namespace runoqsl_test
