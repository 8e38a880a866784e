// The echo file of a test: channel 15 on a file of its own, read back whole.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch.h"
#include "state/context.h"

namespace tarno::testing {

class EchoFile {
public:
    EchoFile(RunContext& ctx, const std::string& name)
        : ctx_(ctx), dir_("tarno-" + name), path_(dir_ / "ECHO.TRN") {
        ctx_.files.open_replace(15, path_.string());
    }

    // Closes the channel and returns what was written to it.
    std::string text() {
        if (ctx_.files.is_open(15)) ctx_.files.close(15);
        return read_file(path_);
    }

private:
    RunContext& ctx_;
    TempDir dir_;
    std::filesystem::path path_;
};

}  // namespace tarno::testing
