// The RES listing: one fixed-column line per QSO, contestName + ".RES".
#pragma once

#include <string>

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;
struct LogTable;

std::string resText(const LogTable& log);
void writeResFile(platform::Files& files, const ContestView& contest);

}  // namespace kalmo
