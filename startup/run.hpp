#pragma once

#include "content/content_table.hpp"
#include "manifest/app_manifest.hpp"

#include <functional>
#include <string_view>

namespace orvane_desktop_lib {

// Starts the application. Never returns: the process ends with the run
// loop's status once the window is closed, or with status 101 and a line on
// standard error when the start fails.
void run();

// What the start-up routine builds from. `run` uses the compiled-in values;
// tests give faulty ones to drive the real start-up failures.
struct StartupInputs {
    std::string_view version_text;
    const content::StaticContentDescription* content = nullptr;
    // Applied to the manifest once it is built.
    std::function<void(manifest::AppManifest&)> adjust_manifest;
};

void run_with(const StartupInputs& inputs);

}  // namespace orvane_desktop_lib
