// A run context in a scratch working directory with the channels the
// substance reader uses: the substance file on 11, the echo file on 15 and
// the time-series file on 41. Product files are created in the scratch
// directory, which is removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "input/frame.h"
#include "io/stop.h"
#include "scratch.h"
#include "state/context.h"

namespace tarno::testing {

class SubstanceTest : public ::testing::Test {
protected:
    std::filesystem::path old_dir;
    TempDir scratch{"tarno-substance"};
    std::filesystem::path dir = scratch.path();
    std::ostringstream console;
    std::unique_ptr<RunContext> ctx;

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        ctx = make_context(console);
        ctx->MISC.START_MONTH = 1;
        ctx->MISC.INPUT_VERSION = "TARNO400";
        ctx->CHAR.SCENARIO_KIND = "GRWT";
        ctx->files.open_replace(15, "ECHO.TRN");
        ctx->files.open_replace(41, "PLOT.TRN");
        ctx->UNITS.PLOT_UNIT = 41;
    }

    void TearDown() override {
        ctx.reset();
        std::filesystem::current_path(old_dir);
    }

    // Writes `text` as the substance file and opens it on channel 11.
    void substance(const std::string& text) {
        if (ctx->files.is_open(11)) ctx->files.close(11);
        std::ofstream(dir / "substance.txt", std::ios::binary) << text;
        ctx->files.open_read(11, "substance.txt");
    }
    // Opens a fixture of tests/data/input/substance as the substance file.
    void fixture(const std::string& name) {
        ctx->files.open_read(11, std::string(TARNO_TEST_DATA) + "/input/substance/" + name);
    }

    // Runs `f`; returns the status with which the frame ended the reading
    // (0 when it returned normally).
    int status_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const input::InputStatusEnd& e) {
            return e.status;
        }
        return 0;
    }

    // Runs `f`, which must stop the run; returns the stop's exit status.
    int stop_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const Stop& s) {
            return s.status();
        } catch (const input::InputStatusEnd& e) {
            ADD_FAILURE() << "reading ended with status " << e.status << " instead of a stop";
            return -1;
        }
        ADD_FAILURE() << "no stop";
        return -1;
    }

    // Contents of a file of the scratch directory (the channels are closed
    // first so that everything written is on disk).
    std::string file(const std::string& name) {
        ctx->files.close_all();
        return read_file(dir / name);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

}  // namespace tarno::testing
