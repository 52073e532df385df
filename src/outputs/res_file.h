// The RES listing: one fixed-column line per QSO, contestName + ".RES".
#pragma once

#include <string>

namespace kalmo {

struct Logger;
struct LogTable;

std::string resText(const LogTable& log);
void writeResFile(Logger& logger);

}  // namespace kalmo
