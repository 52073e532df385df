// The logger's table of QSO records, mirrored in the contest's log file.
#pragma once

#include <string>
#include <vector>

#include "record/qso_record.h"

namespace kalmo {

struct LogTable {
  static constexpr int kMaxCapacity = 5000;

  int logCapacity = 0;    // records allocated at start
  int nextFreeIndex = 1;  // the entry line: logged QSOs + 1
  int currentIndex = 1;   // the record under the cursor
  // records[i] is QSO i, 1..logCapacity; [0] unused. records[logCapacity + 1]
  // is the entry line of a full log, which is never committed.
  std::vector<QsoRecord> records;
  // Whole records of a log file longer than logCapacity, which the table
  // cannot hold: written back behind the table's records, so none is lost.
  std::string recordsBeyondCapacity;

  QsoRecord& operator[](int index) { return records[index]; }
  const QsoRecord& operator[](int index) const { return records[index]; }
  int loggedCount() const { return nextFreeIndex - 1; }
  // Free-slot figure of the MEM command.
  int freeSlots() const { return logCapacity - nextFreeIndex + 1; }
  bool full() const { return nextFreeIndex > logCapacity; }
};

// The capacity rule: the largest free block of the heap div 90, at most
// 5000. Memory is not the limit here, so it is the table's 5000.
int computeLogCapacity();

// Allocates logCapacity records, each a blank record numbered with its
// index. One record more stands behind the last for the entry line of a full
// log, which can never be committed.
void allocateTables(LogTable& log);

}  // namespace kalmo
