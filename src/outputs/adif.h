// The ADIF export for other logbooks and QSL tools: contestName + ".ADI".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Files;
}

namespace kalmo {

struct ContestView;

// "<name:length>data " (with ":d" after the length for a date).
std::string adifField(std::string_view name, std::string_view data, std::string_view type = {});

// A frequency in MHz with the six decimals that hold every Hz: 7012300 Hz
// is "7.012300".
std::string adifFrequencyMhz(uint64_t frequencyHz);

// The header line, dated todayDdmmyy, and two lines per QSO of
// exchangeQsos; a QSO whose frequency is known has it in <freq> at the end
// of its first line.
std::string adifText(const ContestView& contest, std::string_view todayDdmmyy);
// Writes contestName + ".ADI"; returns how many QSOs were left out for
// naming no band.
int writeAdifFile(platform::Files& files, const ContestView& contest, std::string_view todayDdmmyy);

}  // namespace kalmo
