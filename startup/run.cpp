#include "startup/run.hpp"

#include "shell/families/shell_family.hpp"
#include "shell/backend.hpp"
#include "shell/builder.hpp"
#include "startup/context_builder.hpp"
#include "startup/embedded_content.hpp"

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace orvane_desktop_lib {

namespace {

constexpr const char* k_builder_thread_name = "generated context creation";
#if !defined(__APPLE__)
// Linux caps thread names at 15 bytes; diagnostics keep the full name.
constexpr const char* k_builder_thread_os_name = "generated conte";
#endif
// The context is built on a thread of its own with the stack a Linux main
// thread gets by default (8 MiB), whatever the platform's default for other
// threads (512 KiB on macOS): building the manifest and the capability set
// reads nested JSON, and that must not depend on which platform runs it.
constexpr std::size_t k_builder_stack_size = 8 * 1024 * 1024;
// The one exit status of every failed start, distinct from 0 (the window was
// closed) and from the statuses a signal or the C++ runtime would give, so a
// launcher or service manager can tell a start that failed.
constexpr int k_startup_failure = 101;

[[noreturn]] void fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::exit(k_startup_failure);
}

struct BuilderJob {
    const StartupInputs* inputs;
    std::optional<base::Result<shell::AppContext>> result;
};

void* build_on_thread(void* data) {
    auto* job = static_cast<BuilderJob*>(data);
#if defined(__APPLE__)
    // macOS names only the calling thread, and takes up to 63 bytes: the full name.
    pthread_setname_np(k_builder_thread_name);
#else
    pthread_setname_np(pthread_self(), k_builder_thread_os_name);
#endif
    try {
        job->result.emplace(build_context(*job->inputs));
        if (!job->result->ok()) {
            std::fprintf(stderr, "thread '%s' failed: %s\n", k_builder_thread_name, job->result->error().c_str());
        }
    } catch (const std::exception& e) {
        // The thread ends without a result; the main thread reports that.
        std::fprintf(stderr, "thread '%s' failed: %s\n", k_builder_thread_name, e.what());
    }
    return nullptr;
}

shell::AppContext build_context_on_its_thread(const StartupInputs& inputs) {
    BuilderJob job{&inputs, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, k_builder_stack_size);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, build_on_thread, &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created) + " (os error " +
             std::to_string(created) + ")");
    }
    pthread_join(thread, nullptr);

    if (!job.result) fail(std::string("the thread '") + k_builder_thread_name + "' ended without leaving a result");
    if (!job.result->ok()) fail("failed to create the generated application context");
    return std::move(*job.result).value();
}

}  // namespace

void run_with(const StartupInputs& inputs) {
    // An unhandled failure on the main thread is a start-up failure too.
    std::set_terminate([] {
        std::fprintf(stderr, "the main thread stopped on an unhandled failure\n");
        std::_Exit(k_startup_failure);
    });

    auto builder = shell::Builder::with_builtin_families();
    // Pages' one reachable service of our own: opening addresses outside the window.
    builder.add_family(std::make_unique<shell::ShellFamily>(open_external::Opener::for_this_platform()));
    shell::AppContext context = build_context_on_its_thread(inputs);
    if (auto ran = std::move(builder).run_to_exit(std::move(context), shell::create_platform); !ran) fail(ran.error());
}

void run() { run_with(StartupInputs{"1.0.0", &embedded_content(), {}}); }

}  // namespace orvane_desktop_lib
