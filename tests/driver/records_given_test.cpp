// Every value of the example's free-format records, left out as users leave
// values out: the record cut by a slash after the value before it, or a null
// value (",,") in its place. The reader either stops the run naming the value
// as not read, with the record's line and why, or, where the record names a
// default for the value, reads on to the end of the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/example_fixture.h"
#include "driver/setup.h"
#include "input/readin.h"
#include "io/stop.h"

namespace tarno::testing_driver {
namespace {

// One record of the example: its file, its line, and per value the name a
// stop gives it ("" where the record gives a default instead). A slash after
// value k leaves out every value from k + 1 on: the first of them without a
// default is named. `otherwise` holds the variants ("cut k", "null k") whose
// defaults lead to another stop, with the start of its line.
struct Record {
    const char* file;
    int line;
    std::vector<const char*> names;
    std::vector<std::pair<std::string, std::string>> otherwise = {};
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// The record cut by a slash after its first `k` values.
std::string cut_after(const std::vector<std::string>& values, std::size_t k) {
    std::string s;
    for (std::size_t i = 0; i < k; ++i) s += values[i] + "  ";
    return s + "/";
}

// The record with a null value in place of value k (from 0); a null as the
// last value needs a comma after it, or the read would go on in the next
// line.
std::string null_at(const std::vector<std::string>& values, std::size_t k) {
    std::string s;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) s += ",";
        if (i != k) s += values[i];
    }
    return k + 1 == values.size() ? s + "," : s;
}

class RecordsGiven : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string scn, psm;

    void SetUp() override {
        const fs::path examples = TARNO_EXAMPLES;
        for (const char* f : {"TARNO.INP", "HAUDE.DAT", "EXAMPLE.SCN", "EXAMPLE.PSM"})
            fs::copy_file(examples / f, dir.run() / f);
        fs::create_directories(dir.run() / "weather");
        fs::copy_file(examples / "weather" / "Y1975.MET", dir.run() / "weather" / "Y1975.MET");
        keep_years(dir.run(), 1);
        scn = read_file(dir.run() / "EXAMPLE.SCN");
        psm = read_file(dir.run() / "EXAMPLE.PSM");
    }

    // Reads the input with line `line` of `file` replaced by `text`; returns
    // the stop's line on standard error, "" when the input was read whole.
    std::string read_with(const std::string& file, int line, const std::string& text) {
        std::vector<std::string> lines = split_lines(file == "EXAMPLE.SCN" ? scn : psm);
        lines[static_cast<std::size_t>(line - 1)] = text;
        write_file(dir.run() / "EXAMPLE.SCN", file == "EXAMPLE.SCN" ? join_lines(lines) : scn);
        write_file(dir.run() / "EXAMPLE.PSM", file == "EXAMPLE.PSM" ? join_lines(lines) : psm);
        std::ostringstream console;
        auto ctx = make_context(console);
        try {
            read_control_file(*ctx);
            open_files(*ctx);
            READIN(*ctx);
        } catch (const Stop& s) {
            return "status " + std::to_string(s.status()) + ": " + s.message();
        }
        if (ctx->MISC.INPUT_ERROR != 0) return "INPUT_ERROR " + std::to_string(ctx->MISC.INPUT_ERROR);
        return "";
    }

    void check(const Record& r) {
        const std::vector<std::string> values = words(split_lines(r.file == std::string("EXAMPLE.SCN") ? scn : psm)
                                                          [static_cast<std::size_t>(r.line - 1)]);
        ASSERT_EQ(values.size(), r.names.size()) << r.file << " line " << r.line;
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::string first_named;
            for (std::size_t j = k; j < values.size() && first_named.empty(); ++j) first_named = r.names[j];
            expect(r, "cut " + std::to_string(k), cut_after(values, k), first_named,
                   " ends with a slash before value " + std::to_string(k + 1) + ";");
            expect(r, "null " + std::to_string(k), null_at(values, k), r.names[k],
                   " leaves value " + std::to_string(k + 1) + " empty;");
        }
    }

    void expect(const Record& r, const std::string& variant, const std::string& text, const std::string& name,
                const std::string& why) {
        const std::string outcome = read_with(r.file, r.line, text);
        std::string expected = name.empty() ? std::string()
                                            : "status 1: " + name + " was not read: record " + std::to_string(r.line) +
                                                  " of file " + r.file + why;
        for (const auto& [v, line] : r.otherwise)
            if (v == variant) expected = line;
        const std::string trace = std::string(r.file) + " line " + std::to_string(r.line) + ", " + variant + ": " + text;
        if (expected.empty())
            EXPECT_EQ(outcome, "") << trace;
        else
            EXPECT_EQ(outcome.rfind(expected, 0), 0u) << trace << "\n" << outcome;
    }
};

TEST_F(RecordsGiven, ScenarioFileValuesLeftOutStopOrTakeTheirRecordsDefaults) {
    const std::vector<Record> records = {
        {"EXAMPLE.SCN", 2,
         {"PAN_COEFF", "SNOW_MELT_COEFF", "ET_METHOD_FLAG", "ET_DEPTH", "INITIAL_CROP_NUMBER", "SURFACE_CONDITION",
          "PAN_COEFF(0,1)", "PAN_COEFF(0,2)", "INPUT_VERSION"}},
        {"EXAMPLE.SCN", 3, {"EROSION_FLAG"}},
        {"EXAMPLE.SCN", 4, {"USLE_K", "USLE_LS", "USLE_P", "FIELD_AREA", "STORM_DURATION"}},
        {"EXAMPLE.SCN", 5, {"NDC"}},
        {"EXAMPLE.SCN", 7,
         {"CROP_CATALOG_NO(2)", "CROP_MAX_INTERCEPTION(2)", "CROP_MAX_ROOT_DEPTH(2)", "CROP_MAX_COVER(2)",
          "SURFACE_COND_AFTER_HARVEST(2)", "CURVE_NUMBER(2,1)", "CURVE_NUMBER(2,2)", "CURVE_NUMBER(2,3)",
          "USLE_C(2,1)", "USLE_C(2,2)", "USLE_C(2,3)", "CROP_MAX_WEIGHT(2)", "REL_PENETRATION_POOR(2)",
          "REL_PHOTODEG_POOR(2)", "REL_VOLATILISATION_POOR(2)", "REL_WASHOFF_POOR(2)", "IRRIGATION_FLAG(2)",
          "PERENNIAL_FLAG(2)", "TILLAGE_FLAG(2)", "PAN_COEFF(2,1)", "PAN_COEFF(2,2)"}},
        {"EXAMPLE.SCN", 9, {"NCPDS"}},
        {"EXAMPLE.SCN", 36,
         {"CORE_DEPTH", "DISPERSION_FLAG", "NCOM2", "BULK_DENSITY_FLAG", "THETA_FLAG", "SOIL_HYDRAULICS_MODULE"}},
        {"EXAMPLE.SCN", 38,
         {"HORIZON_NUMBER(1)", "HORIZON_THICKNESS(1)", "BULK_DENSITY(1)", "DISPERSION_COEFF(1)",
          "SOIL_WATER_CONTENT_OLD(1)", "DRAINAGE_PARAMETER(1)"}},
        {"EXAMPLE.SCN", 43,
         {"FIELD_CAPACITY(3)", "WILTING_POINT(3)", "ORGANIC_CARBON(3)", "HORIZON_PH(3)", "BIODEG_FACTOR(3)"}},
        {"EXAMPLE.SCN", 44, {"INITIAL_LEVEL_FLAG"}},
        {"EXAMPLE.SCN", 46,
         {"RUNOFF_FLAG", "RUNOFF_INFILTRATION_DEPTH", "DOC_SOIL_WATER", "DOC_SWITCH", "MACROPORE_DEPTH",
          "MACROPORE_THRESHOLD", "MACROPORE_FRACTION"}},
        {"EXAMPLE.SCN", 47, {"LATITUDE"}},
    };
    for (const Record& r : records) check(r);
}

TEST_F(RecordsGiven, SubstanceFileValuesLeftOutStopOrTakeTheirRecordsDefaults) {
    const std::vector<Record> records = {
        {"EXAMPLE.PSM", 5, {"NUM_KD_HORIZONS"}},
        // The date mode stands twice; the last one the record gives counts.
        {"EXAMPLE.PSM", 8, {"NUM_APP_BLOCKS", "APP_DATE_MODE", ""}, {{"null 1", ""}}},
        {"EXAMPLE.PSM", 9, {"NAPS"}},
        // The default list: depth, interception, share and hour are 0 where
        // the record leaves them out.
        {"EXAMPLE.PSM", 10, {"APPLICATION DAY(1)", "APPLICATION MONTH(1)", "APP_YEAR(1)", "APP_AMOUNT(1)", "", "", "", ""}},
        // Crop surface: a deposition left out is 0; penetration,
        // photodegradation, irradiation and laminar layer have defaults.
        {"EXAMPLE.PSM", 36, {"PLANT_MODEL", ""}},
        {"EXAMPLE.PSM", 37, {"FOLIAR_DECAY_RATE", "WASHOFF_COEFF", "", "", "", ""}},
        {"EXAMPLE.PSM", 40, {"HENRY_CALC_FLAG", "KD_FLAG(1)"}},
        {"EXAMPLE.PSM", 44,
         {"HENRY_CONST(1,1)", "SOLUBILITY(1)", "MOLAR_MASS(1)", "VAPOUR_PRESSURE(1)", "DIFF_COEFF_AIR",
          "VOLAT_LAYER_DEPTH", "ENTHALPY_VOLAT", "HENRY_TEMP(1)"}},
        {"EXAMPLE.PSM", 45,
         {"HENRY_CONST(2,1)", "SOLUBILITY(2)", "MOLAR_MASS(1)", "VAPOUR_PRESSURE(2)", "DIFF_COEFF_AIR",
          "VOLAT_LAYER_DEPTH", "ENTHALPY_VOLAT", "HENRY_TEMP(2)"}},
        {"EXAMPLE.PSM", 48, {"PLANT_UPTAKE_FACTOR(1)"}},
        {"EXAMPLE.PSM", 56,
         {"TRANSF_RATE(1,5)", "TRANSF_TEMP(1,5)", "TRANSF_Q10(1,5)", "TRANSF_MOIST_ABS(1,5)", "TRANSF_MOIST_REL(1,5)",
          "TRANSF_MOIST_EXP(1,5)", "TRANSF_REL_NEQ(1,5)"}},
        {"EXAMPLE.PSM", 57, {"TRANSF_OPTION(1)"}},
        // Photolysis: rates 0, radiations 500.
        {"EXAMPLE.PSM", 60, {"", "", "", "", "", "", "", "", "", ""}},
        // Sorption: defaults but for the Freundlich exponent of a Koc
        // sorption (sorption flag 1).
        // A pKa and a second pH left out are 0: beside the pH of 7 read, the
        // two Koc values of a dissociating compound, which the Koc check
        // rejects.
        {"EXAMPLE.PSM",
         64,
         {"", "FREUNDLICH_EXP(1)", "", "", "", "", "", "", "", "", "", ""},
         {{"cut 3", "status 1: the combination of the pKa and the pH-dependent Koc values of the applied substance"}}},
        {"EXAMPLE.PSM", 74, {"KD_FLAG(2)"}},
        {"EXAMPLE.PSM", 77, {"MOLAR_MASS(2)"}},
        {"EXAMPLE.PSM", 108, {"PLANT_UPTAKE_FACTOR(6)"}},
        {"EXAMPLE.PSM", 85,
         {"TRANSF_RATE(2,2)", "TRANSF_TEMP(2,2)", "TRANSF_Q10(2,2)", "TRANSF_MOIST_ABS(2,2)", "TRANSF_MOIST_REL(2,2)",
          "TRANSF_MOIST_EXP(2,2)", "TRANSF_REL_NEQ(2,2)"}},
        {"EXAMPLE.PSM", 114, {"TRANSF_OPTION(6)"}},
        {"EXAMPLE.PSM",
         118,
         {"", "FREUNDLICH_EXP(6)", "", "", "", "", "", "", "", "", "", ""},
         {{"cut 3", "status 1: the combination of the pKa and the pH-dependent Koc values of product A2"}}},
    };
    for (const Record& r : records) check(r);
}

// Horizon-wise sorption records, three per compound after each compound's
// sorption record; the applied substance takes its sorption from them
// (sorption flag 0).
TEST_F(RecordsGiven, HorizonWiseSorptionRecordsLeftOutStop) {
    std::vector<std::string> lines = split_lines(psm);
    lines[4] = "3";
    lines[39] = "0  0";
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> sections = {
        {67, {"2.0  0.9  1.0  1.0  1.0  1.0  1.0", "1.0  0.9  1.0  1.0  1.0  1.0  1.0", "0.3  0.9  0.3  0.3  0.3  0.3  0.3"}},
        {95, {"0.2  0.9  1.0  1.0  1.0  1.0", "0.2  0.9  1.0  1.0  1.0  1.0", "0.2  0.9  1.0  1.0  1.0  1.0"}},
        {121, {"0.1  0.9  1.0  1.0", "0.1  0.9  1.0  1.0", "0.1  0.9  1.0  1.0"}}};
    // From the last section up, so that the earlier lines keep their places.
    for (auto s = sections.rbegin(); s != sections.rend(); ++s)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(s->first), s->second.begin(), s->second.end());
    psm = join_lines(lines);
    ASSERT_EQ(read_with("EXAMPLE.PSM", 5, "3"), "");
    const std::vector<Record> records = {
        {"EXAMPLE.PSM", 69,
         {"KD(1,2)", "FREUNDLICH_EXP(1,2)", "TRANSFORMATION FACTOR(1)", "TRANSFORMATION FACTOR(2)",
          "TRANSFORMATION FACTOR(3)", "TRANSFORMATION FACTOR(4)", "TRANSFORMATION FACTOR(5)"}},
        {"EXAMPLE.PSM", 101,
         {"KD(2,3)", "FREUNDLICH_EXP(2,3)", "TRANSFORMATION FACTOR(1)", "TRANSFORMATION FACTOR(2)",
          "TRANSFORMATION FACTOR(3)", "TRANSFORMATION FACTOR(4)"}},
        {"EXAMPLE.PSM", 128, {"KD(6,1)", "FREUNDLICH_EXP(6,1)", "TRANSFORMATION FACTOR(1)", "TRANSFORMATION FACTOR(2)"}},
        // With sorption flag 0 the sorption record's exponent is not used.
        {"EXAMPLE.PSM", 64, {"", "", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Record& r : records) check(r);
}

}  // namespace
}  // namespace tarno::testing_driver
