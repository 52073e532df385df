/*
 * Asks the CUPS scheduler for a queue's state, judges from the answer whether labels can be
 * printed, and streams documents into jobs. Status byte and problem text are two readings of the
 * same QueueState, so their rules have to agree: a state that gives no ready byte needs a text.
 * Starting a job creates it and opens its one document, then hands both to a CupsJob, which takes
 * the bytes until finish(). The calls use libcups' default connection, which belongs to the
 * calling thread, so a job stays on the thread that started it.
 */
#include "platform/linux/cups_printer.h"

#include <cups/cups.h>

#include <cctype>

#include "platform/runtime_error.h"

namespace platform {

namespace {

// QueueState starts at state 0, which is neither, so an answer without printer-state counts as
// stopped.
constexpr int kIdle = 3, kProcessing = 4;

// Severity is the suffix: "toner-empty-error" stops the queue, "toner-low-warning" does not.
bool stopsQueue(std::string_view reason) {
  return reason.ends_with("-error") || reason == "paused" || reason == "moving-to-paused" ||
         reason == "shutdown" || reason == "offline";
}

// Matched by prefix, so "media-empty-warning" counts as well as "media-empty-error".
bool isPaperReason(std::string_view reason) {
  return reason.starts_with("media-empty") || reason.starts_with("media-needed");
}

// A state reason in the words of the error box: "toner-empty-error" reads
// "TONER EMPTY ERROR".
std::string reasonText(std::string_view reason) {
  std::string text;
  for (char c : reason) text += c == '-' ? ' ' : static_cast<char>(std::toupper(c));
  return text;
}

class CupsJob : public PrintJob {
 public:
  CupsJob(std::string queue, int id) : queue_(std::move(queue)), id_(id) {}
  ~CupsJob() override {
    // Still open means finish() was never called, as after a failed write: the document is ended
    // first, to complete the pending request, and the partial job is then cancelled.
    if (open_) {
      cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
      cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, 0);
    }
  }
  void write(std::string_view bytes) override {
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
      fail();
  }
  void finish() override {
    // Cleared before the call, so the destructor does not end the document a second time if this
    // throws.
    open_ = false;
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
      fail();
  }

 private:
  [[noreturn]] void fail() {
    throw RuntimeError(error_code::kDiskWrite, "cups:" + queue_, cupsLastErrorString());
  }
  std::string queue_;
  int id_;
  bool open_ = true;
};

}  // namespace

uint8_t statusFromQueueState(const QueueState& q) {
  if (!q.found) return printer_status::kAbsent;
  bool stopped = q.state != kIdle && q.state != kProcessing;
  uint8_t paper = 0;
  for (const std::string& r : q.reasons) {
    if (stopsQueue(r)) stopped = true;
    // Paper alone makes the queue not ready: state 4 with "media-needed-report" leaves stopped
    // false but still skips kReady.
    if (isPaperReason(r)) paper = printer_status::kOutOfPaper;
  }
  if (!q.acceptingJobs) stopped = true;
  if (!stopped && !paper) return printer_status::kReady;
  return printer_status::kNotBusy | printer_status::kSelected | printer_status::kIoError | paper;
}

std::string queueProblem(std::string_view queue, const QueueState& q) {
  std::string name = "QUEUE " + std::string(queue);
  if (!q.found) return q.answered ? "NO " + name : "CUPS NOT RUNNING";
  // Specific causes come before the general loop below; otherwise "paused" would read ": PAUSED"
  // and "media-empty-error" would miss the paper text.
  for (const std::string& r : q.reasons)
    if (r == "paused" || r == "moving-to-paused") return name + " IS DISABLED";
  if (q.state != kIdle && q.state != kProcessing) return name + " IS DISABLED";
  if (!q.acceptingJobs) return name + " REJECTS JOBS";
  for (const std::string& r : q.reasons)
    if (isPaperReason(r)) return name + " IS OUT OF PAPER";
  for (const std::string& r : q.reasons)
    if (stopsQueue(r)) return name + ": " + reasonText(r);
  return {};
}

QueueState CupsPrinter::queueState() const {
  QueueState q;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue_.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                        "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                kWanted);
  // cupsDoRequest frees the request, even on failure; the response is freed below.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response) return q;
  q.answered = true;
  // An error status leaves found false with answered true, which queueProblem reports as "NO
  // QUEUE".
  if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    q.found = true;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      q.state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      q.acceptingJobs = ippGetBoolean(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < ippGetCount(a); ++i) {
        std::string r = ippGetString(a, i, nullptr);
        if (r != "none") q.reasons.push_back(r);
      }
    }
  }
  ippDelete(response);
  return q;
}

uint8_t CupsPrinter::status() {
  return statusFromQueueState(queueState());
}

std::unique_ptr<PrintJob> CupsPrinter::startJob(std::string_view title) {
  std::string t(title);
  cups_option_t* options = nullptr;
  int count = 0;
  for (const auto& [name, value] : options_)
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), t.c_str(), count, options);
  // Freed before the id is checked, so the throw leaks nothing.
  cupsFreeOptions(count, options);
  if (id <= 0) throw RuntimeError(error_code::kDiskWrite, name(), cupsLastErrorString());
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), id, t.c_str(), format_.c_str(), 1) !=
      HTTP_STATUS_CONTINUE) {
    // Copied first, because the cancel replaces libcups' last error.
    std::string reason = cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id, 0);
    throw RuntimeError(error_code::kDiskWrite, name(), reason);
  }
  return std::make_unique<CupsJob>(queue_, id);
}

}  // namespace platform
