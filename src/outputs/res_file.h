// The RES listing: one fixed-column line per QSO, contestName + ".RES".
#pragma once

#include <string>

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;

// A station entry's lines end in the position's name.
std::string resText(const ContestView& contest);
void writeResFile(platform::Files& files, const ContestView& contest);

}  // namespace kalmo
