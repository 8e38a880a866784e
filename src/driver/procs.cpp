/*
 * Fills a DriverProcs table with the program's routines, each slot set to the routine of the same
 * name, so that callers such as the set-up reach them through ctx.driver.procs.
 */
#include "state/context.h"
#include "driver/initl.h"
#include "driver/step_work.h"
#include "fate/fate.h"
#include "input/readin.h"
#include "report/report.h"
#include "state/driver.h"
#include "water/water.h"

namespace tarno {

// The INITL set here is the empty routine, so the initialisation step called through this table
// changes nothing.
DriverProcs default_driver_procs() {
    DriverProcs p;
    p.READIN = READIN;
    p.ECHO = ECHO;
    p.THCALC = THCALC;
    p.INITL = INITL;
    p.PLGROW = PLGROW;
    p.HYDROL = HYDROL;
    p.EVPOTR = EVPOTR;
    p.HYDR1 = HYDR1;
    p.HYDR2 = HYDR2;
    p.HYDR3 = HYDR3;
    p.EROSN = EROSN;
    p.apply_due_application = apply_due_application;
    p.PESTAP = PESTAP;
    p.PLPEST = PLPEST;
    p.add_daily_deposition = add_daily_deposition;
    p.VERTEIL = VERTEIL;
    p.till_on_date = till_on_date;
    p.TILLAGE = TILLAGE;
    p.SLPEST = SLPEST;
    p.MASBAL = MASBAL;
    p.OUTPST = OUTPST;
    p.OUTCNC = OUTCNC;
    p.OUTTSR = OUTTSR;
    p.end_of_step_update = end_of_step_update;
    p.SOILTP = SOILTP;
    p.OUTHYD = OUTHYD;
    return p;
}

}  // namespace tarno
