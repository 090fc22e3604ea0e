#include "shell/cocoa/cocoa_signals.hpp"

#include <dispatch/dispatch.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <memory>

namespace shell::cocoa {

namespace {

constexpr std::array<int, 2> k_termination_signals{SIGTERM, SIGINT};

// One run loop per process, so one set of sources; kept for the process.
std::array<dispatch_source_t, 2>& termination_sources() {
    static std::array<dispatch_source_t, 2> sources{};
    return sources;
}

}  // namespace

void quit_on_termination_signals(std::function<void()> quit) {
    auto& sources = termination_sources();
    if (sources[0] != nullptr) return;
    auto shared_quit = std::make_shared<std::function<void()>>(std::move(quit));
    for (std::size_t i = 0; i < k_termination_signals.size(); ++i) {
        const int signal_number = k_termination_signals[i];
        // A dispatch source sees a signal only when its default action, which
        // ends the process, does not run first.
        std::signal(signal_number, SIG_IGN);
        dispatch_source_t source = dispatch_source_create(
            DISPATCH_SOURCE_TYPE_SIGNAL, static_cast<uintptr_t>(signal_number), 0, dispatch_get_main_queue());
        dispatch_source_set_event_handler(source, ^{
            // Taken once: the default actions come back before quitting starts.
            for (std::size_t j = 0; j < k_termination_signals.size(); ++j) {
                dispatch_source_cancel(termination_sources()[j]);
                std::signal(k_termination_signals[j], SIG_DFL);
            }
            (*shared_quit)();
        });
        dispatch_resume(source);
        sources[i] = source;
    }
}

}  // namespace shell::cocoa
