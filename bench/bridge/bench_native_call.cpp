// The native side's share of one granted call, as the GTK backend handles a
// post from the bridge's script world: the post measured in the script
// engine with its head copied out, the call routed (header read, key and
// access checked, payload read, family invoked, answer written), and the
// answer made a script value. A bare script-message handler does only the
// last step; the rest is what the bridge adds on the native side.

#include "bridge/access/resolve_capability_set.hpp"
#include "bridge/routing/router.hpp"
#include "shell/app_origin.hpp"
#include "shell/gtk/posted_call.hpp"

#include <benchmark/benchmark.h>
#include <jsc/jsc.h>

#include <string>

namespace {

constexpr const char* k_key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// plugin:app|name, as the page's invoke and the bridge's script world post it.
constexpr const char* k_post = R"("app://localhost/index.html\n{\"key\":\")"
                               "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                               R"(\",\"id\":1,\"cmd\":\"plugin:app|name\",\"bytes\":false}\n{}")";

class InlineTasks final : public bridge::TaskRunner {
public:
    void run_in_background(std::function<void()> task) override { task(); }
};

// Answers with the application's name, as the app family does.
class NameFamily final : public bridge::CommandFamily {
public:
    std::string_view name() const override { return "app"; }
    bool handles(std::string_view command) const override { return command == "name"; }
    void invoke(const bridge::Invocation&, bridge::Reply reply) override { reply.resolve(bridge::Json("Orvane")); }
};

void native_call(benchmark::State& state) {
    auto capabilities = bridge::resolve_capability_set();
    if (!capabilities) {
        state.SkipWithError(capabilities.error().c_str());
        return;
    }
    InlineTasks tasks;
    bridge::Router router(std::move(*capabilities), k_key,
                          bridge::LocalOrigin{std::string(shell::k_app_scheme), std::string(shell::k_app_host)}, tasks,
                          [](std::function<void()> task) { task(); });
    router.add_family(std::make_unique<NameFamily>());
    JSCContext* context = jsc_context_new();
    const shell::gtk::Owned<JSCValue> post = shell::gtk::adopt(jsc_context_evaluate(context, k_post, -1));
    std::string answered;
    for (auto _ : state) {
        const auto posted = shell::gtk::posted_head(post.get());
        if (!posted || !bridge::accept_posted_call(posted->parts)) break;
        const std::size_t address_end = posted->head.find('\n');
        const bridge::BridgeCall call{posted->head.substr(0, address_end), posted->head.substr(address_end + 1),
                                      [&] { return shell::gtk::copy_payload(post.get(), posted->head); }};
        router.handle(
            call, [] { return std::string("main"); }, "main",
            [&](std::string text) {
                JSCValue* value = jsc_value_new_string(context, text.c_str());
                g_object_unref(value);
                answered = std::move(text);
            });
    }
    // The figure means nothing unless the call was granted and answered.
    if (answered != R"({"id":1,"ok":true,"value":"Orvane"})") state.SkipWithError(("answered " + answered).c_str());
    g_object_unref(context);
}

}  // namespace

BENCHMARK(native_call);
BENCHMARK_MAIN();
