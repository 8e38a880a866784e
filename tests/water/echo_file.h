// The echo file of a test: channel 15 on a file of its own, read back whole.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "driver/context.h"

namespace tarno::testing {

class EchoFile {
public:
    EchoFile(RunContext& ctx, const std::string& name) : ctx_(ctx) {
        path_ = std::filesystem::temp_directory_path() /
                ("tarno_" + name + "_" + std::to_string(::getpid()) + ".TRN");
        ctx_.files.open_replace(15, path_.string());
    }
    ~EchoFile() { std::filesystem::remove(path_); }

    // Closes the channel and returns what was written to it.
    std::string text() {
        if (ctx_.files.is_open(15)) ctx_.files.close(15);
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    RunContext& ctx_;
    std::filesystem::path path_;
};

}  // namespace tarno::testing
