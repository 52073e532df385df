// The Cabrillo 2.0 entry for the contest robot: contestName + ".CBR".
#pragma once

#include <string>
#include <string_view>

#include "outputs/log_print_details.h"

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;

// "QRP" up to 5 W, "LOW" up to 100 W, "HIGH" above.
std::string_view powerClass(unsigned powerWatts);
// A call in 13 columns: cut to 13, blanks removed, padded on the right.
std::string callField13(std::string_view call);
// A serial number in 6 columns: cut to 4, blanks removed, padded on the left.
std::string numberField6(std::string_view number);

// The whole file: fifteen header lines, one QSO line per logged QSO (wiped
// ones left out; a station entry's in its time order, each with its
// position's transmitter number in the last column) and "END-OF-LOG:".
std::string cabrilloText(const ContestView& contest, const LogPrintDetails& details);
void writeCabrilloFile(platform::Files& files, const ContestView& contest,
                       const LogPrintDetails& details);

}  // namespace kalmo
