// Domains of the substance file's values (see domain.h). A product whose
// KD_FLAG is below 0 is absent: none of its values is judged. Values the
// reader defaults or tolerates have none or a domain that holds them:
// negative day offsets, NAPS at or below 0, application depth 0, pH and
// PH_REF -99, pKa 20, pH and pKa both 0, TRANSF_MOIST_REL at or below 0, a
// moisture exponent of 0, photolysis radiation at or below 0, a horizon's
// Freundlich exponent at or below 0, FREUNDLICH_MIN_CONC at any value,
// VOLAT_LAYER_DEPTH 0, a Henry constant of 0, SORPTION_REL_CHANGE above 1,
// poorly exposed fractions above 1 (clamped), the selectors other than the
// crop-surface model.
#pragma once
#include "input/domain.h"

namespace tarno::input::substance_domain {

// Application records. Day and month of a calendar date (date modes other
// than 9) must be 1 or more, which the reader's own box reports (and these
// domains, when the record did not give them); above the month's length or
// 12 they are cut to it.
inline constexpr Domain APP_DAY = between("APPLICATION DAY", 1, kHugeValue);
inline constexpr Domain APP_MONTH = between("APPLICATION MONTH", 1, kHugeValue);
inline constexpr Domain APP_AMOUNT = non_negative("APP_AMOUNT");
inline constexpr Domain APP_DEPTH = depth("APP_DEPTH");
inline constexpr Domain APP_INTERCEPTION = percent("APP_INTERCEPTION");
inline constexpr Domain APP_FRACTION_POOR = non_negative("APP_FRACTION_POOR");
inline constexpr Domain APP_HOUR = between("APP_HOUR", 0, 24);
// Crop event of date mode 9: emergence, maturation, harvest of the first or
// (3 to 5) the second crop of the year.
inline constexpr Domain APP_REF_EVENT = between("APP_REF_EVENT", 0, 5);
// Crop surface. The crop-surface models are 1 (soil) to 4; under any other
// value the application would put a deposit on the crop that no crop-surface
// routine ever moves.
inline constexpr Domain PLANT_MODEL = between("PLANT_MODEL", 1, 4);
inline constexpr Domain DAILY_DEPOSITION = non_negative("DAILY_DEPOSITION");
inline constexpr Domain FOLIAR_DECAY_RATE = non_negative("FOLIAR_DECAY_RATE");
inline constexpr Domain WASHOFF_COEFF = non_negative("WASHOFF_COEFF");
inline constexpr Domain FILTRATION_PARAM = non_negative("FILTRATION_PARAM");
inline constexpr Domain PENETRATION_RATE = non_negative("PENETRATION_RATE");
inline constexpr Domain PHOTODEG_RATE_REF = non_negative("PHOTODEG_RATE_REF");
inline constexpr Domain IRRADIATION_REF = positive("IRRADIATION_REF");
inline constexpr Domain LAMINAR_LAYER = length("LAMINAR_LAYER");
// Volatilisation.
inline constexpr Domain HENRY_CONST = non_negative("HENRY_CONST");
inline constexpr Domain SOLUBILITY = non_negative("SOLUBILITY");
inline constexpr Domain MOLAR_MASS = positive("MOLAR_MASS");
inline constexpr Domain VAPOUR_PRESSURE = non_negative("VAPOUR_PRESSURE");
inline constexpr Domain DIFF_COEFF_AIR = non_negative("DIFF_COEFF_AIR");
inline constexpr Domain VOLAT_LAYER_DEPTH = depth("VOLAT_LAYER_DEPTH");
inline constexpr Domain ENTHALPY_VOLAT = finite("ENTHALPY_VOLAT");
inline constexpr Domain HENRY_TEMP = Domain{"HENRY_TEMP", -273.15, kHugeValue, true, false};
inline constexpr Domain PLANT_UPTAKE_FACTOR = non_negative("PLANT_UPTAKE_FACTOR");
// Transformation, per pathway.
inline constexpr Domain TRANSF_RATE = non_negative("TRANSF_RATE");
inline constexpr Domain TRANSF_TEMP = Domain{"TRANSF_TEMP", -273.15, kHugeValue, true, false};
inline constexpr Domain TRANSF_Q10 = non_negative("TRANSF_Q10");
inline constexpr Domain TRANSF_MOIST_ABS = non_negative("TRANSF_MOIST_ABS");
// With a moisture exponent and no relative moisture the absolute one divides.
inline constexpr Domain TRANSF_MOIST_ABS_USED = positive("TRANSF_MOIST_ABS");
inline constexpr Domain TRANSF_MOIST_REL = finite("TRANSF_MOIST_REL");
inline constexpr Domain TRANSF_MOIST_EXP = non_negative("TRANSF_MOIST_EXP");
inline constexpr Domain TRANSF_REL_NEQ = non_negative("TRANSF_REL_NEQ");
inline constexpr Domain PHOTOLYSIS_RATE = non_negative("PHOTOLYSIS_RATE");
inline constexpr Domain PHOTOLYSIS_RADIATION = finite("PHOTOLYSIS_RADIATION");
// Sorption.
inline constexpr Domain KOC_REF = non_negative("KOC_REF");
inline constexpr Domain SORPTION_FREUNDLICH_EXP = positive("FREUNDLICH_EXP");
// -99 marks a reference pH not given, 20 a pKa of no dissociation.
inline constexpr Domain PH_REF = between("PH_REF", -99, 99);
inline constexpr Domain PKA = between("PKA", -99, 99);
inline constexpr Domain FREUNDLICH_MIN_CONC = finite("FREUNDLICH_MIN_CONC");
inline constexpr Domain SORPTION_INCREASE_PER_YEAR = non_negative("SORPTION_INCREASE_PER_YEAR");
inline constexpr Domain DOC_EQ_CONST = non_negative("DOC_EQ_CONST");
inline constexpr Domain SORPTION_REL_CHANGE = non_negative("SORPTION_REL_CHANGE");
inline constexpr Domain KOC_REF2 = between("KOC_REF2", -99, kHugeValue);
inline constexpr Domain PH_REF2 = between("PH_REF2", -99, 99);
// The equilibrium-site fraction 1/(f + 1) must be finite and positive.
inline constexpr Domain NEQ_SITE_FACTOR = above("NEQ_SITE_FACTOR", -1.0);
inline constexpr Domain NEQ_DESORPTION_RATE = non_negative("NEQ_DESORPTION_RATE");
// Horizon rows.
inline constexpr Domain KD = non_negative("KD");
inline constexpr Domain HORIZON_FREUNDLICH_EXP = finite("FREUNDLICH_EXP");
inline constexpr Domain TRANSF_FACTOR = non_negative("TRANSFORMATION FACTOR");

}  // namespace tarno::input::substance_domain
