// Runs the real start-up routine with one faulty input, chosen by the first
// argument, so that each start-up failure can be watched from outside.

#include "startup/embedded_content.hpp"
#include "startup/run.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Address space in use now, from /proc/self/status (VmSize, in KiB).
rlim_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmSize:")) {
            std::istringstream fields(line.substr(7));
            rlim_t kib = 0;
            fields >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    orvane_desktop_lib::StartupInputs inputs{"1.0.0", &orvane_desktop_lib::embedded_content(), {}};

    if (mode == "bad-version") {
        inputs.version_text = "1.0";
    } else if (mode == "missing-parent") {
        inputs.adjust_manifest = [](manifest::AppManifest& m) { m.windows.front().parent = "nowhere"; };
    } else if (mode == "no-thread-stack") {
        // Leave too little address space for an 8 MiB stack.
        const rlim_t limit = address_space_in_use() + 2 * 1024 * 1024;
        rlimit cap{limit, limit};
        if (setrlimit(RLIMIT_AS, &cap) != 0) {
            std::perror("setrlimit");
            return 2;
        }
    } else {
        std::fprintf(stderr, "usage: startup_probe bad-version|missing-parent|no-thread-stack\n");
        return 2;
    }
    orvane_desktop_lib::run_with(inputs);
    return 0;
}
