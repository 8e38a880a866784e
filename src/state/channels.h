// The fixed file channels of a run: the driver opens them during the set-up
// and the year loop (the input files for the reader); every routine that
// writes to one of them, the echo file above all, names it from here.
#pragma once

namespace tarno {

inline constexpr int kWeatherUnit = 2;       // weather file of the current year
inline constexpr int kScenarioUnit = 3;      // scenario file
inline constexpr int kWaterUnit = 4;         // WASSER.TRN
inline constexpr int kControlUnit = 7;       // TARNO.INP
inline constexpr int kSubstanceUnit = 11;    // substance file
inline constexpr int kCatalogueUnit = 14;    // HAUDE.DAT
inline constexpr int kEchoUnit = 15;         // ECHO.TRN
inline constexpr int kCheckUnit = 16;        // check file of the harmonised-scenario mode
inline constexpr int kChemUnit = 21;         // CHEM.TRN
inline constexpr int kConcUnit = 31;         // KONZCHEM.TRN
inline constexpr int kPlotUnit = 41;         // PLOT.TRN
inline constexpr int kSummaryUnit = 70;      // summary file of the harmonised-scenario mode
inline constexpr int kCropSurfaceUnit = 100; // PLNTPEST.trn

}  // namespace tarno
