// The sections of the substance file, in the order the reader takes them.
// read_substance (substance.cpp) calls them in turn; each reads from the
// substance file's channel and goes through the reader frame for its faults.
#pragma once
#include "io/text.h"

namespace tarno {
struct RunContext;
}

namespace tarno::input {

// Title record: the compound name between "<" and ">" into COMPOUND_NAME(1),
// the title cut before "<" into SUBSTANCE_TITLE.
void split_substance_title(RunContext& ctx);

// Scenario code from characters 10-12 of the scenario file name and the
// scenario kind; blank when none is found.
Text<3> scenario_code(const RunContext& ctx);

// Application control, count, default list and replacing blocks.
void read_applications(RunContext& ctx, const Text<3>& code);

// Crop-surface parameters, substance flags, volatilisation and Henry
// constants, plant uptake of the applied substance.
void read_crop_surface_and_volatilisation(RunContext& ctx);

// Transformation records, option digit, (for the applied substance) the
// photolysis block, the sorption record with its defaults and the horizon
// records of compound c.
void read_transformation(RunContext& ctx, int c);

// Up to eight product sections.
void read_product_sections(RunContext& ctx);

// Report files of the present products, with their banners.
void open_product_files(RunContext& ctx);

}  // namespace tarno::input
