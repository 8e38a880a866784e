// A run context with the input channels opened on fixture files or on texts
// written to a private directory, and the echo file there too.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "input/frame.h"
#include "input/scenario.h"
#include "io/stop.h"
#include "scratch.h"
#include "state/context.h"

namespace tarno::testing {

inline std::string input_data(const std::string& name) {
    return std::string(TARNO_TEST_DATA) + "/input/" + name;
}

inline std::string slurp(const std::filesystem::path& p) { return read_file(p); }

// A substance reader that reads nothing.
inline void no_substance(RunContext&) {}

class Reader {
public:
    Reader() : ctx_(make_context()) {
        ctx_->files.open_replace(input::kEchoUnit, (dir_ / "ECHO.TRN").string());
    }
    ~Reader() {
        ctx_.reset();
    }

    RunContext& ctx() { return *ctx_; }

    void open(int unit, const std::string& path) { ctx_->files.open_read(unit, path); }
    void open_text(int unit, const std::string& text) {
        const auto p = dir_ / ("unit" + std::to_string(unit) + ".txt");
        std::ofstream(p, std::ios::binary) << text;
        ctx_->files.open_read(unit, p.string());
    }
    void scenario(const std::string& fixture) { open(input::kScenarioUnit, input_data(fixture)); }
    void scenario_text(const std::string& text) { open_text(input::kScenarioUnit, text); }
    void catalogue(const std::string& fixture = "HAUDE.DAT") {
        open(input::kCatalogueUnit, input_data(fixture));
    }
    void catalogue_text(const std::string& text) { open_text(input::kCatalogueUnit, text); }

    // Reads the whole input with `substance` standing in for the substance
    // reader; returns INPUT_ERROR.
    int read_all(void (*substance)(RunContext&) = no_substance) {
        read_input(*ctx_, substance);
        return ctx_->MISC.INPUT_ERROR;
    }

    // Runs `fn`; returns the status with which the frame ended the read (0
    // when it ran through).
    int status(const std::function<void(RunContext&)>& fn) {
        try {
            fn(*ctx_);
        } catch (const input::InputStatusEnd& e) {
            return e.status;
        }
        return 0;
    }

    // Runs `fn`, which must stop the run; returns the exit status of the stop
    // (-1 when it did not stop) and keeps its message.
    int stop_status(const std::function<void(RunContext&)>& fn) {
        try {
            fn(*ctx_);
        } catch (const Stop& s) {
            stop_message = s.message();
            return s.status();
        } catch (const input::InputStatusEnd& e) {
            return -100 - e.status;
        }
        return -1;
    }

    std::string echo() {
        if (ctx_->files.is_open(input::kEchoUnit)) ctx_->files.close(input::kEchoUnit);
        return slurp(dir_ / "ECHO.TRN");
    }

    std::string stop_message;

private:
    std::unique_ptr<RunContext> ctx_;
    TempDir dir_{"tarno-input"};
};

// The text of a fixture with `from` replaced by `to` (first occurrence).
inline std::string edited(const std::string& fixture, const std::string& from, const std::string& to) {
    std::string s = slurp(input_data(fixture));
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The text of a fixture cut right after the first occurrence of `mark`.
inline std::string cut_after(const std::string& fixture, const std::string& mark) {
    std::string s = slurp(input_data(fixture));
    const auto at = s.find(mark);
    EXPECT_NE(at, std::string::npos) << mark;
    return s.substr(0, at == std::string::npos ? s.size() : at + mark.size());
}

}  // namespace tarno::testing
