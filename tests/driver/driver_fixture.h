// Scratch run directories, input files and recorders for the driver's tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "scratch.h"
#include "state/context.h"

namespace tarno::testing_driver {

namespace fs = std::filesystem;

using tarno::testing::read_file;

inline void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A run directory three levels below a fresh root (the harmonised-scenario
// mode keeps its summary and check files three levels up). The test works
// inside it and returns to its former directory at the end.
class ScratchDir {
public:
    ScratchDir() : root_("tarno-driver") {
        run_ = root_ / "a" / "b" / "c";
        fs::create_directories(run_);
        old_ = fs::current_path();
        fs::current_path(run_);
    }
    ~ScratchDir() {
        fs::current_path(old_);
    }
    const fs::path& root() const { return root_.path(); }
    const fs::path& run() const { return run_; }
    std::string file(const std::string& name) const { return read_file(run_ / name); }
    bool exists(const std::string& name) const { return fs::exists(run_ / name); }

private:
    tarno::testing::TempDir root_;
    fs::path run_, old_;
};

// One weather record, layout (1X,3(I2),7F10.0,6X,I4).
inline std::string weather_record(int month, int day, int year, double precip, int hourly = 0,
                                  double air_temp = 10.0, double humidity = 80.0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, " %2d%2d%2d%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f      %4d\n", month,
                  day, year % 100, precip, 0.2, 9.0, air_temp, 8.0, humidity, 1500.0, hourly);
    return buf;
}

// A weather year from 1 January: `days` daily records (365 or 366), the
// precipitation of a day from `rain`, and the days in `hourly_days` given
// as 24 hourly records.
inline std::string weather_year(int year, int days, const std::function<double(int)>& rain = {},
                                const std::vector<int>& hourly_days = {}) {
    static const int cum[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                   {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    const int row = days == 366 ? 1 : 0;
    std::string out = "Weather of year " + std::to_string(year) + "\n";
    for (int doy = 1; doy <= days; ++doy) {
        int m = 1;
        while (doy > cum[row][m]) ++m;
        const int d = doy - cum[row][m - 1];
        const double p = rain ? rain(doy) : 0.0;
        bool hourly = false;
        for (int h : hourly_days) hourly = hourly || h == doy;
        if (hourly)
            for (int hour = 1; hour <= 24; ++hour) out += weather_record(m, d, year, p, 1);
        else
            out += weather_record(m, d, year, p);
    }
    return out;
}

// A run control file and its inputs.
struct Scenario {
    int num_years = 1;
    int start_day = 1, start_month = 1, end_day = 31, end_month = 12;
    std::string tag = "Plain";
    int edition_minor = 1;
    std::string step_field = "        1.";
    std::string kind = "GRWT";
    double temperature_shift = 0.0;
    std::vector<std::string> weather;  // contents of the weather file of each year
    std::vector<std::string> series;   // series records as they stand in the file
    int series_count = -1;             // -1: the number of series records
    int extra = 0;
    std::string scenario_first = "SCN 07 scenario";
    bool harmonised_files = true;  // write the check file three levels up

    std::string control() const {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d%3d %-7.7s%2d%10.10s%-4.4s%10.2f\n", num_years, start_day,
                      start_month, end_day, end_month, tag.c_str(), edition_minor, step_field.c_str(),
                      kind.c_str(), temperature_shift);
        std::string out = buf;
        out += "scen.dat\nsubst.dat\n";
        for (std::size_t y = 0; y < std::max<std::size_t>(weather.size(), num_years > 0 ? num_years : 0); ++y)
            out += "weather" + std::to_string(y + 1) + ".met\n";
        std::snprintf(buf, sizeof buf, "%8d%10.1f%8d\n",
                      series_count < 0 ? static_cast<int>(series.size()) : series_count, 0.0, extra);
        out += buf;
        for (const auto& s : series) out += s + "\n";
        return out;
    }

    void write(const ScratchDir& dir) const {
        write_file(dir.run() / "TARNO.INP", control());
        write_file(dir.run() / "HAUDE.DAT", " 1\ncrops\n");
        write_file(dir.run() / "scen.dat", scenario_first + "\n");
        write_file(dir.run() / "subst.dat", "substance\n");
        for (std::size_t y = 0; y < weather.size(); ++y)
            write_file(dir.run() / ("weather" + std::to_string(y + 1) + ".met"), weather[y]);
        if (harmonised_files) write_file(dir.root() / "Miraxcheck.dat", "check\n");
    }
};

// A soil of three compartments (0.1, 4 and 5 cm; field capacity 0.25,
// wilting point 0.1, at field capacity) and compound 1 present, set where
// the initialisation would set it.
inline void small_soil(RunContext& ctx) {
    auto& h = ctx.HYDR;
    h.NCOM2 = 3;
    const double thick[3] = {0.1, 4.0, 5.0};
    for (int k = 1; k <= 3; ++k) {
        h.COMP_THICKNESS(k) = thick[k - 1];
        h.FIELD_CAPACITY(k) = 0.25;
        h.WILTING_POINT(k) = 0.1;
        h.SOIL_WATER_CONTENT(k) = 0.25;
    }
    h.ET_COMPARTMENTS = 2;
    h.ROOT_COMPARTMENTS = 3;
    h.SOIL_HYDRAULICS_MODULE = 0;
    h.EROSION_FLAG = 0;
    ctx.PEST.PLANT_MODEL = 1;
    ctx.MISC.KD_FLAG(1) = 0;
}

// Replaces every process of the set-up and of a step with a recorder that
// appends its name to `log`; the compound-level calls add the current
// compound and the two report channels, SOILTP its compartment and the flags
// set before it. INITL sets the small soil and then calls `init`.
struct Recorder {
    std::vector<std::string> log;
    std::vector<double> step_precipitation;  // PRECIPITATION at each HYDROL
    std::vector<double> step_water_input;    // STEP_WATER_INPUT at each HYDROL
    std::vector<double> step_irrigation;     // IRRIGATION at each HYDROL
    std::vector<int> step_hours;             // STEP_END_HOUR at each HYDROL
    std::vector<int> plgrow_days;            // DAY_OF_YEAR at each PLGROW
    std::vector<std::string> plgrow_dates;   // "year/month/day" at each PLGROW
    std::function<void(RunContext&)> init;   // after the small soil
    std::function<void(RunContext&)> on_hydrol;
    std::function<void(RunContext&, Arr<double, 1, 9>&)> on_outpst;
    std::function<void(RunContext&, double&)> on_outhyd;
    bool record_soiltp = true;

    void install(RunContext& ctx) {
        auto& p = ctx.driver.procs;
        auto named = [this](const char* name) {
            return [this, name](RunContext&) { log.emplace_back(name); };
        };
        auto compound = [this](const char* name) {
            return [this, name](RunContext& c) {
                log.push_back(std::string(name) + " " + std::to_string(c.PEST.CUR_COMPOUND) + " " +
                              std::to_string(c.UNITS.CHEM_UNIT) + " " + std::to_string(c.UNITS.CONC_UNIT));
            };
        };
        p.READIN = named("READIN");
        p.ECHO = named("ECHO");
        p.THCALC = named("THCALC");
        p.INITL = [this](RunContext& c) {
            log.emplace_back("INITL");
            small_soil(c);
            if (init) init(c);
        };
        p.PLGROW = [this](RunContext& c) {
            log.emplace_back("PLGROW");
            plgrow_days.push_back(c.MISC.DAY_OF_YEAR);
            plgrow_dates.push_back(std::to_string(c.MISC.YEAR_INDEX) + "/" + std::to_string(c.MISC.MONTH) + "/" +
                                   std::to_string(c.MISC.DAY_OF_MONTH));
        };
        p.HYDROL = [this](RunContext& c) {
            log.emplace_back("HYDROL");
            step_precipitation.push_back(c.MET.PRECIPITATION);
            step_water_input.push_back(c.MET.STEP_WATER_INPUT);
            step_irrigation.push_back(c.MET.IRRIGATION);
            step_hours.push_back(c.MISC.STEP_END_HOUR);
            if (on_hydrol) on_hydrol(c);
        };
        p.EVPOTR = named("EVPOTR");
        p.HYDR1 = named("HYDR1");
        p.HYDR2 = named("HYDR2");
        p.HYDR3 = named("HYDR3");
        p.EROSN = [this](RunContext& c) {
            log.push_back("EROSN " + std::to_string(c.PEST.EROSION_EXTRACT_COEF) + " " +
                          std::to_string(c.HYDR.SEDIMENT_YIELD));
        };
        p.apply_due_application = [this](RunContext& c) {
            log.push_back("apply " + std::to_string(c.PEST.APPLIED_TO_COMP(1)) + " " +
                          std::to_string(c.PEST.FOLIAR_APPLICATION));
        };
        p.PESTAP = named("PESTAP");
        p.PLPEST = named("PLPEST");
        p.add_daily_deposition = named("deposit");
        p.VERTEIL = [this](RunContext&, int&, double&) { log.emplace_back("VERTEIL"); };
        p.till_on_date = named("till");
        p.TILLAGE = named("TILLAGE");
        p.SLPEST = compound("SLPEST");
        p.MASBAL = compound("MASBAL");
        p.OUTPST = [this](RunContext& c, Arr<double, 1, 9>& leached) {
            log.push_back("OUTPST " + std::to_string(c.PEST.CUR_COMPOUND) + " " + std::to_string(c.UNITS.CHEM_UNIT) +
                          " " + std::to_string(c.UNITS.CONC_UNIT));
            if (on_outpst) on_outpst(c, leached);
        };
        p.OUTCNC = compound("OUTCNC");
        p.OUTTSR = named("OUTTSR");
        p.end_of_step_update = named("update");
        p.SOILTP = [this](RunContext& c, int& k, double&, double&) {
            if (!record_soiltp) return;
            log.push_back("SOILTP " + std::to_string(k) + " " + std::to_string(c.PEST.STORE_SOIL_TEMP_FLAG) + " " +
                          std::to_string(c.PEST.CUR_PATHWAY) + " " + std::to_string(c.PEST.CUR_COMPOUND) + " " +
                          std::to_string(c.PEST.APPLIED_THIS_STEP));
        };
        p.OUTHYD = [this](RunContext& c, double& perc) {
            log.emplace_back("OUTHYD");
            if (on_outhyd) on_outhyd(c, perc);
        };
    }

    long count(const std::string& name) const {
        long n = 0;
        for (const auto& s : log) n += s == name;
        return n;
    }
};

// The result of one run of the program in the scratch directory.
struct RunResult {
    int status = -1;
    std::string console;
    std::string err;
    std::unique_ptr<std::ostringstream> console_stream = std::make_unique<std::ostringstream>();
    std::unique_ptr<RunContext> ctx;
};

inline RunResult run_in(const ScratchDir&, Recorder* rec, const std::function<void(RunContext&)>& prepare = {}) {
    RunResult r;
    r.ctx = make_context(*r.console_stream);
    if (rec) rec->install(*r.ctx);
    if (prepare) prepare(*r.ctx);
    ::testing::internal::CaptureStderr();
    r.status = run_program(*r.ctx);
    r.err = ::testing::internal::GetCapturedStderr();
    r.console = r.console_stream->str();
    return r;
}

// The number of console lines that hold `text` alone (blanks aside).
inline std::size_t count_lines(const std::string& console, const std::string& text) {
    std::size_t n = 0, begin = 0;
    while (begin <= console.size()) {
        std::size_t end = console.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = console.size();
        std::string line = console.substr(begin, end - begin);
        const auto first = line.find_first_not_of(' ');
        const auto last = line.find_last_not_of(' ');
        if (first != std::string::npos && line.substr(first, last - first + 1) == text) ++n;
        begin = end + 1;
    }
    return n;
}

inline std::string stars() { return " " + std::string(110, '*') + "\n"; }

}  // namespace tarno::testing_driver
