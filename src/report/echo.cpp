// The echo listing of the inputs (ECHO.TRN, channel 15): written once, after
// the input has been read and before the initialisation. Three parts in this
// order: head, weather titles, hydrology, crops and rotation; the applied
// substance, its products and the two file titles; the soil, horizons,
// initial levels and report requests. On the way it derives the application
// dates and the tillage years that the day loop uses (report/echo_dates.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/format.h"
#include "io/numeric.h"
#include "io/read.h"
#include "report/echo_dates.h"
#include "report/report.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {
namespace {

using io::Item;
using io::Layout;
using Items = std::vector<Item>;

// ---------------------------------------------------------------- layouts --

// Head of the listing.
const Layout BANNER_BOX{
    "('1',/,1X,35('*'),/,1X,'*',T36,'*',/,1X,'*   PESTICIDE LEACHING MODEL ',T36,'*',/,"
    "1X,'*   TARNO 4.01, Mar 2012',T36,T36,'*')"};
// Edition line chosen by write_head when the scenario kind is GRWT or blank: three integers of one
// column each, joined by points.
const Layout EDITION_LINE_GRWT{"(1X,'*   MIRAXTARNO ',I1,'.',I1,'.',I1,T36,'*')"};
// Edition line for every other scenario kind; it takes the same three integers as the line above.
const Layout EDITION_LINE_OTHER{"(1X,'*   IVRA TARNO ',I1,'.',I1,'.',I1,T36,'*')"};
// End of the box, then the credits block of 20 records between two pairs of
// empty records, then the program line.
const Layout BOX_END_AND_CREDITS{
    "(1X,'*                             ',T36,'*',/,1X,'*',T36,'*',/,1X,35('*'),/,/,/,"
    "1X,'ABOUT THIS PROGRAM',/,"
    "1X,'------------------',/,"
    "1X,/,"
    "1X,'tarno simulates water flow, soil heat, crop growth and the fate of a',/,"
    "1X,'pesticide and of up to eight transformation products in one column',/,"
    "1X,'of field soil, day by day (in shorter steps on days of heavy rain).',/,"
    "1X,/,"
    "1X,'Files of a run:',/,"
    "1X,'  ECHO.TRN       this listing of the inputs, and input errors',/,"
    "1X,'  WASSER.TRN     water balance by day, month or year',/,"
    "1X,'  CHEM*.TRN      balances of the substance and of each product',/,"
    "1X,'  KONZ*.TRN      concentration profiles of each compound',/,"
    "1X,'  PLNTPEST.trn   substance on the crop surface',/,"
    "1X,'  PLOT.TRN       selected time series',/,"
    "1X,/,"
    "1X,'Lengths and water amounts are in cm, areal amounts in kg/ha;',/,"
    "1X,'each table names the units of its columns.',/,"
    "1X,/,"
    "1X,'The program comes with its source code and tests; the README',/,"
    "1X,'of the repository tells how to build and run it.',/,"
    "/,/,1X,' TARNO 4.01,       Mar 2012')"};
// The last record of the head part, written just before the weather-file titles.
const Layout HYDROLOGY_DATAS{"(/,/,'***************HYDROLOGY DATAS**************',/)"};

// Weather-file titles.
const Layout WEATHER_TITLE_RECORD{"(40A4)"};
// The year number in two columns, then title pieces of 4 characters. write_weather_titles passes
// only the first 15 of the 40 pieces, so the listing shows 60 characters of each title.
const Layout ECHO_WEATHER_LINE{"(10X,'YEAR ',I2,': ',40A4)"};

// Hydrology and evapotranspiration.
const Layout HYDROLOGY_HEADING{
    "(/,/,/,1X,'HYDROLOGY AND SEDIMENT RELATED PARAMETERS',/,1X,"
    "'-----------------------------------------')"};
// The last record of this layout already holds the row for catalogue entry 0: its name, a literal
// crop number 0 and twelve monthly factors.
const Layout HAUDE_TABLE_HEAD{
    "(/,/,2X,'HAUDE FACTORS USED FOR DIFFERENT CROPS',/,2X,'--------------------------------------',/,/,"
    "2X,'CROP         CROP-NO  JAN   FEB   MAR   APR   MAY   ','JUN   JUL   AUG   SEP   OCT   NOV   DEC',/,"
    "2X,'---------------------------------------------------','-----------------------------------------',/,"
    "2X,A15,'  0','  ',12F6.2)"};
// One crop: catalogue name, catalogue number and twelve monthly factors.
const Layout HAUDE_TABLE_ROW{"(2X,A15,I3,'  ',12F6.2)"};
// Used for a crop number outside the catalogue. The text item is 72 blanks, the width of twelve
// F6.2 fields (12 × 6 = 72), so the row keeps the width of a row with factors.
const Layout HAUDE_TABLE_ROW_NO_FACTORS{"(2X,A15,I3,'  ',A)"};
const Layout LATITUDE_LINE{"(/,/,2X,'LATTITUDE OF THE LOCATION: ',F6.2)"};
// Two texts, then the temperature shift with one decimal, then the unit text; it is written only
// when the shift is not zero.
const Layout TEMPERATURE_SHIFT_LINE{"(2A,F4.1,A)"};
// 'GENERAL' at column 50 heads the crop-free column. The crop names start at column 64, so each
// name sits above its own G14.4 pan value below: value 0 fills columns 50–63, value 1 starts at
// 64, value 2 at 78.
const Layout CROPNAME_LINE{"(/,1X,'CROPNAME',T50,'GENERAL',T64,10A14)"};
// The crop-free value comes first, then one value per crop row; PAN_MID_SEASON_LINE and
// PAN_LATE_SEASON_LINE take the same items for their seasons.
const Layout PAN_NO_CROP_LINE{"(/,1X,'PAN COEFFICIENT FOR EVAPORATION (NO CROP)',T50,10G14.4)"};
const Layout PAN_MID_SEASON_LINE{"(1X,'PAN COEFFICIENT FOR EVAPORATION (MID  SEASON)',T50,10G14.4)"};
const Layout PAN_LATE_SEASON_LINE{"(1X,'PAN COEFFICIENT FOR EVAPORATION (LATE SEASON)',T50,10G14.4)"};
// The depth item is CROP.ET_DEPTH for flags 0 to 2 and the core depth for flag 3 and above (see
// write_hydrology).
const Layout ET_FLAG_AND_DEPTH{
    "(1X,'FLAG FOR ET (0=EVAP,1=TEMP,2=EVAP/TEMP,3=HAUDE)',T50,I10,/,"
    "1X,'DEPTH TO WHICH ET IS COMPUTED YEAR-ROUND [CM]',T50,G14.4)"};
// The items alternate month name and daylight hours in calendar order, and each record takes three
// pairs, so the rows read January–March, April–June, July–September, October–December.
const Layout DAYLIGHT_TABLE{
    "(/,1X,'MONTHLY DAYLIGHT HOURS',/,"
    "T5,'MONTH',T15,'DAY HOURS',T30,'MONTH',T40,'DAY HOURS',T55,'MONTH',T65,'DAY HOURS',/,"
    "T5,A4,T15,G10.4,T30,A4,T40,G10.4,T55,A4,T65,G10.4,/,"
    "T5,A4,T15,G10.4,T30,A4,T40,G10.4,T55,A4,T65,G10.4,/,"
    "T5,A4,T15,G10.4,T30,A4,T40,G10.4,T55,A4,T65,G10.4,/,"
    "T5,A4,T15,G10.4,T30,A4,T40,G10.4,T55,A4,T65,G10.4,/)"};
const Layout SNOW_MELT_LINE{"(1X,'SNOW MELT COEFFICIENT [CM/DEG-C-DAY]',T50,G14.4)"};
// Initial crop number, then the surface condition taken from HYDR.SURFACE_CONDITION.
const Layout INITIAL_CROP_LINES{
    "(1X,'INITIAL CROP NUMBER',T50,I10,/,1X,'INITIAL CROP CONDITION',T50,I10,/,/)"};
// Written only when HYDR.EROSION_FLAG is 1; the storm duration comes from the weather data, the
// other four values from the hydrology data.
const Layout EROSION_PARAMETERS{
    R"L((1X,'SOIL EROSION PARAMETERS',/,1X,'-----------------------',/,/,)L"
    R"L(1X,'USLE "K"  PARAMETER',T50,G14.4,/,1X,'USLE "LS" PARAMETER',T50,G14.4,/,)L"
    R"L(1X,'USLE "P"  PARAMETER',T50,G14.4,/,1X,'FIELD OR PLOT AREA [HA]',T50,G14.4,/,)L"
    R"L(1X,'AVERAGE EROSIVE STORM DURATION [HR]',T50,G14.4,/,/))L"};
// Runoff flag 0. Flag 1 writes the two layouts below instead, and any other flag writes nothing
// about runoff.
const Layout NO_RUNOFF_LINE{"(1X,/,/,'NO CALCULATION OF RUNOFF EVENTS')"};
const Layout RUNOFF_LINE{"(1X,'CALCULATION OF RUNOFF EVENTS BY USING ','RUNOFF-CURVENUMBERS')"};
const Layout RUNOFF_DEPTH_LINE{
    "(1X,'INFILTRATION DEPTH  BEFORE RUNOFF EVENT STARTS [cm]: ',F10.2,/,/)"};

// Crop table and rotation.
const Layout CROP_TABLE_HEAD{
    R"L((1X,'CROP INFORMATION',/,1X,'----------------',/,/,)L"
    R"L(T9,'MAXIMUM',T51,'IRRIGATION',T62,'PERENNIAL',T72,'TILLAGE',T82,'SURFACE',/,)L"
    R"L(T9,'INTERCEPT.',T19,'MAXIMUM',T31,'MAXIMUM',T41,'MAXIMUM',T51,'   FLAG',T62,'CROP',)L"
    R"L(T71,'   FLAG',T82,'CONDITION',T132,'USLE COVER MANAGEMENT',/,)L"
    R"L(T2,'CROP',T9,'POTENTIAL',T19,'ROOT DEPTH',T31,'COVER',T41,'WEIGHT',T51,'   (0=NO)',)L"
    R"L(T62,'(0=NO)',T72,'(0=NO)',T82,'AFTER',T92,'   AMC ',T102,'     RUNOFF CURVE NUMBERS',)L"
    R"L(T132,'"C" FACTOR',/,)L"
    R"L(T2,'NUMBER',T9,'  [CM]',T19,'  [CM]',T31,' [%]   ',T41,'[KG/M**2]',T51,'  (1=YES)',)L"
    R"L(T62,'(1=YES)',T72,'(1=YES)',T82,'HARVEST',T102,'   FALLOW     CROP  RESIDUE',)L"
    R"L(T132,'FALLOW  CROP    RESIDUE',/))L"};
const Layout CROP_TABLE_ROW{
    "(1X,T92,'     I',T102,3I9,/,"
    "1X,I4,T11,G10.4,T21,G10.4,T31,G10.4,T41,G10.4,T51,I5,T62,I5,T72,I5,T82,I5,"
    "T92,'    II',T102,3I9,T132,3(F6.4,2X),/,"
    "1X,T92,'   III',T102,3I9,/,/)"};
const Layout PLANT_FATE_HEAD{
    "(1X,'ADDITIONAL INFORMATION CONCERNING PESTICIDE FATE',' ON THE PLANT',/,"
    "1X,'-------------------------------------------------','------------',/,/,"
    "1X,'RELATIVE RATES OF PROCESSES FOR POORLY EXPOSED','  COMPARED TO WELL EXPOSED DEPOSITS ',/,/,"
    "4X,'CROP',T21,'PENETRATION',T41,'PHOTODEGRAD.',T61,'VOLATILISATION',T81,'WASH-OFF')"};
// One crop's relative rates for poorly exposed deposits; written only for plant models above 1.
const Layout PLANT_FATE_ROW{"(4X,A,T21,G10.4,T41,G10.4,T61,G10.4,T81,G10.4)"};
const Layout ROTATION_HEAD{
    "(4X,'CROP ROTATION INFORMATION',/,4X,'-------------------------',/,/,"
    "4X,'CROP',T21,'TILLAGE',T41,'EMERGENCE',T61,'MATURATION',T81,'SENESCENCE',T101,'HARVEST',/,"
    "4X,'NUMBER',T21,'DATE',T41,'DATE',T61,'DATE',T81,'DATE',T101,'DATE',/)"};
// Five dates, each I2, space, A4, comma and space, I2 and 9X: 20 columns per date. Starting at
// column 21, the dates land at 21, 41, 61, 81 and 101, under the five date headings.
const Layout ROTATION_ROW_TILLAGE{"(4X,A,T21,5(I2,1X,A4,', ',I2,9X))"};
// Without tillage the row gets four dates and starts at column 41, so the tillage column stays
// empty and the rest line up with the heading; the repeat stops when the items run out.
const Layout ROTATION_ROW{"(4X,A,T41,5(I2,1X,A4,', ',I2,9X))"};
// Written after the rotation rows only when a tillage depth above zero was given and at least one
// row was listed.
const Layout TILLAGE_DEPTH_LINE{
    "(/,/,10X,'TILLAGE DEPTH CONSIDERED IN THIS SIMULATION (CM): ',F10.2,/,/)"};

// Active substance.
const Layout SUBSTANCE_HEADING{
    "(/,/,'*** PARAMETERS OF ACTIVE SUBSTANCE (',A,')***',/,'*************************************')"};
const Layout APPLICATION_TITLE{
    "(/,4X,'PESTICIDE APPLICATION INFORMATION',/,4X,'---------------------------------')"};
// The four application headings are picked by two choices in write_applications: whole-day or
// hourly times (from the first application's hour), and soil model or a crop model (third column
// depth or interception).
const Layout APP_HEAD_DAY_SOIL{
    "(/,4X,T21,'PESTICIDE',T41,'INCORPORATION',/,4X,'APPLICATION',T21,'APPLIED',T41,'DEPTH',/,"
    "4X,'DATE',T21,'[KG/HA]',T41,'[CM]',/)"};
const Layout APP_HEAD_DAY_CROP{
    "(/,4X,T21,'PESTICIDE',T41,'CROP',/,4X,'APPLICATION',T21,'APPLIED',T41,'INTERCPT.',/,"
    "4X,'DATE',T21,'[KG/HA]',T41,'[%]',/)"};
const Layout APP_HEAD_HOUR_SOIL{
    "(/,4X,T41,'PESTICIDE',T61,'INCORPORATION',/,10X,'APPLICATION',T41,'APPLIED',T61,'DEPTH',/,"
    "4X,'DATE',T21,'TIME',T41,'[KG/HA]',T61,'[CM]',/)"};
const Layout APP_HEAD_HOUR_CROP{
    "(/,4X,T41,'PESTICIDE',T61,'CROP',T81,'FRACTION',/,10X,'APPLICATION',T41,'APPLIED',T61,'INTERCPT.',"
    "T81,'POORLY',/,4X,'DATE',T21,'TIME',T41,'[KG/HA]',T61,'[%]             ',T81,'EXPOSED',/)"};
// Items: day, month name, two-digit year, amount and the model-dependent value.
const Layout APP_ROW_DAY{"(4X,I2,1X,A4,', ',I2,T21,G10.4,T41,G10.4,T61,G10.4)"};
// Hourly row: the hour is printed in two columns followed by ':00', and the amount and value move
// to columns 41 and 61.
const Layout APP_ROW_HOUR{"(4X,I2,1X,A4,', ',I2,T21,I2,':00',T41,G10.4,T61,G10.4,T81,G10.4)"};

const Layout PLANT_PARAMETERS_HEAD{
    "(/,/,/,4X,'PLANT PESTICIDE PARAMETERS',/,4X,'--------------------------',/,"
    "4X,'MODEL UTILIZED (1=SOIL,2=LINEAR,3=EXPONENTIAL)',T50,I10,/)"};
const Layout FOLIAR_DECAY_LINE{"(10X,'FOLIAR DECAY RATE OF ACTIVE SUBSTANCE [1/DAY]',T60,G14.4)"};
const Layout WASHOFF_LINES{
    "(10X,'WASHOFF COEFFICIENT      [1/CM]',T60,G14.4,/,10X,'LAMINAR LAYER (PLANT SURFACE) [cm]',T60,G14.4)"};
const Layout FILTRATION_LINE{"(10X,'FILTRATION PARAMETER        [M**2/MG]',T60,G14.4)"};
const Layout PHOTODEGRADATION_LINES{
    "(10X,'REFERENCE FOLIAR PHOTODEGRADATION RATE ','[1/DAY]',T60,G14.4,/,"
    "10X,'REFERENCE IRRADIATION [W/m\xFD]',T60,G14.4)"};
const Layout PENETRATION_LINE{"(10X,'PENETRATION RATE INTO THE LEAVES [1/DAY]',T60,G14.4)"};

// Five 7-character pathway labels in A10 fields, then five reference radiations and five rates,
// one per pathway of compound 1.
const Layout SOIL_PHOTOLYSIS{
    "(/,10X,'SOIL PHOTOLYSIS OF ACTIVE SUBSTANCE',/,10X,'-----------------------------------',/,"
    "10X,'METABOLITE FORMED',T42,5A10,/,"
    "10X,'----------------------------------------','----------------------------------------',/,"
    "10X,'REFERENCE RADIATION [W/M2]     ',T44,5G10.4,/,"
    "10X,'REFERENCE PHOTOLYSIS RATE [1/D]',T44,5G10.4)"};

// Used when the Henry constant is calculated (HENRY_CALC_FLAG 1): temperature and Henry constant,
// then the vapour pressure, molar mass and solubility they were derived from.
const Layout VOLAT_CALC_FIRST{
    "(/,10X,'VOLATILIZATION PARAMETERS ACTIVE SUBSTANCE',/,10X,'--------------------------------------',/,"
    "10X,'TEMPERATURE [deg C]',T60,G10.4,/,10X,'HENRY-CONSTANT [Pa*m3/mole] or [J/mole]',T60,G10.4,/,"
    "10X,'CALCULATED USING',/,10X,'VAPOUR PRESSURE [Pa]',T60,G10.4,/,10X,'MOLECULAR MASS [g/mole]',T60,G10.4,/,"
    "10X,'WATER SOLUBILITY [mg/l]',T60,G10.4)"};
// Second temperature of the calculated case, written only when the two reference temperatures
// differ.
const Layout VOLAT_CALC_SECOND{
    "(10X,'-------------------------------------',/,"
    "10X,'TEMPERATURE [deg C]',T60,G10.4,/,10X,'HENRY-CONSTANT [Pa*m3/mole] or [J/mole]',T60,G10.4,/,"
    "10X,'CALCULATED USING',/,10X,'VAPOUR PRESSURE [Pa]',T60,G10.4,/,10X,'MOLECULAR MASS [g/mole]',T60,G10.4,/,"
    "10X,'WATER SOLUBILITY [mg/l]',T60,G10.4)"};
// Henry constant given directly, at the first reference temperature.
const Layout VOLAT_GIVEN_FIRST{
    "(/,/,6X,'VOLATILIZATION PARAMETERS OF ACTIVE SUBSTANCE',/,6X,'--------------------------------------------',/,"
    "10X,'Henry-CONSTANT AT ',F5.1,' deg C [Pa*m3/mole]',T60,G10.4)"};
const Layout VOLAT_GIVEN_SECOND{"(10X,'HENRY-CONSTANT AT ',F5.1,' deg C [Pa*m3/mole]',T60,G10.4)"};
// The text is in double quotes because it contains an apostrophe, which would end a text in single
// quotes.
const Layout HENRY_Q10_LINES{
    R"L((10X,'-------------------------------------',/,10X,"Q10-Factor for Henry's constant:",T60,F10.3))L"};
// Air diffusion coefficient, depth of the volatilisation layer, and the dimensionless Henry
// constant at the first reference temperature.
const Layout DIFFUSION_LINES{
    "(/,10X,'DIFFUSION COEFF.AIR [cm2/d]',T60,G10.4,/,"
    "10X,'DEPTH OF SURFACE LAYER FOR VOLATILIZATION [CM]',T60,G10.4,/,"
    "10X,'HENRY CONSTANT AT ',F5.1,' deg C [-]',T60,G10.4)"};
const Layout HENRY_DIMENSIONLESS_SECOND{"(10X,'HENRY CONSTANT AT ',F5.1,' deg C [-]',T60,G10.4)"};
// Written only for plant models above 1.
const Layout VAPOUR_PRESSURE_LINES{
    "(/,10X,'VAPOUR PRESSURE  [Pa]',T60,G10.4,'  AT ',F7.1,' C',/,"
    "10X,'MOLAR ENTHALPY OF VOLATILISATION [J/mol]',T60,G10.4)"};
// The substance gets this line only when the Henry constant was given; every listed product gets
// it.
const Layout MOLAR_MASS_LINE{"(/,10X,'MOLMAS  [g/mol]   ',T24,G10.4,/)"};
const Layout PLANT_UPTAKE_SUBSTANCE{
    "(/,/,6X,'PLANT UPTAKE OF ACTIVE SUBSTANCE',/,6X,'--------------------------------',/,"
    "10X,'PLANT UPTAKE FACTOR (-)',T60,G10.4,/)"};

// Transformation, sorption and depth tables (substance and products).
const Layout TRANSFORMATION_HEAD{
    "(/,4X,'TRANSFORMATION PARAMETERS',/,4X,'-------------------------',/,"
    "'TRANSFORM.   TRANSFORM.       TEMP.      Q10    MOISTURE','-DURING-STUDY   MOISTURE  REL. TRANSFORM',/,"
    "'    TO     in EQ.Domaine   OF STUDY    VALUE    ABSOLUTE','   RELATIVE    EXPONENT  IN NEQ DOMAIN',/,"
    "'              [/DAY]          [C]        [-]        [%]    ','    [%]        [-]          [-]')"};
// The 7-character pathway label, then the seven columns of one pathway: equilibrium-domain rate,
// study temperature, Q10, absolute and relative moisture, moisture exponent and relative
// non-equilibrium rate.
const Layout TRANSFORMATION_ROW{
    "(1X,A7,T14,G10.4,T30,G10.4,T40,G10.4,T51,G10.4,T62,G10.4,T74,G10.4,T86,G10.4)"};
// Written when SORBED_PHASE_DEGRADATION of the compound is below 0.5.
const Layout SOLVED_PHASE_ONLY{
    "(/,/,'     ALL TRANSFORMATION PROCESSES ARE CONSIDERED TO ','OCCURR IN THE SOLVED PHASE ONLY (HYDROLYSIS)',/,/)"};

const Layout MIN_CONC_LINE{"(10X,'MIN. CONC FOR FREUNDLICH-SORPTION [\xE6G/L]',T72,G10.4)"};
const Layout SORPTION_INCREASE_LINE{"(10X,'INCREASE OF SORPTION PER YEAR [%]: ',T72,G10.4)"};
const Layout DOC_CONSTANT_LINE{"(10X,'EQUILIBRIUM CONSTANT FOR DOC[L/kg]: ',T72,G10.4)"};
const Layout DOC_SOIL_WATER_LINE{"(10X,'DOC IN SOIL WATER [MG/L]: ',T72,G10.4)"};
const Layout AIR_DRY_MOISTURE_LINE{"(10X,'ESTIMATED MOISTURE FOR AIR DRIED SOIL(m3/m3): ',T72,G10.4)"};
const Layout REL_CHANGE_LINE{"(10X,'RESULTING REL. CHANGE OF SORPTION COEFF. (-):',T72,G10.4)"};

// Heading for KD_FLAG 0, where Kd values are entered directly and no Koc block follows.
const Layout SORPTION_DIRECT_HEAD{
    "(/,/,4X,'SORPTION PARAMETERS',/,4X,'-------------------',/,/,6X,'--DIRECT INPUT OF KD_VALUES--',/)"};
const Layout NEQ_FACTOR_LINE{"(10X,'[VESKA] FACTOR DESCRIBING NON-EQ-SITES ','TO EQ-SITES (-):',T72,G10.4)"};
const Layout NEQ_RATE_LINE{"(10X,'[VESKA] DESORPTION RATE [1/D]:',T72,G10.4,/)"};
// Koc without pH dependence: write_sorption uses it when the pKa is within 0.01 of 20.
const Layout SORPTION_KOC_PLAIN{
    "(/,/,4X,'SORPTION PARAMETERS',/,4X,'-------------------',/,/,"
    "6X,'--PARAMETERS TO CALCULATE KD-VALUES WITH KOC--',/,"
    "10X,'KOC [CM**3/G]',T72,G10.4,/,"
    "10X,'FREUNDLICH-SORPTION EXPONENT 1/n',T72,G10.4,/,"
    "10X,'[VESKA] FACTOR DESCRIBING NON-EQ-SITES ','EQ-SITES (-):',T72,G10.4,/,"
    "10X,'[VESKA] DESORPTION RATE [1/D]:',T72,G10.4,/)"};
// One reference pH: used when the second reference pH is within SP_0_001 of -99.
const Layout SORPTION_KOC_ONE_PH{
    "(/,/,4X,'SORPTION PARAMETERS',/,4X,'-------------------',/,/,"
    "6X,'--PARAMETERS TO CALCULATE KD-VALUES WITH KOC--',/,"
    "10X,'KOC [CM**3/G]',T72,G10.4,' AT PH ',G10.4,/,"
    "10X,'pKa',T72,G10.4,/,"
    "10X,'Extrapolated KOC of pure neutral compound [CM**3/G]',T70,G10.4,/,"
    "10X,'Extrapolated KOC of pure anionic compound [CM**3/G]',T70,G10.4,/,"
    "10X,'FREUNDLICH-SORPTION EXPONENT 1/n',T72,G10.4,/,"
    "10X,'[VESKA] FACTOR DESCRIBING NON-EQ-SITES ','TO EQ-SITES (-):',T72,G10.4,/,"
    "10X,'[VESKA] DESORPTION RATE [1/D]:',T72,G10.4,/)"};
// Two reference pairs of Koc and pH, then the pKa and the extrapolated neutral and anionic Koc.
const Layout SORPTION_KOC_TWO_PH{
    "(/,/,4X,'SORPTION PARAMETERS',/,4X,'-------------------',/,/,"
    "6X,'--PARAMETERS TO CALCULATE KD-VALUES WITH KOC--',/,"
    "10X,'KOC [CM**3/G]',T72,G10.4,' AT PH ',G10.4,/,"
    "10X,'KOC [CM**3/G]',T72,G10.4,' AT PH ',G10.4,/,"
    "10X,'pKa',T72,G10.4,/,"
    "10X,'Extrapolated KOC of pure neutral compound [CM**3/G]',T70,G10.4,/,"
    "10X,'Extrapolated KOC of pure anionic compound [CM**3/G]',T70,G10.4,/,"
    "10X,'FREUNDLICH-SORPTION EXPONENT 1/n',T72,G10.4,/,"
    "10X,'[VESKA] FACTOR DESCRIBING NON-EQ-SITES ','TO EQ-SITES (-):',T72,G10.4,/,"
    "10X,'[VESKA] DESORPTION RATE [1/D]:',T72,G10.4,/)"};

// Up to five 11-column pathway labels from column 37, one per written transformation row. The
// heads and units records take the same labels in the same order.
const Layout DEPTH_HEAD_KOC{
    "(/,/,4X,'DEPTH DEPENDEND SORPTION AND',' TRANSFORMATION PARAMETERS',/,"
    "4X,'------------------------------------------------------',/,/,"
    "'HORIZON   KOC       KD       FR-EXP      ','TRANSFORMATION RATE TO',/,36X,5A11)"};
const Layout DEPTH_UNITS_KOC{"('       [CM**3/G]  [CM**3/G]     [-] ',T38,5A11)"};
const Layout DEPTH_HEAD_KD{
    "(/,/,4X,'DEPTH DEPENDEND SORPTION AND',' TRANSFORMATION PARAMETERS',/,"
    "4X,'------------------------------------------------------',/,/,"
    "'HORIZON   KD      FR-EXP      ','TRANSFORMATION RATE TO',/,25X,5A11)"};
const Layout DEPTH_UNITS_KD{"('       [CM**3/G]    [-] ',T27,5A11)"};
// Horizon, Kd, Freundlich exponent, then up to five pathway rates at columns 30, 41, 52, 63 and
// 74.
const Layout DEPTH_ROW_KD{
    "(1X,I2,T9,G10.4,T19,G10.4,T30,G10.4,T41,G10.4,T52,G10.4,T63,G10.4,T74,G10.4)"};
// Like DEPTH_ROW_KD with the derived Koc in front, so each column after the horizon moves one
// field to the right.
const Layout DEPTH_ROW_KOC{
    "(1X,I2,T9,G10.4,T19,G10.4,T30,G10.4,T41,G10.4,T52,G10.4,T63,G10.4,T74,G10.4,T85,G10.4)"};

// Products.
const Layout PRODUCT_HEADING{
    "(/,/,'*** PARAMETERS OF METABOLITE ',A2,' (',A,')***',/,'***********************************')"};
const Layout PLANT_UPTAKE_PRODUCT{
    "(/,/,6X,'PLANT UPTAKE ',/,6X,'------------',/,10X,'PLANT UPTAKE FACTOR (-)',T60,G10.4,/)"};

// Up to 40 pieces of 4 characters after a blank first column, then an empty record.
const Layout FILE_TITLE_LINE{"(' ',40A4,/)"};

// Soil part.
const Layout GENERAL_SOIL{
    "(/,/,/,T2,'GENERAL SOIL INFORMATION',/,T2,'------------------------',/,/,"
    "T2,'CORE DEPTH [CM]',T54,G10.4,/,"
    "T2,'TOTAL HORIZONS IN CORE',T50,I10,/,"
    "T2,'TOTAL COMPARTMENTS IN CORE',T50,I10,/,"
    "T2,'DPFLAG FLAG',T29,'(0=DISP.COEFF.1=DISP.LENGTH)',T57,I3,/,"
    "T2,'THETA FLAG',T29,'(0=INPUT,1=KOVU 2=TARNO)',T57,I3,/,"
    "T2,'PARTITION COEFFICIENT FLAG',T29,'(0=INPUT,1=CALCULATED)',T51,I9,/,"
    "T2,'BULK DENSITY FLAG',T29,'(0=INPUT,1=CALCULATED)',T51,I9,/,"
    "T2,'SOIL HYDRAULICS MODULE',T59,A)"};
// Written for soil hydraulics modules above 1, the two macropore schemes of scheme_text.
const Layout MACROPORE_LINES{
    "(T2,'TRESHOULD RAINFLOW THAT GENERATES MACROPORE FLOW (CM)',T59,F5.2,/,"
    "T2,'FRACTION OF EXCESS RAINFLOW ROUTED INTO MACROPORES',T59,F5.2,/,"
    "T2,'DEPTH OF MACRO PORES (CM)',T59,F5.1)"};
const Layout HORIZON_TITLE{"(/,/,/,T2,'SOIL HORIZON INFORMATION',/,T2,'------------------------')"};
// Horizon number, then nine values, or ten when the pH column is present.
const Layout HORIZON_ROW{"(T2,I4,4X,10F10.4,F10.4,2X,F4.1)"};

// Horizon table headers: dispersion coefficient or length, pH or not,
// field capacity and wilting point or sand and clay.
const Layout H1{
    "(/,T32,'INITIAL',T52,'FIELD',T62,'WILTING',/,T32,'SOIL',T52,'CAPACITY',T62,'POINT',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T52,'WATER',T62,'WATER',T72,'DISPERSION',T83,'ORGANIC','    BIODEG.',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T52,'CONTENT',T62,'CONTENT',T72,'COEFF',"
    "T83,'CARBON','     FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'[CM/CM]',T62,'[CM/CM]',"
    "T72,'[CM**2/DAY]',T83,'  [%]','       [-]',/,T3,97('-'))"};
const Layout H2{
    "(/,T32,'INITIAL',T52,'FIELD',T62,'WILTING',/,T32,'SOIL',T52,'CAPACITY',T62,'POINT',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T52,'WATER',T62,'WATER',T72,'DISPERSION',T83,'ORGANIC',"
    "'    BIODEG.    PH',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T52,'CONTENT',T62,'CONTENT',T72,'COEFF',"
    "T83,'CARBON','     FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'[CM/CM]',T62,'[CM/CM]',"
    "T72,'[CM**2/DAY]',T83,'  [%]','       [-]      [-]',/,T3,109('-'))"};
const Layout H3{
    "(T32,'INITIAL',/,T32,'SOIL',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T72,'ORGANIC',T82,'DISPERSION','  BIODEGRAD.',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T54,'SAND',T64,'CLAY',T72,'CARBON',"
    "T82,'COEFFICIENT','  FACTOR]',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'   [%]   ',T62,'   [%]   ',"
    "T72,'   [%]   ',T82,'[CM**2/DAY]','   [-]',/,T3,107('-'))"};
const Layout H4{
    "(T32,'INITIAL',/,T32,'SOIL',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T72,'ORGANIC',T82,'DISPERSION','  BIODEG.   ',' PH',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T54,'SAND',T64,'CLAY',T72,'CARBON',"
    "T82,'COEFFICIENT',' FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'   [%]   ',T62,'   [%]   ',"
    "T72,'   [%]   ',T82,'[CM**2/DAY]','  [-]       [-]',/,T3,107('-'))"};
const Layout H5{
    "(/,T32,'INITIAL',T52,'FIELD',T62,'WILTING',/,T32,'SOIL',T52,'CAPACITY',T62,'POINT',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T52,'WATER',T62,'WATER',T72,'DISPERSION',T83,'ORGANIC','    BIODEG.',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T52,'CONTENT',T62,'CONTENT',T72,'LENGTH',"
    "T83,'CARBON','     FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'[CM/CM]',T62,'[CM/CM]',"
    "T72,'[CM]',T83,'  [%]','       [-]',/,T3,97('-'))"};
const Layout H6{
    "(/,T32,'INITIAL',T52,'FIELD',T62,'WILTING',/,T32,'SOIL',T52,'CAPACITY',T62,'POINT',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T52,'WATER',T62,'WATER',T72,'DISPERSION',T83,'ORGANIC',"
    "'    BIODEG.    PH',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T52,'CONTENT',T62,'CONTENT',T72,'LENGTH',"
    "T83,'CARBON','     FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'[CM/CM]',T62,'[CM/CM]',"
    "T72,'[CM]       ',T83,'  [%]','       [-]      [-]',/,T3,109('-'))"};
const Layout H7{
    "(T32,'INITIAL',/,T32,'SOIL',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T72,'ORGANIC',T82,'DISPERSION','  BIODEGRAD.',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T54,'SAND',T64,'CLAY',T72,'CARBON',"
    "T82,'LENGTH','       FACTOR]',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'   [%]   ',T62,'   [%]   ',"
    "T72,'   [%]   ',T82,'[CM]','         [-]',/,T3,107('-'))"};
const Layout H8{
    "(T32,'INITIAL',/,T32,'SOIL',/,"
    "T22,'BULK',T32,'WATER',T42,'DRAINAGE',T72,'ORGANIC',T82,'DISPERSION','  BIODEG.   ',' PH',/,"
    "T12,'THICKNESS',T22,'DENSITY',T32,'CONTENT',T42,'PARAMETER',T54,'SAND',T64,'CLAY',T72,'CARBON',"
    "T82,'LENGTH','      FACTOR',/,"
    "T3,'HORIZON',T12,'[CM]',T22,'[G/CM**3]',T32,'[CM/CM]',T42,'[/DAY]',T52,'   [%]   ',T62,'   [%]   ',"
    "T72,'   [%]   ',T82,'[CM]','       [-]       [-]',/,T3,107('-'))"};

const Layout INITIAL_LEVELS_HEAD{
    "(/,/,1X,'INITIAL PESTICIDE LEVELS IN EACH',' COMPARTMENT [KG/HA]',/,1X,52('-'),/)"};
// Five pairs of compartment number and value per record; the number is followed by ')'.
const Layout INITIAL_LEVELS_ROW{"(T2,5(I9,')',G10.4))"};
const Layout OUTPUT_REQUESTS_HEAD{
    "(/,/,1X,'OUTPUT FILE PARAMETERS',/,1X,'----------------------',/,/,"
    "1X,'OUTPUT    TIME STEP    LAYER FREQ',/)"};
// Output name, time step, and the layer frequency of that request.
const Layout OUTPUT_REQUEST_ROW{"(1X,2X,A4,6X,A4,10X,I4)"};

// ---------------------------------------------------------------- helpers --

void put(RunContext& ctx, const Layout& layout, std::initializer_list<Item> items) {
    // Each call formats one layout and writes the result to the echo channel; a layout with
    // slashes yields several records from one call.
    ctx.files.write(kEchoUnit, io::format(layout, items));
}
void put(RunContext& ctx, const Layout& layout, const Items& items) {
    // Same as the overload above, for a row built up item by item: the items are passed as a span
    // over the vector, in the order the layout's edit descriptors take them.
    ctx.files.write(kEchoUnit, io::format(layout, std::span<const Item>(items.data(), items.size())));
}
// A list-directed write with no items, used wherever the listing needs one empty line outside a
// layout.
void put_empty_record(RunContext& ctx) { ctx.files.write(kEchoUnit, io::list_directed({})); }

// Zero and sign tests on the high-order 32-bit word of a double.
std::int32_t high_word(double x) {
    // The bits are copied with memcpy rather than read through a cast, so the double's
    // representation is read without breaking the aliasing rules.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Keeps the upper 32 bits (sign, exponent and the top of the mantissa) and reinterprets them
    // as signed, so the double's sign bit becomes the int's sign bit.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
}
bool is_zero(double x) { return counts_as_zero(x); }
// Positive means the sign bit is clear and the upper word is not all zero. For example, 1.0 has
// high word 0x3FF00000 and counts; -1.0 has the sign bit set and does not. 0.0, and the smallest
// denormals whose upper word is zero, do not count either.
bool is_positive(double x) { return high_word(x) > 0; }

// Blank fields returned by reference from month_name and catalog_name, so they must outlive every
// call; static storage gives them that.
const Text<4> BLANK4{};
const Text<15> BLANK15{};

// Month name, blank for a month outside the calendar.
const Text<4>& month_name(const RunContext& ctx, int m) {
    // Valid months are 1 to 12; any other number, such as an unset 0, prints four blanks instead
    // of indexing outside the name table.
    return (m >= 1 && m <= 12) ? ctx.CHAR.MONTH_NAME(m) : BLANK4;
}
// Catalogue crop name, blank for a crop number outside the catalogue.
const Text<15>& catalog_name(const RunContext& ctx, int n) {
    // Catalogue numbers 0 to 50 are looked up; any other prints 15 blanks.
    return (n >= 0 && n <= 50) ? ctx.CROP.CROP_CATALOG_NAME(n) : BLANK15;
}
const Text<15>& row_crop_name(const RunContext& ctx, int row) {
    // The name of the crop in row `row` of the crop table, found through that row's catalogue
    // number.
    return catalog_name(ctx, ctx.CROP.CROP_CATALOG_NO(row));
}

// The 160 characters of a title as 40 pieces of 4.
Items title_pieces(std::string_view title) {
    // Pieces are taken only while a whole 4-character piece remains, and at most 40 are taken. A
    // 160-character title gives 40 pieces, a longer one still 40, and a 10-character one gives 2
    // (the last 2 characters are dropped).
    Items items;
    for (std::size_t k = 0; k + 4 <= title.size() && items.size() < 40; k += 4)
        items.emplace_back(title.substr(k, 4));
    return items;
}

// Pathway labels of the current compound: 7 characters each.
using Labels = std::array<std::string_view, 6>;  // [1..5]

Labels pathway_labels(int c) {
    // Index 0 is never printed. The initial values are the labels of compound 1, the active
    // substance. Each case below overwrites only the slots it names, so any slot a case leaves
    // alone keeps the compound-1 label.
    Labels l{"", "MET. A1", "MET. B1", "MET. C1", "MET. D1", "BR/CO2 "};
    switch (c) {
        case 2: l[1] = "MET. B1"; l[2] = "MET. A2"; l[3] = "MET. B2"; l[4] = "BR/CO2 "; break;
        case 3: l[1] = "MET. C1"; l[2] = "MET. B2"; l[3] = "MET. C2"; l[4] = "BR/CO2 "; break;
        case 4: l[1] = "MET. D1"; l[2] = "MET. C2"; l[3] = "MET. D2"; l[4] = "BR/CO2 "; break;
        case 5: l[1] = "BR/CO2 "; l[2] = "MET. D2"; l[3] = "BR/CO2 "; l[4] = "BR/CO2 "; break;
        case 6: l[1] = "MET. B2"; l[2] = "BR/CO2 "; break;
        case 7: l[1] = "MET. C2"; l[2] = "BR/CO2 "; break;
        case 8: l[1] = "MET. D2"; l[2] = "BR/CO2 "; break;
        case 9: l[1] = "BR/CO2 "; l[2] = "BR/CO2 "; break;
        default: break;
    }
    // Every label is 7 characters wide, to fit the A7 field of TRANSFORMATION_ROW and to line up
    // in the depth-table headings.
    return l;
}

// ------------------------------------------------- head, weather, crops ----

void write_head(RunContext& ctx) {
    // The banner box takes no items.
    put(ctx, BANNER_BOX, {});
    // The edition line is written only in the shell mode tagged "Version"; the comparison pads the
    // keyword with blanks to the field length.
    if (ctx.MISC.SHELL_MODE_TAG == "Version") {
        const auto& kind = ctx.CHAR.SCENARIO_KIND;
        // Example: a kind of "GRWT" or an empty kind selects the GRWT line; any other kind selects
        // the other edition line.
        const Layout& l = (kind == "GRWT" || kind.blank()) ? EDITION_LINE_GRWT : EDITION_LINE_OTHER;
        put(ctx, l, {ctx.MISC.EDITION_MAJOR, ctx.MISC.EDITION_MINOR, ctx.MISC.EDITION_PATCH});
    }
    put(ctx, BOX_END_AND_CREDITS, {});
    put(ctx, HYDROLOGY_DATAS, {});
}

// Each simulated year has its own weather file. Each file is opened, its first record is read as
// 40 title pieces into the title fields, the first 15 pieces are echoed with the year number, and
// the file is closed again.
void write_weather_titles(RunContext& ctx) {
    auto& files = ctx.files;
    for (int i = 1; i <= ctx.MISC.NUM_YEARS; ++i) {
        // The name is trimmed of its padding blanks before opening; the file is shared only with
        // readers.
        files.open_read(kWeatherUnit, ctx.CHAR.WEATHER_FILE_NAME(i).trimmed(), io::Share::NoOtherWriter);
        std::vector<io::Target> targets;
        for (int k = 1; k <= 40; ++k) targets.emplace_back(ctx.CHAR.WEATHER_FILE_TITLE(k));
        io::ReadResult r = io::read_fixed(files, kWeatherUnit, WEATHER_TITLE_RECORD,
                                          std::span<const io::Target>(targets.data(), targets.size()),
                                          io::Columns::AsWritten);
        // A failed or short read of the title record is handed to the reader's fault handling
        // before anything is echoed for that year.
        if (!r.ok()) io::stop_on_read_fault(r);
        Items items{i};
        for (int k = 1; k <= 15; ++k) items.emplace_back(ctx.CHAR.WEATHER_FILE_TITLE(k));
        put(ctx, ECHO_WEATHER_LINE, items);
        // The unit is closed each time so the same unit can be opened for the next year's file.
        files.close(kWeatherUnit);
    }
}

void write_hydrology(RunContext& ctx) {
    const auto& MET = ctx.MET;
    const auto& CROP = ctx.CROP;
    const auto& HYDR = ctx.HYDR;
    const int ndc = CROP.NDC;
    put(ctx, HYDROLOGY_HEADING, {});
    // An empty record separates the heading from the method text.
    put_empty_record(ctx);

    // Flags 0 to 4 each print one line naming the ET method; any other flag prints nothing here.
    switch (MET.ET_METHOD_FLAG) {
        case 0: ctx.files.write(kEchoUnit, io::list_directed({"Pan Evaporation data are used."})); break;
        case 1:
            ctx.files.write(kEchoUnit,
                            io::list_directed({"Temperature data are used to calculate pan evaporation."}));
            break;
        case 2:
            ctx.files.write(kEchoUnit, io::list_directed({"IF AVAILABLE, PAN EVAPORATION DATA ARE USED."}));
            break;
        case 3:
            ctx.files.write(kEchoUnit, io::list_directed({"HAUDE EQUATION USED TO CALCULATE POTENTIAL ET."}));
            break;
        case 4:
            ctx.files.write(kEchoUnit, io::list_directed({"IF AVAILABLE ",
                                                          "USER DATA ON EVAPOTRANSPIRATION ARE USED."}));
            break;
        default: break;
    }

    // The Haude table appears only for ET flag 3, the Haude equation.
    if (MET.ET_METHOD_FLAG == 3) {
        Items head{CROP.CROP_CATALOG_NAME(0)};
        for (int m = 1; m <= 12; ++m) head.emplace_back(HYDR.HAUDE_FACTOR(0, m));
        put(ctx, HAUDE_TABLE_HEAD, head);
        // One record per crop-table row; a crop number outside the catalogue
        // has no name and no factors and prints blanks.
        static const std::string no_factors(72, ' ');
        for (int i = 1; i <= ndc; ++i) {
            const int n = CROP.CROP_CATALOG_NO(i);
            // Only numbers 0 to 49 index the factor table; a number outside that range takes the
            // branch that prints blanks.
            if (n >= 0 && n <= 49) {
                Items row{CROP.CROP_CATALOG_NAME(n), n};
                for (int m = 1; m <= 12; ++m) row.emplace_back(HYDR.HAUDE_FACTOR(n, m));
                put(ctx, HAUDE_TABLE_ROW, row);
            } else {
                put(ctx, HAUDE_TABLE_ROW_NO_FACTORS, {catalog_name(ctx, n), n, no_factors});
            }
        }
        // The rows form one write: without crop rows it still writes one
        // record, the blanks of the layout's leading 2X.
        if (ndc < 1) put(ctx, HAUDE_TABLE_ROW, {});
    }

    put(ctx, LATITUDE_LINE, {HYDR.LATITUDE});

    // The test is for exact zero, so any nonzero shift, however small, prints the note between two
    // empty records.
    if (MET.TEMPERATURE_SHIFT != 0.0) {
        put_empty_record(ctx);
        put(ctx, TEMPERATURE_SHIFT_LINE,
            {"All temperature data have been scaled using a", " temperature difference of ",
             MET.TEMPERATURE_SHIFT, " \xB0" "C"});
        put_empty_record(ctx);
    }

    Items names;
    // One name per crop row, in crop-table order, to head the pan-coefficient columns.
    for (int i = 1; i <= ndc; ++i) names.emplace_back(row_crop_name(ctx, i));
    put(ctx, CROPNAME_LINE, names);

    const Layout* pan_lines[3] = {&PAN_NO_CROP_LINE, &PAN_MID_SEASON_LINE, &PAN_LATE_SEASON_LINE};
    // Seasons 0, 1 and 2 are no crop, mid season and late season. Each line has ndc + 1 values,
    // index 0 being the crop-free column; with three crops it has four.
    for (int season = 0; season <= 2; ++season) {
        Items pan;
        for (int i = 0; i <= ndc; ++i) pan.emplace_back(MET.PAN_COEFF(i, season));
        put(ctx, *pan_lines[season], pan);
    }

    put(ctx, ET_FLAG_AND_DEPTH,
        {MET.ET_METHOD_FLAG, MET.ET_METHOD_FLAG < 3 ? CROP.ET_DEPTH : HYDR.CORE_DEPTH});

    // The daylight table is printed only for the temperature-based flags 1 and 2.
    if (MET.ET_METHOD_FLAG == 1 || MET.ET_METHOD_FLAG == 2) {
        Items days;
        for (int m = 1; m <= 12; ++m) {
            days.emplace_back(ctx.CHAR.MONTH_NAME(m));
            days.emplace_back(MET.DAYLIGHT_HOURS(m));
        }
        put(ctx, DAYLIGHT_TABLE, days);
    }

    put(ctx, SNOW_MELT_LINE, {MET.SNOW_MELT_COEFF});
    put(ctx, INITIAL_CROP_LINES, {CROP.INITIAL_CROP_NUMBER, HYDR.SURFACE_CONDITION});

    if (HYDR.EROSION_FLAG == 1)
        put(ctx, EROSION_PARAMETERS,
            {HYDR.USLE_K, HYDR.USLE_LS, HYDR.USLE_P, HYDR.FIELD_AREA, MET.STORM_DURATION});

    // Any runoff flag other than 0 or 1 leaves the runoff part out.
    if (HYDR.RUNOFF_FLAG == 0) {
        put(ctx, NO_RUNOFF_LINE, {});
    } else if (HYDR.RUNOFF_FLAG == 1) {
        put(ctx, RUNOFF_LINE, {});
        put(ctx, RUNOFF_DEPTH_LINE, {HYDR.RUNOFF_INFILTRATION_DEPTH});
    }
}

void write_crop_table(RunContext& ctx) {
    const auto& CROP = ctx.CROP;
    const auto& HYDR = ctx.HYDR;
    put(ctx, CROP_TABLE_HEAD, {});
    for (int i = 1; i <= CROP.NDC; ++i) {
        Items row;
        for (int k = 1; k <= 3; ++k) row.emplace_back(HYDR.CURVE_NUMBER(i, k, 1));
        row.insert(row.end(), {CROP.CROP_CATALOG_NO(i), CROP.CROP_MAX_INTERCEPTION(i),
                               CROP.CROP_MAX_ROOT_DEPTH(i), CROP.CROP_MAX_COVER(i), CROP.CROP_MAX_WEIGHT(i),
                               CROP.IRRIGATION_FLAG(i), CROP.PERENNIAL_FLAG(i), CROP.TILLAGE_FLAG(i),
                               HYDR.SURFACE_COND_AFTER_HARVEST(i)});
        for (int k = 1; k <= 3; ++k) row.emplace_back(HYDR.CURVE_NUMBER(i, k, 2));
        for (int k = 1; k <= 3; ++k) row.emplace_back(HYDR.USLE_C(i, k));
        for (int k = 1; k <= 3; ++k) row.emplace_back(HYDR.CURVE_NUMBER(i, k, 3));
        put(ctx, CROP_TABLE_ROW, row);
    }

    // Plant model 1 is the soil model and has no plant-fate table.
    if (ctx.PEST.PLANT_MODEL > 1) {
        put(ctx, PLANT_FATE_HEAD, {});
        for (int i = 1; i <= CROP.NDC; ++i)
            put(ctx, PLANT_FATE_ROW,
                {row_crop_name(ctx, i), CROP.REL_PENETRATION_POOR(i), CROP.REL_PHOTODEG_POOR(i),
                 CROP.REL_VOLATILISATION_POOR(i), CROP.REL_WASHOFF_POOR(i)});
    }
}

// Pushes the three items of one printed date: day, month name and year. The year comes separately
// because the date of a day number carries no year for these columns.
void add_date(const RunContext& ctx, Items& items, const CalendarDate& d, int year) {
    items.emplace_back(d.day);
    items.emplace_back(month_name(ctx, d.month));
    items.emplace_back(year);
}

void write_rotation(RunContext& ctx) {
    auto& CROP = ctx.CROP;
    auto& MISC = ctx.MISC;
    put(ctx, ROTATION_HEAD, {});
    // The tillage year of every period of a file without its own tillage
    // dates is derived here, where the rotation is listed.
    derive_tillage_years(ctx);
    int rows_written = 0;
    // A tillage depth above zero selects the layout with the tillage column and the depth line at
    // the end.
    const bool tillage = MISC.TILLAGE_DEPTH > 0.0;
    // Rows stop at NC even when NCPDS is larger, so a period count above the table size never
    // reads outside the period arrays.
    for (int i = 1; i <= CROP.NCPDS && i <= NC; ++i) {
        Items row{catalog_name(ctx, CROP.PERIOD_CROP(i))};
        if (tillage) {
            // Uses the tillage years derived just above by derive_tillage_years; that derivation
            // must run before the rows are built.
            const CalendarDate till = tillage_print_date(ctx, i);
            add_date(ctx, row, till, till.year);
        }
        // Each stage date converts a day number to day and month, paired with its own year from
        // the rotation.
        add_date(ctx, row, date_of_day(ctx, CROP.EMERGENCE_DAY(i)), CROP.EMERGENCE_YEAR(i));
        add_date(ctx, row, date_of_day(ctx, CROP.MATURATION_DAY(i)), CROP.MATURATION_YEAR(i));
        add_date(ctx, row, date_of_day(ctx, CROP.SENESCENCE_DAY(i)), CROP.SENESCENCE_YEAR(i));
        add_date(ctx, row, date_of_day(ctx, CROP.HARVEST_DAY(i)), CROP.HARVEST_YEAR(i));
        put(ctx, tillage ? ROTATION_ROW_TILLAGE : ROTATION_ROW, row);
        ++rows_written;
    }
    if (tillage && rows_written > 0) put(ctx, TILLAGE_DEPTH_LINE, {MISC.TILLAGE_DEPTH});
}

// ------------------------------------------------ substance and products ---

void write_applications(RunContext& ctx) {
    auto& PEST = ctx.PEST;
    put(ctx, APPLICATION_TITLE, {});
    const bool soil_model = PEST.PLANT_MODEL == 1;
    // The heading follows the first application only: if it has hour 0 the day columns are used,
    // even when later rows are hourly, since each row below picks its layout from its own hour.
    if (PEST.APP_HOUR(1) == 0)
        put(ctx, soil_model ? APP_HEAD_DAY_SOIL : APP_HEAD_DAY_CROP, {});
    else
        put(ctx, soil_model ? APP_HEAD_HOUR_SOIL : APP_HEAD_HOUR_CROP, {});

    // The day and month of every application are derived here, where the
    // schedule is listed; the rows print them.
    derive_application_dates(ctx);
    // Rows stop at NAPP even when NAPS is larger.
    for (int i = 1; i <= PEST.NAPS && i <= NAPP; ++i) {
        // Day and month come from derive_application_dates above, so these reads depend on that
        // call coming first.
        const int day = PEST.APP_DAY_OF_MONTH(i);
        const int month = PEST.APP_MONTH(i);
        double v;
        // The third column holds the incorporation depth for model 1, the interception for model 4
        // as a percent (a fraction of 0.35 prints as 35), and otherwise the fraction of poorly
        // exposed deposit.
        if (PEST.PLANT_MODEL == 1)
            v = PEST.APP_DEPTH(i);
        else if (PEST.PLANT_MODEL == 4)
            v = 100.0 * PEST.APP_INTERCEPTION(i);
        else
            v = PEST.APP_FRACTION_POOR(i);
        if (PEST.APP_HOUR(i) == 0)
            put(ctx, APP_ROW_DAY,
                {day, month_name(ctx, month), PEST.APP_YEAR(i), PEST.APP_AMOUNT(i), v});
        else
            put(ctx, APP_ROW_HOUR,
                {day, month_name(ctx, month), PEST.APP_YEAR(i), PEST.APP_HOUR(i),
                 PEST.APP_AMOUNT(i), v});
    }
}

void write_plant_parameters(RunContext& ctx) {
    const auto& PEST = ctx.PEST;
    const int model = PEST.PLANT_MODEL;
    put(ctx, PLANT_PARAMETERS_HEAD, {model});
    // The foliar decay line is written only for a positive rate.
    if (model >= 2 && is_positive(PEST.FOLIAR_DECAY_RATE)) put(ctx, FOLIAR_DECAY_LINE, {PEST.FOLIAR_DECAY_RATE});
    if (model >= 2) put(ctx, WASHOFF_LINES, {PEST.WASHOFF_COEFF, PEST.LAMINAR_LAYER});
    if (model == 3) put(ctx, FILTRATION_LINE, {PEST.FILTRATION_PARAM});
    // With a decay rate of zero, the photodegradation and penetration parameters are listed
    // instead. A negative rate prints neither the decay line nor these.
    if (model >= 2 && is_zero(PEST.FOLIAR_DECAY_RATE)) {
        put(ctx, PHOTODEGRADATION_LINES, {PEST.PHOTODEG_RATE_REF, PEST.IRRADIATION_REF});
        put(ctx, PENETRATION_LINE, {PEST.PENETRATION_RATE});
    }
}

// The block is left out unless the five photolysis rates sum to more than SP_1E_10; written as a
// negated comparison, a NaN sum also leaves it out.
void write_soil_photolysis(RunContext& ctx, const Labels& labels) {
    const auto& PEST = ctx.PEST;
    double sum = 0.0;
    for (int k = 1; k <= 5; ++k) sum += PEST.PHOTOLYSIS_RATE(k);
    if (!(sum > SP_1E_10)) return;
    Items items;
    for (int k = 1; k <= 5; ++k) items.emplace_back(labels[k]);
    for (int k = 1; k <= 5; ++k) items.emplace_back(PEST.PHOTOLYSIS_RADIATION(k));
    for (int k = 1; k <= 5; ++k) items.emplace_back(PEST.PHOTOLYSIS_RATE(k));
    put(ctx, SOIL_PHOTOLYSIS, items);
}

void write_volatilisation(RunContext& ctx) {
    const auto& PEST = ctx.PEST;
    const double t1 = PEST.HENRY_TEMP(1), t2 = PEST.HENRY_TEMP(2);
    const double h1 = PEST.HENRY_CONST(1, 1), h2 = PEST.HENRY_CONST(2, 1);
    // Two distinct reference temperatures (more than SP_1E_10 apart) add the second-temperature
    // lines and the Q10 line.
    const bool two = std::fabs(t1 - t2) > SP_1E_10;
    if (PEST.HENRY_CALC_FLAG == 1) {
        put(ctx, VOLAT_CALC_FIRST, {t1, h1, PEST.VAPOUR_PRESSURE(1), PEST.MOLAR_MASS(1), PEST.SOLUBILITY(1)});
        if (two)
            put(ctx, VOLAT_CALC_SECOND,
                {t2, h2, PEST.VAPOUR_PRESSURE(2), PEST.MOLAR_MASS(1), PEST.SOLUBILITY(2)});
    } else {
        put(ctx, VOLAT_GIVEN_FIRST, {t1, h1});
        if (two) put(ctx, VOLAT_GIVEN_SECOND, {t2, h2});
    }
    if (two) put(ctx, HENRY_Q10_LINES, {PEST.HENRY_Q10});
    // Dimensionless Henry coefficient: H / (R T), with the gas constant and
    // the absolute zero as single-precision values.
    put(ctx, DIFFUSION_LINES,
        {PEST.DIFF_COEFF_AIR, PEST.VOLAT_LAYER_DEPTH, t1, h1 / ((t1 + SP_273_15) * SP_8_3143)});
    // Example: a Henry constant of 1.0 Pa·m³/mol at 20 °C gives 1 / (293.15 × 8.3143) ≈ 4.10E-4.
    if (two) put(ctx, HENRY_DIMENSIONLESS_SECOND, {t2, h2 / ((t2 + SP_273_15) * SP_8_3143)});
    if (PEST.PLANT_MODEL > 1)
        put(ctx, VAPOUR_PRESSURE_LINES, {PEST.VAPOUR_PRESSURE(1), t1, PEST.ENTHALPY_VOLAT});
    // In the calculated case the molar mass has already been printed in the VOLAT_CALC block, so
    // this line appears only when the constant was given.
    if (PEST.HENRY_CALC_FLAG == 0) put(ctx, MOLAR_MASS_LINE, {PEST.MOLAR_MASS(1)});
}

// Transformation table of compound c; returns the pathways whose row was
// written, which fix the rate columns of the compound's depth table.
std::vector<int> write_transformation(RunContext& ctx, int c, const Labels& labels) {
    const auto& PEST = ctx.PEST;
    put(ctx, TRANSFORMATION_HEAD, {});
    std::vector<int> printed;
    // Pathways 1 to PATHWAY_COUNT[c] of compound c; labels[k] names pathway k.
    for (int k = 1; k <= PATHWAY_COUNT[c]; ++k) {
        // A pathway whose equilibrium rate counts as zero gets no row. It is also left out of the
        // returned list, so it has no rate column in the depth table.
        if (is_zero(PEST.TRANSF_RATE_EQ(c, k))) continue;
        put(ctx, TRANSFORMATION_ROW,
            {labels[k], PEST.TRANSF_RATE_EQ(c, k), PEST.TRANSF_TEMP(c, k), PEST.TRANSF_Q10(c, k),
             PEST.TRANSF_MOIST_ABS(c, k), PEST.TRANSF_MOIST_REL(c, k), PEST.TRANSF_MOIST_EXP(c, k),
             PEST.TRANSF_REL_NEQ(c, k)});
        printed.push_back(k);
    }
    // The below-0.5 test treats the flag as 0 or 1.
    if (PEST.SORBED_PHASE_DEGRADATION(c) < 0.5) put(ctx, SOLVED_PHASE_ONLY, {});
    return printed;
}

// Lines written after the main sorption block: the Freundlich minimum concentration always, the
// others only when their values are set.
void write_sorption_tail(RunContext& ctx, int c) {
    const auto& PEST = ctx.PEST;
    put(ctx, MIN_CONC_LINE, {PEST.FREUNDLICH_MIN_CONC(c)});
    if (!is_zero(PEST.SORPTION_INCREASE_PER_YEAR(c)))
        put(ctx, SORPTION_INCREASE_LINE, {PEST.SORPTION_INCREASE_PER_YEAR(c)});
    if (!is_zero(PEST.DOC_EQ_CONST(c))) {
        put(ctx, DOC_CONSTANT_LINE, {PEST.DOC_EQ_CONST(c)});
        // The stored DOC value is scaled by 1,000,000 for printing: 5.0E-6 prints as 5.
        put(ctx, DOC_SOIL_WATER_LINE, {1000000.0 * PEST.DOC_SOIL_WATER});
    }
    // Written only when the relative change of the sorption coefficient exceeds 1.
    if (PEST.SORPTION_REL_CHANGE(c) > 1.0) {
        // Moisture of air-dried soil from horizon 1, in single precision.
        const double air_dry = ctx.MISC.THETA_FLAG == 0 ? sp(0.1 * ctx.HYDR.WILTING_POINT(1))
                                                        : sp(0.1 * ctx.HYDR.CLAY_PERCENT(1) * 0.01);
        put(ctx, AIR_DRY_MOISTURE_LINE, {air_dry});
        put(ctx, REL_CHANGE_LINE, {PEST.SORPTION_REL_CHANGE(c)});
    }
}

void write_sorption(RunContext& ctx, int c) {
    const auto& PEST = ctx.PEST;
    // KD_FLAG 0, Kd entered directly: the tail lines come first, then the non-equilibrium lines
    // only when nonzero, and the Koc block is skipped.
    if (ctx.MISC.KD_FLAG(c) == 0) {
        put(ctx, SORPTION_DIRECT_HEAD, {});
        write_sorption_tail(ctx, c);
        if (!is_zero(PEST.NEQ_SITE_FACTOR(c))) put(ctx, NEQ_FACTOR_LINE, {PEST.NEQ_SITE_FACTOR(c)});
        if (!is_zero(PEST.NEQ_DESORPTION_RATE(c, 1))) put(ctx, NEQ_RATE_LINE, {PEST.NEQ_DESORPTION_RATE(c, 1)});
        return;
    }
    // A pKa of 20 (within 0.01) selects the block without pH dependence. Otherwise a second
    // reference pH of -99 selects the one-pH block, and any other value the two-pH block.
    if (std::fabs(PEST.PKA(c) - 20.0) < static_cast<double>(0.01f)) {
        put(ctx, SORPTION_KOC_PLAIN,
            {PEST.KOC_REF(c), PEST.FREUNDLICH_EXP(c, 1), PEST.NEQ_SITE_FACTOR(c), PEST.NEQ_DESORPTION_RATE(c, 1)});
    } else if (std::fabs(PEST.PH_REF2(c) + 99.0) < SP_0_001) {
        put(ctx, SORPTION_KOC_ONE_PH,
            {PEST.KOC_REF(c), PEST.PH_REF(c), PEST.PKA(c), PEST.KOC_NEUTRAL(c), PEST.KOC_ANION(c),
             PEST.FREUNDLICH_EXP(c, 1), PEST.NEQ_SITE_FACTOR(c), PEST.NEQ_DESORPTION_RATE(c, 1)});
    } else {
        put(ctx, SORPTION_KOC_TWO_PH,
            {PEST.KOC_REF(c), PEST.PH_REF(c), PEST.KOC_REF2(c), PEST.PH_REF2(c), PEST.PKA(c),
             PEST.KOC_NEUTRAL(c), PEST.KOC_ANION(c), PEST.FREUNDLICH_EXP(c, 1), PEST.NEQ_SITE_FACTOR(c),
             PEST.NEQ_DESORPTION_RATE(c, 1)});
    }
    // In the Koc cases the tail comes after the block, which already holds the non-equilibrium
    // values.
    write_sorption_tail(ctx, c);
}

// Depth table of compound c: per horizon the sorption coefficient (with the
// Koc it stands for when `with_koc`), the Freundlich exponent and the rates of
// the printed pathways.
void write_depth_table(RunContext& ctx, int c, const Labels& labels, const std::vector<int>& printed,
                       bool with_koc) {
    const auto& PEST = ctx.PEST;
    Items heads, units;
    // Column headings follow the pathways whose rows were written, in the same order as the rate
    // columns of each row.
    for (int k : printed) {
        heads.emplace_back(labels[k]);
        units.emplace_back("[/DAY] ");
    }
    put(ctx, with_koc ? DEPTH_HEAD_KOC : DEPTH_HEAD_KD, heads);
    put(ctx, with_koc ? DEPTH_UNITS_KOC : DEPTH_UNITS_KD, units);
    // Rows stop at NCMPTS even when NHORIZ is larger.
    for (int h = 1; h <= ctx.MISC.NHORIZ && h <= NCMPTS; ++h) {
        Items row{h};
        if (with_koc) {
            const double oc = PEST.ORGANIC_CARBON(h);
            // Koc = Kd × 100 / organic carbon %, rounded to single precision: Kd 2 with 1.5 %
            // carbon gives 133.3. Carbon that is not positive prints 0 instead of dividing.
            row.emplace_back(is_positive(oc) ? sp((1.0 / oc) * 100.0 * PEST.KD(c, h)) : 0.0);
        }
        row.emplace_back(PEST.KD(c, h));
        row.emplace_back(PEST.FREUNDLICH_EXP(c, h));
        for (int k : printed) row.emplace_back(PEST.TRANSF_RATE(c, k, h));
        put(ctx, with_koc ? DEPTH_ROW_KOC : DEPTH_ROW_KD, row);
    }
}

// Compound 1 is listed with applications, plant parameters, photolysis and volatilisation; each
// product gets a shorter block. The product loop sets the shared PEST.CUR_COMPOUND, which is set
// back to 1 after the loop.
void write_substance(RunContext& ctx) {
    auto& PEST = ctx.PEST;
    put(ctx, SUBSTANCE_HEADING, {ctx.CHAR.COMPOUND_NAME(1).trimmed()});
    write_applications(ctx);
    write_plant_parameters(ctx);
    const Labels labels = pathway_labels(1);
    write_soil_photolysis(ctx, labels);
    write_volatilisation(ctx);
    put(ctx, PLANT_UPTAKE_SUBSTANCE, {PEST.PLANT_UPTAKE_FACTOR(1)});
    // The pathways returned here fix the rate columns of the depth table below.
    const std::vector<int> printed = write_transformation(ctx, 1, labels);
    write_sorption(ctx, 1);
    const int kd_flag = ctx.MISC.KD_FLAG(1);
    // KD_FLAG 0 gives the Kd-only table and 1 the table with Koc. Any other flag gets the Koc
    // heading and units without horizon rows.
    if (kd_flag == 0 || kd_flag == 1) write_depth_table(ctx, 1, labels, printed, kd_flag == 1);
    else {
        // Heading without rows.
        Items heads, units;
        for (int k : printed) {
            heads.emplace_back(labels[k]);
            units.emplace_back("[/DAY] ");
        }
        put(ctx, DEPTH_HEAD_KOC, heads);
        put(ctx, DEPTH_UNITS_KOC, units);
    }

    // A product with a negative KD_FLAG is left out of the listing.
    for (int c = 2; c <= NCOMPOUNDS; ++c) {
        if (ctx.MISC.KD_FLAG(c) < 0) continue;
        PEST.CUR_COMPOUND = c;
        const Labels product_labels = pathway_labels(c);
        put(ctx, PRODUCT_HEADING, {PRODUCT_CODE[c], ctx.CHAR.COMPOUND_NAME(c).trimmed()});
        put(ctx, MOLAR_MASS_LINE, {PEST.MOLAR_MASS(c)});
        put(ctx, PLANT_UPTAKE_PRODUCT, {PEST.PLANT_UPTAKE_FACTOR(c)});
        const std::vector<int> product_printed = write_transformation(ctx, c, product_labels);
        write_sorption(ctx, c);
        // Product depth tables never show Koc, whatever the product's KD_FLAG.
        write_depth_table(ctx, c, product_labels, product_printed, false);
    }
    // The product counter is not left pointing past the compound table.
    PEST.CUR_COMPOUND = 1;

    // The substance title, cut into 40 whole 4-character pieces.
    put(ctx, FILE_TITLE_LINE, title_pieces(ctx.CHAR.SUBSTANCE_TITLE.view()));
    Items scenario_title;
    // The scenario title is already held as 40 pieces of 4.
    for (int k = 1; k <= 40; ++k) scenario_title.emplace_back(ctx.CHAR.SCENARIO_TITLE(k));
    put(ctx, FILE_TITLE_LINE, scenario_title);
}

// ----------------------------------------------------------- soil part ----

std::string_view scheme_text(int module) {
    // Each text is padded to 40 characters.
    switch (module) {
        case 0: return "free drainage                           ";
        case 1: return "restricted drainage                     ";
        case 2: return "free drainage with macropores           ";
        case 3: return "restricted drainage with macropores     ";
        default: return "unknown water-flow scheme               ";
    }
}

void write_horizons(RunContext& ctx) {
    const auto& HYDR = ctx.HYDR;
    const auto& PEST = ctx.PEST;
    const auto& MISC = ctx.MISC;
    put(ctx, HORIZON_TITLE, {});
    // A negative theta flag leaves the horizon part with its title only.
    if (MISC.THETA_FLAG < 0) return;

    const bool length = MISC.DPFLAG != 0;
    const double ph1 = HYDR.HORIZON_PH(1);
    // A pH of -99 in horizon 1 marks pH as absent; only horizon 1 is tested, and the choice holds
    // for the whole table.
    const double ph_marker = std::fabs(ph1 + 99.0);
    // pH not given: within 1.0E-5 of the marker; given: farther than that.
    // Exactly 1.0E-5 away is neither, and the table has no header and no rows.
    const double tolerance = static_cast<double>(1.0e-5f);
    // For example, a horizon-1 pH of -99.0 is absent, while 7.0 is given.
    const bool ph_absent = ph_marker < tolerance;
    const bool ph_given = ph_marker > tolerance;
    if (!ph_absent && !ph_given) return;
    // A positive theta flag lists sand and clay; flag 0 lists field capacity and wilting point.
    const bool texture = MISC.THETA_FLAG > 0;

    // Indexed by dispersion length, pH given and texture: length with no pH and texture gives
    // headers[1][0][1], which is H7.
    static const Layout* const headers[2][2][2] = {{{&H1, &H3}, {&H2, &H4}}, {{&H5, &H7}, {&H6, &H8}}};
    put(ctx, *headers[length][ph_given][texture], {});

    for (int h = 1; h <= MISC.NHORIZ && h <= NCMPTS; ++h) {
        // Dispersion comes from the hydrology data as a length when DPFLAG is nonzero, otherwise
        // from the pesticide data as a coefficient.
        const double dispersion = length ? HYDR.DISPERSION_LENGTH(h) : PEST.DISPERSION_COEFF(h);
        Items row{MISC.HORIZON_NUMBER(h), MISC.HORIZON_THICKNESS(h), HYDR.BULK_DENSITY(h),
                  HYDR.SOIL_WATER_CONTENT_OLD(h), HYDR.DRAINAGE_PARAMETER(h)};
        // The column order differs between the two forms, to match the headers: dispersion before
        // organic carbon without texture, after it with texture.
        if (!texture) {
            row.insert(row.end(), {HYDR.FIELD_CAPACITY(h), HYDR.WILTING_POINT(h), dispersion,
                                   PEST.ORGANIC_CARBON(h), PEST.BIODEG_FACTOR(h)});
        } else {
            row.insert(row.end(), {HYDR.SAND_PERCENT(h), HYDR.CLAY_PERCENT(h), PEST.ORGANIC_CARBON(h),
                                   dispersion, PEST.BIODEG_FACTOR(h)});
        }
        // pH is added to each row only when the header has a pH column.
        if (ph_given) row.emplace_back(HYDR.HORIZON_PH(h));
        put(ctx, HORIZON_ROW, row);
    }
}

void write_soil(RunContext& ctx) {
    const auto& HYDR = ctx.HYDR;
    const auto& MISC = ctx.MISC;
    const auto& CHAR = ctx.CHAR;
    put(ctx, GENERAL_SOIL,
        {HYDR.CORE_DEPTH, MISC.NHORIZ, HYDR.NCOM2, MISC.DPFLAG, MISC.THETA_FLAG, MISC.KD_FLAG(1),
         MISC.BULK_DENSITY_FLAG, scheme_text(HYDR.SOIL_HYDRAULICS_MODULE)});
    // Modules 2 and 3 are the macropore schemes; a module above 3 also prints these lines.
    if (HYDR.SOIL_HYDRAULICS_MODULE > 1)
        put(ctx, MACROPORE_LINES, {HYDR.MACROPORE_THRESHOLD, HYDR.MACROPORE_FRACTION, HYDR.MACROPORE_DEPTH});
    write_horizons(ctx);

    if (MISC.INITIAL_LEVEL_FLAG != 0) {
        put(ctx, INITIAL_LEVELS_HEAD, {});
        const int n = HYDR.NCOM2;
        // Row count n / 5 + 1. For 12 compartments that is 3 rows (1–5, 6–10, 11–12); for 10 it is
        // also 3, and the third row has no pairs.
        for (int r = 1; r <= n / 5 + 1; ++r) {
            Items row;
            for (int k = 5 * r - 4; k <= std::min(5 * r, n) && k <= NCMPTS; ++k) {
                row.emplace_back(k);
                // Each value is the initial total per water of compound 1 in compartment k.
                row.emplace_back(ctx.PEST.CONC_TOTAL_PER_WATER(1, k));
            }
            put(ctx, INITIAL_LEVELS_ROW, row);
        }
    }

    bool any = false;
    // The output part appears only when at least one of the three output names is not blank.
    for (int k = 1; k <= 3; ++k) any = any || !CHAR.OUTPUT_NAME(k).blank();
    if (any) {
        put(ctx, OUTPUT_REQUESTS_HEAD, {});
        // Index 0 is a placeholder so that freq[k] matches request k.
        const int freq[4] = {0, MISC.OUTPUT_LAYER_FREQ_1, MISC.OUTPUT_LAYER_FREQ_2, MISC.OUTPUT_LAYER_FREQ_3};
        for (int k = 1; k <= 3; ++k)
            if (!CHAR.OUTPUT_NAME(k).blank())
                put(ctx, OUTPUT_REQUEST_ROW, {CHAR.OUTPUT_NAME(k), CHAR.OUTPUT_TIME_STEP(k), freq[k]});
    }
}

}  // namespace

// The parts are written in the order of the listing. The rotation part derives the tillage years
// and the substance part derives the application dates, so the day loop needs this function to
// have run before it starts.
void ECHO(RunContext& ctx) {
    write_head(ctx);
    write_weather_titles(ctx);
    write_hydrology(ctx);
    write_crop_table(ctx);
    write_rotation(ctx);
    write_substance(ctx);
    write_soil(ctx);
}

}  // namespace tarno
