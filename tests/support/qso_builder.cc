/*
 * Turns loose text fields into a log record; the numbered form fills in number and call first.
 */
#include "support/qso_builder.h"

#include <string>

#include "text/strings.h"

namespace testing_support {

kalmo::QsoRecord qsoRecord(const QsoFields& q) {
  kalmo::QsoRecord r;
  r.qsoNumber = q.number;
  r.qsoDate = q.date;
  r.qsoTime = q.time;
  r.band = q.band;
  r.call = q.call;
  r.rstSent = q.sent;
  r.rstReceived = q.received;
  r.numberReceived = q.numberReceived;
  r.mode = q.mode;
  r.newMultiplier = q.mult;
  r.points = static_cast<uint8_t>(q.points);
  return r;
}

kalmo::QsoRecord qsoRecord(int number, std::string_view call, QsoFields fields) {
  // fields.number only views this string, so it must live until the call below returns.
  const std::string numberText = text::rightJustified(number, 4);
  fields.number = numberText;
  fields.call = call;
  return qsoRecord(fields);
}

}  // namespace testing_support
