#include "driver/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "io/console.h"
#include "io/error_box.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/stop.h"
#include "state/channels.h"
#include "state/context.h"
#include "state/depth_walk.h"
#include "state/input_stop.h"

namespace tarno {

namespace {

// The per-compartment arrays hold 402 elements and the water flow writes
// element NCOM2 + 1: at most 401 compartments, the surface one included.
constexpr int kMaxCompartments = NCMPTS - 1;

const double SP_0_1 = static_cast<double>(0.1f);
const double SP_0_3 = static_cast<double>(0.3f);
const double SP_1_724 = static_cast<double>(1.724f);
// 1 / 2.65 with 2.65 in single precision.
const double kInverseParticleDensity = 1.0 / static_cast<double>(2.65f);

const io::Layout LAYER_COUNT_LINE{"(/,/,T2,\"Total number of layers in the top meter:\",T59,I4)"};
const io::Layout PLOT_INFO_HEADER{
    "(/,/,/,T2,\"PLOT FILE INFORMATION\",/,T2,\"---------------------\",/,/,T2,"
    "\"NUMBER OF PLOTTING VARIABLES\",T40,I4,/,/,/,T2,\"TIMSER NAME\",T21,\"MODE\",T41,"
    "\"DEPTH(CM) ARGUMENT\",T61,\"CONSTANT\",T71,\"SUBSTANCE\",/)"};
const io::Layout PLOT_INFO_RECORD{"(T2,A4,T21,A4,T41,F5.0,I8,T61,G10.4,T73,A6)"};

void warn_box(RunContext& ctx, std::initializer_list<std::string> lines) {
    ctx.files.write(kEchoUnit, io::error_box(lines));
}

[[noreturn]] void stop_grid_too_large(RunContext& ctx) {
    input_stop(ctx, {"THE SOIL CORE NEEDS MORE THAN " + std::to_string(kMaxCompartments) +
                        " COMPARTMENTS (SURFACE COMPARTMENT INCLUDED) - CHECK THE SOIL CORE INPUT"});
}

// A bulk density of the particle density or more leaves no pore space: the
// air-filled pore space, and with it the gas phase of the substance, would
// be negative in every compartment of the horizon. `read` is the bulk
// density of the scenario file, before the organic-matter correction.
[[noreturn]] void stop_without_pore_space(RunContext& ctx, int h, double read) {
    const auto& W = ctx.HYDR;
    const std::string n = "(" + std::to_string(h) + ")";
    const std::string file = std::string(ctx.CHAR.SCENARIO_FILE_NAME.trimmed());
    const std::string what =
        "HORIZON " + std::to_string(h) + ": BULK DENSITY " + io::value_text(W.BULK_DENSITY(h)) + " LEAVES NO PORE SPACE:";
    const std::string porosity =
        "THE POROSITY 1 - BULK DENSITY / 2.65 IS " + io::value_text(W.POROSITY(h)) + " - CHECK BULK_DENSITY" + n;
    if (ctx.MISC.BULK_DENSITY_FLAG == 1)
        input_stop(ctx, {what, porosity + " " + io::value_text(read) + " OF FILE " + file,
                            "AND ORGANIC_CARBON" + n + " " + io::value_text(ctx.PEST.ORGANIC_CARBON(h)) +
                                " (BULK DENSITY FLAG 1 CORRECTS THE BULK DENSITY FOR ORGANIC MATTER)"});
    input_stop(ctx, {what, porosity + " OF FILE " + file});
}

// The organic-matter correction leaves no mineral soil where the organic
// matter (1.724 x organic carbon) exceeds 100 %: with a low bulk density as
// read it then gives a bulk density of 0 or below (or none at all), and a
// porosity of 1 or more, so that sorbed amounts and the air-filled pore
// space would take signs no soil has.
[[noreturn]] void stop_without_soil(RunContext& ctx, int h, double read) {
    const std::string n = "(" + std::to_string(h) + ")";
    input_stop(ctx, {"HORIZON " + std::to_string(h) +
                            ": THE ORGANIC-MATTER CORRECTION (BULK DENSITY FLAG 1) GIVES BULK DENSITY " +
                            io::value_text(ctx.HYDR.BULK_DENSITY(h)),
                        "FROM BULK_DENSITY" + n + " " + io::value_text(read) + " AND ORGANIC_CARBON" + n + " " +
                            io::value_text(ctx.PEST.ORGANIC_CARBON(h)) + " OF FILE " +
                            std::string(ctx.CHAR.SCENARIO_FILE_NAME.trimmed()) + ":",
                        "ORGANIC MATTER (1.724 X ORGANIC CARBON) ABOVE 100 % LEAVES NO MINERAL SOIL - CHECK BOTH"});
}

bool horizon_wise(const RunContext& ctx) { return ctx.PEST.HORIZON_COMPARTMENTS_FLAG == 1; }

// Compartment thickness of a horizon on the horizon-wise grid: finer where
// the biodegradation factor is high.
double horizon_compartment_thickness(double biodeg) {
    double dz = 5.0;
    if (biodeg > SP_0_3) dz = 2.5;
    if (biodeg > 0.5) dz = 1.0;
    return dz;
}

// Uniform division: NCOM2 compartments of equal thickness.
void divide_uniform(RunContext& ctx) {
    auto& W = ctx.HYDR;
    const int n = W.NCOM2;
    if (n + 1 > kMaxCompartments) stop_grid_too_large(ctx);
    if (n < 3)
        input_stop(ctx, {"THE SOIL CORE IS DIVIDED INTO " + io::edit_I(n, 5) +
                            " COMPARTMENTS - AT LEAST 3 ARE NEEDED"});
    const double dz = (1.0 / n) * W.CORE_DEPTH;
    if (!(dz > 0.0))
        input_stop(ctx, {"THE COMPARTMENT THICKNESS IS NOT POSITIVE - CHECK THE CORE DEPTH"});
    for (int i = 1; i <= n; ++i) {
        W.COMP_THICKNESS(i) = dz;
        W.HORIZON_COMP_THICKNESS(i) = W.COMP_THICKNESS(i);
    }
    ctx.MISC.EVAL_DEPTH_COMPARTMENT = trunc_int(100.0 / W.COMP_THICKNESS(1) + 1.0, "EVAL_DEPTH_COMPARTMENT");
}

// Horizon-wise division: each horizon in compartments of its own thickness;
// the last compartment of a horizon may reach below it.
void divide_horizon_wise(RunContext& ctx) {
    auto& W = ctx.HYDR;
    auto& M = ctx.MISC;
    float S = 0.0f;
    float L = static_cast<float>(M.HORIZON_THICKNESS(1));
    int h = 1, n = 1;
    M.EVAL_DEPTH_COMPARTMENT = 0;
    for (;;) {
        W.HORIZON_COMP_THICKNESS(h) = horizon_compartment_thickness(ctx.PEST.BIODEG_FACTOR(h));
        if (n + 1 > kMaxCompartments) stop_grid_too_large(ctx);
        W.COMP_THICKNESS(n) = W.HORIZON_COMP_THICKNESS(h);
        S = static_cast<float>(static_cast<double>(S) + W.COMP_THICKNESS(n));
        if (S >= 100.0f && M.EVAL_DEPTH_COMPARTMENT == 0) M.EVAL_DEPTH_COMPARTMENT = n + 1;
        if (S < L) {
            ++n;
            continue;
        }
        ++h;
        if (h > M.NHORIZ) break;
        L = static_cast<float>(static_cast<double>(L) + M.HORIZON_THICKNESS(h));
        ++n;
    }
    W.NCOM2 = n;
    if (n < 3)
        input_stop(ctx, {"THE SOIL CORE IS DIVIDED INTO " + io::edit_I(n, 5) +
                            " COMPARTMENTS - AT LEAST 3 ARE NEEDED"});
}

// Every horizon needs a positive compartment thickness: the mapping and the
// depth walks divide by it.
void check_horizons(RunContext& ctx) {
    const auto& M = ctx.MISC;
    for (int h = 1; h <= M.NHORIZ; ++h)
        if (!(ctx.HYDR.HORIZON_COMP_THICKNESS(h) > 0.0))
            input_stop(ctx, {"HORIZON " + io::edit_I(h, 3) +
                                " HAS NO COMPARTMENT - CHECK THE NUMBER OF COMPARTMENTS AND HORIZONS"});
}

// Compartment of each time series: the first whole compartment whose lower
// boundary reaches the depth, the last compartment at most.
void plot_compartments(RunContext& ctx) {
    auto& W = ctx.HYDR;
    auto& M = ctx.MISC;
    auto& C = ctx.CHAR;
    for (int j = 1; j <= M.NPLOTS; ++j) {
        if (C.PLOT_DEPTH(j) > W.CORE_DEPTH) C.PLOT_DEPTH(j) = W.CORE_DEPTH;
        float D = 0.0f;
        int k = 1;
        while (C.PLOT_DEPTH(j) > D && k <= W.NCOM2) {
            D = static_cast<float>(static_cast<double>(D) + W.COMP_THICKNESS(k));
            ++k;
        }
        if (k > 1) --k;
        if (C.PLOT_NAME(j) == "INFL") ++k;
        M.PLOT_COMPARTMENT(j) = k;
    }
}

void write_plot_table(RunContext& ctx) {
    const auto& M = ctx.MISC;
    const auto& C = ctx.CHAR;
    std::string out = io::format(PLOT_INFO_HEADER, {M.NPLOTS});
    for (int j = 1; j <= M.NPLOTS; ++j) {
        const int c = C.PLOT_COMPOUND(j);
        const char* label = (c >= 1 && c <= NCOMPOUNDS) ? COMPOUND_LABEL[c] : "";
        io::format_to(out, PLOT_INFO_RECORD,
                      std::initializer_list<io::Item>{C.PLOT_NAME(j), C.PLOT_MODE(j), C.PLOT_DEPTH(j),
                                                      M.PLOT_COMPARTMENT(j), M.PLOT_CONSTANT(j), label});
    }
    ctx.files.write(kEchoUnit, out);
}

// Values of one horizon as read, kept apart while the arrays are rewritten
// per compartment.
struct HorizonValues {
    Arr<double, 1, 402> BULK_DENSITY, POROSITY, SOIL_WATER_CONTENT_OLD, FIELD_CAPACITY, WILTING_POINT,
        SAND_PERCENT, CLAY_PERCENT, DRAINAGE_PARAMETER, DISPERSION_COEFF, DISPERSION_LENGTH;
    Arr<int, 1, 402> HORIZON_NUMBER;
    Arr3<double, 1, 9, 1, 5, 1, 402> TRANSF_RATE;
    Arr2<double, 1, 9, 1, 402> KD, FREUNDLICH_EXP;
    Arr<double, 1, 9> NEQ_DESORPTION_RATE_1;
};

std::unique_ptr<HorizonValues> snapshot_horizons(const RunContext& ctx) {
    auto v = std::make_unique<HorizonValues>();
    const auto& W = ctx.HYDR;
    const auto& P = ctx.PEST;
    v->BULK_DENSITY = W.BULK_DENSITY;
    v->POROSITY = W.POROSITY;
    v->SOIL_WATER_CONTENT_OLD = W.SOIL_WATER_CONTENT_OLD;
    v->FIELD_CAPACITY = W.FIELD_CAPACITY;
    v->WILTING_POINT = W.WILTING_POINT;
    v->SAND_PERCENT = W.SAND_PERCENT;
    v->CLAY_PERCENT = W.CLAY_PERCENT;
    v->DRAINAGE_PARAMETER = W.DRAINAGE_PARAMETER;
    v->DISPERSION_COEFF = P.DISPERSION_COEFF;
    v->DISPERSION_LENGTH = W.DISPERSION_LENGTH;
    v->HORIZON_NUMBER = ctx.MISC.HORIZON_NUMBER;
    v->TRANSF_RATE = P.TRANSF_RATE;
    v->KD = P.KD;
    v->FREUNDLICH_EXP = P.FREUNDLICH_EXP;
    for (int c = 1; c <= NCOMPOUNDS; ++c) v->NEQ_DESORPTION_RATE_1(c) = P.NEQ_DESORPTION_RATE(c, 1);
    return v;
}

// Compartment K takes (1 - w) x the values of horizon Hu + w x those of
// horizon H; w = 1 copies horizon H.
void set_compartment(RunContext& ctx, const HorizonValues& v, int K, int Hu, int H, double w) {
    auto& W = ctx.HYDR;
    auto& P = ctx.PEST;
    const double u = 1.0 - w;
    auto mix = [&](const Arr<double, 1, 402>& a) { return w == 1.0 ? a(H) : u * a(Hu) + w * a(H); };
    W.BULK_DENSITY(K) = mix(v.BULK_DENSITY);
    W.POROSITY(K) = mix(v.POROSITY);
    W.SOIL_WATER_CONTENT_OLD(K) = mix(v.SOIL_WATER_CONTENT_OLD);
    W.FIELD_CAPACITY(K) = mix(v.FIELD_CAPACITY);
    W.WILTING_POINT(K) = mix(v.WILTING_POINT);
    W.SAND_PERCENT(K) = mix(v.SAND_PERCENT);
    W.CLAY_PERCENT(K) = mix(v.CLAY_PERCENT);
    W.DRAINAGE_PARAMETER(K) = mix(v.DRAINAGE_PARAMETER);
    P.DISPERSION_COEFF(K) = mix(v.DISPERSION_COEFF);
    W.DISPERSION_LENGTH(K) = mix(v.DISPERSION_LENGTH);
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        for (int j = 1; j <= 5; ++j)
            P.TRANSF_RATE(c, j, K) =
                w == 1.0 ? v.TRANSF_RATE(c, j, H) : u * v.TRANSF_RATE(c, j, Hu) + w * v.TRANSF_RATE(c, j, H);
        P.KD(c, K) = w == 1.0 ? v.KD(c, H) : u * v.KD(c, Hu) + w * v.KD(c, H);
        P.FREUNDLICH_EXP(c, K) =
            w == 1.0 ? v.FREUNDLICH_EXP(c, H) : u * v.FREUNDLICH_EXP(c, Hu) + w * v.FREUNDLICH_EXP(c, H);
        // Values that do not depend on the horizon.
        P.EQ_SITE_FRACTION(c, K) = 1.0 / (P.NEQ_SITE_FACTOR(c) + 1.0);
        P.NEQ_DESORPTION_RATE(c, K) = v.NEQ_DESORPTION_RATE_1(c);
        P.KD(c, K) = P.KD(c, K) * (1.0 / P.DOC_FACTOR(c));
    }
}

// The mapping's test of the summed thickness counts compartments: on the
// uniform grid the horizons from the deepest up to horizon H in compartments
// of the grid, truncated; on the horizon-wise grid each horizon in
// compartments of its own thickness. A sum passes while that count is at most
// the compartments of the grid, the surface compartment included. The box
// keeps its words; the line on standard error says what the number counts.
[[noreturn]] void stop_horizons_too_thick(RunContext& ctx, int m, int H, double summed, double hct) {
    const auto& M = ctx.MISC;
    const std::string line = "FATAL ERROR: SUM OF HORIZON THICKNESSES (" + io::edit_I(m, 4) + ") EXCEEDS CORE DEPTH";
    const bool alone = H == M.NHORIZ;
    const std::string horizons =
        alone ? "the deepest horizon (" + std::to_string(H) + ")"
              : "the horizons from the deepest (" + std::to_string(M.NHORIZ) + ") up to horizon " + std::to_string(H);
    const std::string counted =
        horizon_wise(ctx)
            ? horizons + (alone ? " fills " + std::to_string(m) + " compartments of its own thickness"
                                : " fill " + std::to_string(m) + " compartments, each horizon of its own thickness")
            : horizons + (alone ? " is " : " add up to ") + io::value_text(summed) + " cm, " + std::to_string(m) +
                  " compartments of " + io::value_text(hct) + " cm";
    input_stop(ctx, {line},
               io::one_line({line}) + "; see ECHO.TRN (the number counts compartments: " + counted +
                   ", and the grid has " + std::to_string(ctx.HYDR.NCOM2) + ", the surface compartment included)");
}

// On the uniform grid the horizons below the top one keep their thickness
// from the bottom of the core up and the top horizon takes the rest: it
// reaches down further when the horizons add up to less than the core depth,
// and is cut when they add up to more (within the test above). Said once, on
// standard error; a difference within a millionth of the core depth is
// rounding of the thicknesses as written, not a profile that differs.
void warn_core_not_filled(const RunContext& ctx, double top_thickness) {
    const auto& M = ctx.MISC;
    const double core = ctx.HYDR.CORE_DEPTH;
    double sum = 0.0;
    for (int h = 1; h <= M.NHORIZ; ++h) sum += M.HORIZON_THICKNESS(h);
    if (!(std::abs(core - sum) > 1.0e-6 * core)) return;
    const std::string file(ctx.CHAR.SCENARIO_FILE_NAME.trimmed());
    std::fprintf(stderr,
                 "tarno: warning: the horizons of file \"%s\" add up to %s cm, not to the core depth of %s cm: the "
                 "top horizon is taken as %s cm thick\n",
                 io::escape_message(file).c_str(), io::value_text(sum).c_str(), io::value_text(core).c_str(),
                 io::value_text(top_thickness).c_str());
}

}  // namespace

void init_grid(RunContext& ctx) {
    auto& W = ctx.HYDR;
    auto& M = ctx.MISC;
    if (ctx.PEST.HORIZON_COMPARTMENTS_FLAG != 0 && ctx.PEST.HORIZON_COMPARTMENTS_FLAG != 1)
        input_stop(ctx, {"HORIZON COMPARTMENTS FLAG VALUE OF " + io::edit_I(ctx.PEST.HORIZON_COMPARTMENTS_FLAG, 5) +
                            " IS NEITHER 0 NOR 1"});
    if (M.NHORIZ < 1 || M.NHORIZ > NCMPTS)
        input_stop(ctx, {"NUMBER OF SOIL HORIZONS OF " + io::edit_I(M.NHORIZ, 5) + " IS OUT OF RANGE"});

    // Steps 1-2: division of the core.
    if (horizon_wise(ctx))
        divide_horizon_wise(ctx);
    else
        divide_uniform(ctx);
    check_horizons(ctx);

    // Step 3: the evaluation compartment must lie in the profile; a profile
    // that does not reach 100 cm is evaluated at its last compartment.
    const int ncom_final = W.NCOM2 + 1;
    if (M.EVAL_DEPTH_COMPARTMENT < 1 || M.EVAL_DEPTH_COMPARTMENT > ncom_final) {
        warn_box(ctx, {"THE SOIL PROFILE DOES NOT REACH THE EVALUATION DEPTH OF 100 CM:",
                       "THE LAST COMPARTMENT (" + io::edit_I(ncom_final, 4) +
                           ") IS TAKEN AS EVALUATION COMPARTMENT"});
        M.EVAL_DEPTH_COMPARTMENT = ncom_final;
    }
    ctx.files.write(kEchoUnit, io::format(LAYER_COUNT_LINE, {M.EVAL_DEPTH_COMPARTMENT}));

    // Step 4: macropore bottom, on the grid before the surface compartment.
    W.MACROPORE_BOTTOM_COMP =
        trunc_int((1.0 / W.COMP_THICKNESS(3)) * W.MACROPORE_DEPTH + 1.5, "MACROPORE_BOTTOM_COMP");

    // Step 5: the 0.1 cm surface compartment split off the first one.
    for (int i = W.NCOM2; i >= 1; --i) W.COMP_THICKNESS(i + 1) = W.COMP_THICKNESS(i);
    W.COMP_THICKNESS(2) = W.COMP_THICKNESS(2) - SP_0_1;
    W.NCOM2 = W.NCOM2 + 1;
    W.COMP_THICKNESS(1) = SP_0_1;

    // Steps 6-7: time series.
    plot_compartments(ctx);
    write_plot_table(ctx);

    // Step 8: depth indices.
    if (W.RUNOFF_INFILTRATION_DEPTH < W.COMP_THICKNESS(1)) W.RUNOFF_INFILTRATION_DEPTH = W.COMP_THICKNESS(1);
    if (horizon_wise(ctx)) {
        W.ET_DEPTH_COMPARTMENTS = horizon_depth_walk(ctx, ctx.CROP.ET_DEPTH);
    } else {
        const int n = trunc_int(ctx.CROP.ET_DEPTH * 1.0 / (W.COMP_THICKNESS(1) + W.COMP_THICKNESS(2)) + 1.0,
                                "ET_DEPTH_COMPARTMENTS");
        W.ET_DEPTH_COMPARTMENTS = std::min(n, W.NCOM2);
    }
    W.NUM_COMPARTMENTS_MINUS_1 = W.NCOM2 - 1;
}

void init_horizon_soil(RunContext& ctx) {
    auto& W = ctx.HYDR;
    const auto& M = ctx.MISC;
    for (int h = 1; h <= M.NHORIZ; ++h) {
        const double read = W.BULK_DENSITY(h);
        const float om = static_cast<float>(SP_1_724 * ctx.PEST.ORGANIC_CARBON(h));
        if (M.BULK_DENSITY_FLAG == 1) {
            // Correction for organic matter; the terms with the organic
            // matter are formed in single precision.
            const float mineral = 100.0f - om;
            const float organic = 4.4642854f * om;
            W.BULK_DENSITY(h) = 100.0 / ((1.0 / W.BULK_DENSITY(h)) * static_cast<double>(mineral) +
                                         static_cast<double>(organic));
            if (!(W.BULK_DENSITY(h) > 0.0 && std::isfinite(W.BULK_DENSITY(h)))) stop_without_soil(ctx, h, read);
        }
        W.POROSITY(h) = 1.0 - kInverseParticleDensity * W.BULK_DENSITY(h);
        if (!(W.POROSITY(h) > 0.0)) stop_without_pore_space(ctx, h, read);
        if (W.POROSITY(h) <= W.FIELD_CAPACITY(h))
            warn_box(ctx, {"THE CALCULATED VALUE OF THE SOIL MOISTURE AT FIELD CAPACITY EXCEEDS THE SATURATION",
                           "VALUE IN HORIZON " + io::edit_I(h, 2) + " - CHECK SAND, CLAY, OC, AND BD VALUES"});
    }
}

void map_horizons(RunContext& ctx) {
    auto& W = ctx.HYDR;
    auto& M = ctx.MISC;
    const auto v = snapshot_horizons(ctx);
    const bool uniform = !horizon_wise(ctx);
    float w = 1.0f;
    int m = 0;
    float T = 0.0f;
    int low = W.NCOM2;
    // Soil the top horizon takes: its whole compartments and its share of
    // the boundary compartment below them [cm].
    double top_share_below = 0.0;
    double top_thickness = 0.0;
    for (int i = 1; i <= M.NHORIZ; ++i) {
        const int H = M.NHORIZ - i + 1;
        const double hct = W.HORIZON_COMP_THICKNESS(H);
        const double ht = M.HORIZON_THICKNESS(H);
        const double x = (1.0 / hct) * (ht - hct * (1.0 - static_cast<double>(w)));
        const int n = trunc_int(x, "horizon mapping");
        int top = low - n + 1;
        w = static_cast<float>(x - n);
        // A horizon thinner than the share of the boundary compartment below
        // it would give a negative weight.
        w = std::clamp(w, 0.0f, 1.0f);
        if (H == 1) top = 1;
        T = static_cast<float>(static_cast<double>(T) + ht);
        if (uniform)
            m = trunc_int((1.0 / hct) * static_cast<double>(T), "horizon mapping");
        else
            m = trunc_int(m + (1.0 / hct) * ht, "horizon mapping");
        if (m > W.NCOM2 || top < 1) stop_horizons_too_thick(ctx, m, H, static_cast<double>(T), hct);
        for (int K = top; K <= low; ++K) {
            set_compartment(ctx, *v, K, H, H, 1.0);
            M.HORIZON_NUMBER(K) = v->HORIZON_NUMBER(H);
        }
        if (H == 1)
            for (int K = top; K <= low; ++K) top_thickness += W.COMP_THICKNESS(K);
        if (top > 1 && w != 0.0f) {
            const int B = top - 1;
            const double wd = static_cast<double>(w);
            set_compartment(ctx, *v, B, H - 1, H, wd);
            M.HORIZON_NUMBER(B) = wd > 1.0 - wd ? v->HORIZON_NUMBER(H) : v->HORIZON_NUMBER(H - 1);
            if (H == 2) top_share_below = (1.0 - wd) * W.COMP_THICKNESS(B);
            low = low - 1;
        }
        low = low - n;
        if (w == 0.0f) w = 1.0f;
    }
    if (uniform) warn_core_not_filled(ctx, top_thickness + top_share_below);
    ctx.PEST.CUR_COMPOUND = 1;
    ctx.PEST.CUR_PATHWAY = 1;
}

void init_water_state(RunContext& ctx) {
    auto& W = ctx.HYDR;
    const auto& M = ctx.MISC;

    // Step 11: curve-number reference water content over the top 10 cm (or
    // the first horizon when deeper), within the profile.
    const double d = M.HORIZON_THICKNESS(1) > 10.0 ? M.HORIZON_THICKNESS(1) : 10.0;
    int nref = trunc_int((1.0 / W.COMP_THICKNESS(3)) * d + 1.5, "curve-number reference depth");
    nref = std::clamp(nref, 1, W.NCOM2);
    double sum = 0.0;
    for (int i = 1; i <= nref; ++i) sum += (W.WILTING_POINT(i) + W.FIELD_CAPACITY(i)) * 0.5;
    W.CN_REFERENCE_THETA = sum * (1.0 / nref);

    // Step 12: water storages.
    for (int i = 1; i <= W.NCOM2; ++i) {
        W.SOIL_WATER_STORAGE(i) = W.COMP_THICKNESS(i) * W.SOIL_WATER_CONTENT_OLD(i);
        W.FIELD_CAPACITY_STORAGE(i) = W.COMP_THICKNESS(i) * W.FIELD_CAPACITY(i);
        W.WILTING_POINT_STORAGE(i) = W.COMP_THICKNESS(i) * W.WILTING_POINT(i);
    }

    // Step 13: root zone at the greatest maximum root depth, within the profile.
    float R = 0.0f;
    for (int i = 1; i <= ctx.CROP.NDC; ++i) {
        const float r = static_cast<float>(ctx.CROP.CROP_MAX_ROOT_DEPTH(i));
        if (r > R) R = r;
    }
    int root;
    if (!horizon_wise(ctx)) {
        root = trunc_int(static_cast<double>(R) * 1.0 / (W.COMP_THICKNESS(1) + W.COMP_THICKNESS(2)) + 1.0,
                         "ROOT_ZONE_COMPARTMENT");
    } else if (static_cast<double>(R) <= W.COMP_THICKNESS(1)) {
        root = 1;
    } else {
        float depth = static_cast<float>(W.COMP_THICKNESS(1));
        root = 1;
        while (root < W.NCOM2 && depth < R) {
            ++root;
            depth = static_cast<float>(static_cast<double>(depth) + W.COMP_THICKNESS(root));
        }
    }
    ctx.CROP.ROOT_ZONE_COMPARTMENT = std::min(root, W.NCOM2);
}

void init_report_storages(RunContext& ctx) {
    auto& W = ctx.HYDR;
    auto& A = ctx.ACCUM;
    for (int i = 1; i <= W.NCOM2; ++i) {
        A.WATER_STOR_PREV_DAY(i) = W.COMP_THICKNESS(i) * W.SOIL_WATER_CONTENT_OLD(i);
        A.WATER_STOR_PREV_MONTH(i) = A.WATER_STOR_PREV_DAY(i);
        A.WATER_STOR_PREV_YEAR(i) = A.WATER_STOR_PREV_MONTH(i);
    }
}

}  // namespace tarno
