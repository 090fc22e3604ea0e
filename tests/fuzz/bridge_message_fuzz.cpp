// The page bridge's native end as a page drives it: one posted call, measured
// and then routed with the app's real capability set, against recording
// families under the names of the app's own. The input is
//   <window label> "\n" <page address> "\n" <header> "\n" <payload>
// A call whose header cannot be read, or carries the wrong key, is never
// answered; every other call is answered exactly once, for its own id. A
// family is reached only from the app's own pages in window `main` (channel
// data excepted, fetched by its random id), and only then is the payload
// read, once. A refusal is a text.

#include "bridge/access/access_check.hpp"
#include "bridge/access/resolve_capability_set.hpp"
#include "fuzz_check.hpp"
#include "bridge/routing/bridge_message.hpp"
#include "bridge/routing/router.hpp"
#include "tests/unit/support/task_runners.hpp"

#include <array>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using bridge::Json;

constexpr std::string_view k_key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

using test_support::InlineTasks;

// Handles every command. A payload object with "later": true is answered
// after invoke returns (through the main-thread queue), one with
// "throw": true throws before answering.
class RecordingFamily final : public bridge::CommandFamily {
public:
    explicit RecordingFamily(std::string_view name, std::optional<bridge::Reply>& kept) : m_name(name), m_kept(kept) {}
    std::string_view name() const override { return m_name; }
    bool handles(std::string_view) const override { return true; }
    void invoke(const bridge::Invocation& call, bridge::Reply reply) override {
        ++reached;
        last_caller = call.caller;
        const Json* args = call.payload.json();
        const bool is_object = args != nullptr && args->is_object();
        if (is_object && args->value("throw", false) == true) throw std::runtime_error("the family gave up");
        if (is_object && args->value("later", false) == true) {
            m_kept.emplace(std::move(reply));
            return;
        }
        reply.resolve(Json(m_name));
    }

    static inline int reached = 0;
    static inline bridge::Caller last_caller;

private:
    std::string_view m_name;
    std::optional<bridge::Reply>& m_kept;
};

constexpr std::array<std::string_view, 10> k_family_names = {
    "app", "event", "window", "webview", "path", "resources", "image", "menu", "shell", "__BRIDGE_CHANNEL__"};

std::string_view next_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    return line;
}

std::size_t depth_of(const Json& value) {
    std::size_t deepest = 0;
    if (value.is_structured()) {
        for (const Json& member : value) deepest = std::max(deepest, depth_of(member));
        return deepest + 1;
    }
    return 0;
}

// The call id when the header is one the bridge must answer: a JSON object
// with our key, an unsigned id, a command and, if any, a boolean payload kind.
std::optional<std::uint64_t> answerable_id(std::string_view header) {
    const Json value = Json::parse(header, nullptr, false);
    if (value.is_discarded() || !value.is_object() || depth_of(value) > bridge::k_max_message_depth) {
        return std::nullopt;
    }
    const auto key = value.find("key");
    const auto id = value.find("id");
    const auto command = value.find("cmd");
    const auto bytes = value.find("bytes");
    if (key == value.end() || !key->is_string() || *key != k_key) return std::nullopt;
    if (id == value.end() || !id->is_number_unsigned()) return std::nullopt;
    if (command == value.end() || !command->is_string()) return std::nullopt;
    if (bytes != value.end() && !bytes->is_boolean()) return std::nullopt;
    return id->get<std::uint64_t>();
}

// The command the header names, or nothing.
std::string header_command(std::string_view header) {
    const Json value = Json::parse(header, nullptr, false);
    if (!value.is_object() || !value.contains("cmd") || !value["cmd"].is_string()) return {};
    return value["cmd"].get<std::string>();
}

// Printable ASCII on the app scheme and host, with nothing else in the authority.
bool plainly_an_app_page(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    }
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 16)));
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    constexpr std::string_view origin = "app://localhost";
    return lower.starts_with(origin) && (lower.size() == origin.size() ||
                                         std::string_view("/?#").find(lower[origin.size()]) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::as_text(data, size);
    const std::string window(next_line(input));
    const std::string page_url(next_line(input));
    const std::string header(next_line(input));
    const std::string payload(input);

    const std::array<bridge::PostedPart, 3> parts = {
        bridge::PostedPart{true, page_url.size()}, {true, header.size()}, {true, payload.size()}};
    if (!bridge::accept_posted_call(parts)) {
        FUZZ_REQUIRE(header.size() > bridge::k_max_header_length);
        return 0;
    }

    // One router for the whole run, as the app has one for its life: its
    // limits on lines about dropped messages then hold across calls.
    struct Harness {
        InlineTasks tasks;
        std::deque<std::function<void()>> main_thread;
        std::optional<bridge::Reply> kept;
        bridge::Router router{bridge::resolve_capability_set().value(), std::string(k_key),
                              bridge::LocalOrigin{"app", "localhost"}, tasks,
                              [this](std::function<void()> task) { main_thread.push_back(std::move(task)); }};
        Harness() {
            for (std::string_view name : k_family_names) {
                router.add_family(std::make_unique<RecordingFamily>(name, kept));
            }
        }
    };
    static Harness harness;
    auto& main_thread = harness.main_thread;
    auto& kept = harness.kept;
    RecordingFamily::reached = 0;

    int payload_reads = 0;
    std::vector<std::string> answers;
    const bridge::BridgeCall call{page_url, header, [&] {
                                      ++payload_reads;
                                      return payload;
                                  }};
    harness.router.handle(
        call, [&window] { return window; }, window,
        [&answers](std::string text) { answers.push_back(std::move(text)); });
    if (kept) {
        FUZZ_REQUIRE(answers.empty());
        kept->resolve(Json("later"));
        kept.reset();
    }
    while (!main_thread.empty()) {
        auto task = std::move(main_thread.front());
        main_thread.pop_front();
        task();
    }

    const std::optional<std::uint64_t> id = answerable_id(header);
    FUZZ_REQUIRE(answers.size() == (id ? 1u : 0u));
    // The payload is read only for a call that passed the access check, and a
    // call that reaches its family has had its payload read. Channel data is
    // fetched by its random id from any page, with no grant; every other
    // command is the app's own pages' alone, in window `main`.
    FUZZ_REQUIRE(payload_reads <= 1 && RecordingFamily::reached <= payload_reads);
    const bool channel_fetch = header_command(header) == bridge::channel_fetch_command;
    if (payload_reads > 0 && !channel_fetch) FUZZ_REQUIRE(window == "main" && plainly_an_app_page(page_url));
    if (RecordingFamily::reached > 0) {
        FUZZ_REQUIRE(RecordingFamily::last_caller.page_url == page_url);
        FUZZ_REQUIRE(RecordingFamily::last_caller.window_label == window);
        FUZZ_REQUIRE(channel_fetch || !RecordingFamily::last_caller.grants.empty());
    }
    if (!id) return 0;

    const Json answer = Json::parse(answers.front(), nullptr, false);
    FUZZ_REQUIRE(answer.is_object() && answer.size() == 3);
    FUZZ_REQUIRE(answer.at("id") == *id && answer.at("ok").is_boolean() && answer.contains("value"));
    if (answer.at("ok") == false) {
        FUZZ_REQUIRE(answer.at("value").is_string() && !answer.at("value").get<std::string>().empty());
    } else {
        FUZZ_REQUIRE(RecordingFamily::reached == 1);
    }
    return 0;
}
