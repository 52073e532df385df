// The Cabrillo entry for the contest robot: contestName + ".CBR", in
// version 2.0 of the format or, where the configuration asks for it, 3.0.
#pragma once

#include <string>
#include <string_view>

#include "outputs/log_print_details.h"

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;

enum class CabrilloVersion { k2, k3 };

// "QRP" up to 5 W, "LOW" up to 100 W, "HIGH" above.
std::string_view powerClass(unsigned powerWatts);
// A call in 13 columns, blanks removed, padded on the right; a longer call
// stays whole and moves the rest of its line right: a cut call is another
// station to the robot and to every program that reads the file.
std::string callField13(std::string_view call);
// A serial number in 6 columns: cut to 4, blanks removed, padded on the left.
std::string numberField6(std::string_view number);

// The whole file: the header lines of the version, one QSO line per QSO of
// exchangeQsos (a station entry's in its time order, each with
// its position's transmitter number in the last column) and "END-OF-LOG:".
// Both versions give the calls in 13 columns, a longer one whole. Version
// 2.0 gives every QSO its band's edge and a transmitter number; 3.0 the
// frequency it was worked on where it is known, and the transmitter number
// only in a station entry or for a category of several transmitters.
std::string cabrilloText(const ContestView& contest, const LogPrintDetails& details,
                         CabrilloVersion version = CabrilloVersion::k2);
// Writes contestName + ".CBR"; returns how many QSOs were left out for
// naming no band.
int writeCabrilloFile(platform::Files& files, const ContestView& contest,
                      const LogPrintDetails& details,
                      CabrilloVersion version = CabrilloVersion::k2);

}  // namespace kalmo
