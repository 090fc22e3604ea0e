// What each display server lets the window family answer: on Wayland the
// positions of windows and of the pointer are refused with their own texts,
// and every other command answers exactly as it does elsewhere.

#include "shell/display_server.hpp"
#include "shell/families/window_family.hpp"
#include "tests/unit/support/fake_window_system.hpp"
#include "tests/unit/support/family_call.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using bridge::Json;
using test_support::call;
using test_support::error_of;
using test_support::value_of;

constexpr const char* k_window_unknown = "the window's position is not available on Wayland";
constexpr const char* k_cursor_unknown = "the cursor's position is not available on Wayland";

TEST(DisplayServer, OnlyWaylandKeepsPositionsFromItsClients) {
    struct Case {
        DisplayServer server;
        const char* command;
        std::optional<std::string> refusal;
    };
    const std::vector<Case> cases = {
        {DisplayServer::wayland, "inner_position", k_window_unknown},
        {DisplayServer::wayland, "outer_position", k_window_unknown},
        {DisplayServer::wayland, "cursor_position", k_cursor_unknown},
        // Sizes, monitors and the place of the web view within its window are known everywhere.
        {DisplayServer::wayland, "inner_size", std::nullopt},
        {DisplayServer::wayland, "current_monitor", std::nullopt},
        {DisplayServer::wayland, "monitor_from_point", std::nullopt},
        {DisplayServer::wayland, "webview_position", std::nullopt},
        // Near misses of a refused name are not refused.
        {DisplayServer::wayland, "inner_position ", std::nullopt},
        {DisplayServer::wayland, "position", std::nullopt},
        {DisplayServer::wayland, "", std::nullopt},
        {DisplayServer::x11, "inner_position", std::nullopt},
        {DisplayServer::x11, "cursor_position", std::nullopt},
        {DisplayServer::quartz, "outer_position", std::nullopt},
        {DisplayServer::quartz, "cursor_position", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unavailable_window_command(c.server, c.command), c.refusal) << c.command;
    }
    EXPECT_FALSE(knows_screen_positions(DisplayServer::wayland));
    EXPECT_TRUE(knows_screen_positions(DisplayServer::x11));
    EXPECT_TRUE(knows_screen_positions(DisplayServer::quartz));
}

class WindowFamilyOnWayland : public testing::Test {
protected:
    WindowFamilyOnWayland() {
        WindowSnapshot w;
        w.label = "main";
        w.title = "Orvane — Creator Dashboard";
        w.inner_position = {10, 40};
        w.outer_position = {10, 10};
        w.inner_size = {1280, 800};
        w.outer_size = {1280, 830};
        w.flags.fullscreen = true;
        w.monitor = MonitorInfo{"DP-1", {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080}}, 1.0, true};
        x11.windows["main"] = w;
        x11.monitor_list = {*w.monitor};
        x11.cursor = PhysicalPosition{3, 4};
        wayland = x11;
        wayland.server = DisplayServer::wayland;
    }
    test_support::FakeWindowSystem x11;
    test_support::FakeWindowSystem wayland;
};

TEST_F(WindowFamilyOnWayland, PositionsAreRefusedWithTheirOwnTexts) {
    auto family = make_window_family(wayland);
    EXPECT_EQ(error_of(call(*family, "inner_position")), k_window_unknown);
    EXPECT_EQ(error_of(call(*family, "outer_position")), k_window_unknown);
    // Whatever window is named, the answer is not a position.
    EXPECT_EQ(error_of(call(*family, "outer_position", {{"label", "absent"}})), k_window_unknown);
    // Even where a pointer is known to the backend, its place is not presented as fact.
    EXPECT_EQ(error_of(call(*family, "cursor_position")), k_cursor_unknown);
}

TEST_F(WindowFamilyOnWayland, EveryOtherCommandAnswersAsOnX11) {
    const std::vector<std::pair<const char*, Json>> calls = {
        {"title", Json::object()},
        {"inner_size", Json::object()},
        {"outer_size", Json::object()},
        {"is_fullscreen", Json::object()},
        {"scale_factor", Json::object()},
        {"current_monitor", Json::object()},
        {"primary_monitor", Json::object()},
        {"available_monitors", Json::object()},
        {"monitor_from_point", {{"x", 5}, {"y", 5}}},
        {"get_all_windows", Json::object()},
        {"title", {{"label", "absent"}}},
    };
    auto on_x11 = make_window_family(x11);
    auto on_wayland = make_window_family(wayland);
    for (const auto& [command, args] : calls) {
        const bridge::CallOutcome expected = call(*on_x11, command, args);
        const bridge::CallOutcome got = call(*on_wayland, command, args);
        EXPECT_EQ(got.ok, expected.ok) << command;
        EXPECT_EQ(got.value, expected.value) << command;
    }
    EXPECT_EQ(value_of(call(*on_wayland, "is_fullscreen")), true);
}

}  // namespace
}  // namespace shell
