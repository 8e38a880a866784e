// Working values of the driver routines that persist from one call to the
// next, and the table of processes the driver calls.
#pragma once
#include <functional>
#include <string>

#include "io/arr.h"
#include "io/text.h"

namespace tarno {
struct RunContext;

// The processes of the set-up and of a step, in the order the driver calls
// them. The defaults call the real routines; a test may replace any entry
// (with a recorder, say) to see the order of the calls and the state before
// each. The entries in lower case are the driver's own work inside a step.
struct DriverProcs {
    using Proc = std::function<void(RunContext&)>;

    // Set-up.
    Proc READIN, ECHO, THCALC, INITL;

    // A step.
    Proc PLGROW, HYDROL, EVPOTR, HYDR1, HYDR2, HYDR3, EROSN;
    Proc apply_due_application;  // tests the next application and calls PESTAP
    Proc PESTAP, PLPEST;
    Proc add_daily_deposition;   // the day's deposit, through VERTEIL
    std::function<void(RunContext&, int&, double&)> VERTEIL;
    Proc till_on_date;           // calls TILLAGE on the tillage date
    Proc TILLAGE;
    Proc SLPEST, MASBAL;
    std::function<void(RunContext&, Arr<double, 1, 9>&)> OUTPST;
    Proc OUTCNC, OUTTSR;
    Proc end_of_step_update;
    std::function<void(RunContext&, int&, double&, double&)> SOILTP;
    std::function<void(RunContext&, double&)> OUTHYD;
};

// The table whose entries call the real routines.
DriverProcs default_driver_procs();

struct DriverWork {
    DriverProcs procs = default_driver_procs();

    // Six-character version text of the edition banner.
    Text<6> VERSION_TAG;

    // Clock and weather of the loop.
    int START_RECORD_FOUND = 0;   // 1 once the start date has been found
    float STEP_PRECIP_SHARE = 0;  // step share of the daily record's precipitation
    int YEAR_FIRST_DAY = 0;
    int YEAR_LAST_DAY = 0;
    int REC_MONTH = 0;  // date of the weather record last read
    int REC_DAY = 0;
    int REC_YEAR = 0;   // two-digit year

    // Annual results handed back by the pesticide and water reports.
    Arr<double, 1, 9> ANNUAL_LEACHED{};
    double ANNUAL_PERCOLATION = 0;
    // Annual leachate concentration [ug/L] per compound and evaluated year
    // (evaluated year n is simulation year n + 6).
    Arr2<double, 1, 9, 1, 500> ANNUAL_LEACH_CONC{};
    float FOURTH_LARGEST_CONC = 0;
    Arr<double, 1, 9> PERCENTILE_80_CONC{};

    // The daily balance guard, per compound [g/cm2]: the run's sum of the
    // balance residual of each step times the step length (a signed mass),
    // and the mass that has entered the soil (the initial amount,
    // applications and deposition, wash-off from the crop, formation).
    Arr<double, 1, 9> BALANCE_ERROR_MASS{};
    Arr<double, 1, 9> MASS_ENTERED{};

    // The summary record of a harmonised run and its file, kept by
    // end_of_run until the run's other files are closed without error
    // (append_pending_summary appends it as the run's last act).
    std::string SUMMARY_PATH;
    std::string SUMMARY_PENDING;

    // end_of_step_update: the first FRNKD of the last update per compound
    // and compartment, with every value FRNKD read for it. A compound that
    // is absent or at rest reads the same values step after step, and the
    // value is then taken from here instead of being formed again.
    struct FreundlichMemo {
        bool valid = false;
        double conc = 0, kd = 0, exponent = 0, site_fraction = 0, min_conc = 0;
        double value = 0;
    };
    FreundlichMemo EOS_FRNKD[9][402]{};
};

}  // namespace tarno
