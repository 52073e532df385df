// QSO records for tests, built field by field: a CW QSO on 20 m unless the
// test says otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "record/qso_record.h"

namespace testing_support {

// The record's fields in record order, as they are stored.
struct QsoFields {
  std::string_view number = "   1";
  std::string_view date = "211001";  // DDMMYY
  std::string_view time = "1234";    // HHMM
  std::string_view band = "20 ";
  std::string_view call = "SM5ABC";
  std::string_view sent = "599";
  std::string_view received = "599";
  std::string_view numberReceived = "001";
  std::string_view mode = "CW ";
  std::string_view mult = "";  // newMultiplier
  int points = 1;
};

kalmo::QsoRecord qsoRecord(const QsoFields& fields);

// QSO number n (right-justified in 4 characters, as the log numbers it) with
// the call, the other fields as given.
kalmo::QsoRecord qsoRecord(int number, std::string_view call, QsoFields fields = {});

}  // namespace testing_support
