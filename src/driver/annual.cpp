#include "driver/annual.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "state/channels.h"
#include "driver/setup.h"
#include "io/error_box.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

namespace {

constexpr int kEvaluatedYears = 20;

const io::Layout SUMMARY_RECORD{"(3A,7(F10.3,A),9(G12.5,A))"};

[[noreturn]] void file_fault(const std::string& path, const std::string& what, int err = errno) {
    stop(kExitIoMessage, path + ": " + what + ": " + std::strerror(err));
}

// Closes the descriptor (and so releases its lock) on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Every percentile of the summary record must be a finite number: one
// formed from an annual concentration beyond the single-precision range
// would print as Infinity. The run stops before the closing record of the
// time series, as every other stop does.
void check_percentiles_printable(RunContext& ctx) {
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        const double p = ctx.driver.PERCENTILE_80_CONC(ic);
        if (std::isfinite(p)) continue;
        const std::string file = ctx.files.name(kSummaryUnit);
        const std::string what = "THE 80TH PERCENTILE OF THE ANNUAL LEACHATE CONCENTRATIONS OF COMPOUND " +
                                 std::to_string(ic);
        ctx.files.write(kEchoUnit,
                        io::error_box({what + " (UG/L)",
                                       "IS NOT A FINITE NUMBER AND CANNOT BE WRITTEN TO " + file + ":",
                                       "AN ANNUAL CONCENTRATION LIES BEYOND THE SINGLE-PRECISION RANGE OR IS NOT A",
                                       "NUMBER - RECHECK INPUT"},
                                      2, 10));
        stop(kExitErrorBox, "the 80th percentile of the annual leachate concentrations of compound " +
                                std::to_string(ic) + " is not finite and cannot be written to " + file +
                                "; see ECHO.TRN");
    }
}

}  // namespace

void annual_concentrations(RunContext& ctx) {
    auto& d = ctx.driver;
    const int n = ctx.MISC.YEAR_INDEX - 6;
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        if (ctx.MISC.KD_FLAG(ic) < 0) continue;
        double c = 0.0;
        if (d.ANNUAL_PERCOLATION > 0.0) c = 10000.0 * d.ANNUAL_LEACHED(ic) * (1.0 / d.ANNUAL_PERCOLATION);
        d.ANNUAL_LEACH_CONC(ic, n) = c;
    }
}

void compute_percentiles(RunContext& ctx) {
    auto& d = ctx.driver;
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        double m = 0.0;
        for (int pass = 1; pass <= 5; ++pass) {
            m = d.ANNUAL_LEACH_CONC(ic, 1);
            int at = 1;
            for (int j = 1; j <= kEvaluatedYears; ++j) {
                if (d.ANNUAL_LEACH_CONC(ic, j) > m) {
                    m = d.ANNUAL_LEACH_CONC(ic, j);
                    at = j;
                }
            }
            d.ANNUAL_LEACH_CONC(ic, at) = -9.0;
            // A value beyond the single-precision range is kept as infinite
            // (the conversion itself would be undefined); the summary record
            // refuses it.
            if (pass == 4)
                d.FOURTH_LARGEST_CONC =
                    beyond_single(m) ? std::numeric_limits<float>::infinity() : static_cast<float>(m);
        }
        d.PERCENTILE_80_CONC(ic) = (m + static_cast<double>(d.FOURTH_LARGEST_CONC)) * 0.5;
    }
}

std::string summary_record(const RunContext& ctx) {
    const auto& a = ctx.ACCUM;
    const auto& d = ctx.driver;
    const std::string_view tab = "\t";
    std::vector<io::Item> items{ctx.CHAR.SUBSTANCE_FILE_NAME.trimmed(), tab, ctx.CHAR.SCENARIO_FILE_NAME.trimmed()};
    for (double sum : {a.POTENTIAL_ET_SUM_LONGTERM, a.PRECIPITATION_SUM_LONGTERM, a.IRRIGATION_SUM_LONGTERM,
                       a.RUNOFF_SUM_LONGTERM, a.ET_SUM_LONGTERM, a.PERC_EVAL_SUM_LONGTERM,
                       a.PERC_BOTTOM_SUM_LONGTERM}) {
        items.emplace_back(sum);
        items.emplace_back(tab);
    }
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        items.emplace_back(d.PERCENTILE_80_CONC(ic));
        if (ic < NCOMPOUNDS) items.emplace_back(tab);
    }
    return io::format(SUMMARY_RECORD, items);
}

void append_summary_record(const std::string& path, std::string_view record) {
    Descriptor f{::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666)};
    if (f.fd < 0) file_fault(path, "cannot open the summary file");
    while (::flock(f.fd, LOCK_EX) != 0)
        if (errno != EINTR) file_fault(path, "cannot lock the summary file");

    struct stat st {};
    if (::fstat(f.fd, &st) != 0) file_fault(path, "cannot examine the summary file");
    std::string out;
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(f.fd, &last, 1, st.st_size - 1) != 1) file_fault(path, "cannot read the summary file");
        if (last != '\n') out.push_back('\n');
    }
    out.append(record);

    // A write may take only part of the record (a full disk, a file-size
    // limit) before the next one fails. The file is then cut back to the size
    // it had, still under the lock, so that it never holds a partial record
    // that the next run's record would be appended to.
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        ssize_t n = ::write(f.fd, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            // A write that takes nothing and names no reason would loop
            // for ever.
            const int err = n < 0 ? errno : EIO;
            int cut;
            do {
                cut = ::ftruncate(f.fd, st.st_size);
            } while (cut != 0 && errno == EINTR);
            if (cut != 0)
                file_fault(path, "cannot write the summary file (" + std::string(std::strerror(err)) +
                                     ") nor cut it back to its former size");
            file_fault(path, "cannot write the summary file", err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void end_of_run(RunContext& ctx) {
    compute_percentiles(ctx);
    if (harmonised_mode(ctx)) check_percentiles_printable(ctx);
    ctx.files.write(ctx.UNITS.PLOT_UNIT, io::list_directed(std::initializer_list<io::Item>{}));
    if (harmonised_mode(ctx)) {
        // The channel opened during the set-up made sure the file exists; the
        // record waits until every other file is written and closed, so that
        // a run whose reports could not be written leaves no summary record.
        ctx.driver.SUMMARY_PATH = ctx.files.name(kSummaryUnit);
        ctx.files.close(kSummaryUnit);
        ctx.driver.SUMMARY_PENDING = summary_record(ctx);
    }
}

void append_pending_summary(RunContext& ctx) {
    auto& d = ctx.driver;
    if (d.SUMMARY_PENDING.empty()) return;
    const std::string record = std::move(d.SUMMARY_PENDING);
    d.SUMMARY_PENDING.clear();
    append_summary_record(d.SUMMARY_PATH, record);
}

}  // namespace tarno
