// The window and web-view families over a window system held in data: what
// each command answers, for the caller's window and for a named one, and how
// arguments are refused.

#include "shell/families/webview_family.hpp"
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

// Named, at the origin, with a 24-pixel strip off the top of its work area, scale 1. The last
// field is the primary flag: clearing it makes primary_monitor answer null.
MonitorInfo left_monitor() { return {"DP-1", {{0, 0}, {1920, 1080}}, {{0, 24}, {1920, 1056}}, 1.0, true}; }
// Sits right of the left monitor, starting at x 1920. It has no name, which serialises as null,
// its work area equals its bounds, and it is not primary.
MonitorInfo right_monitor() { return {std::nullopt, {{1920, 0}, {2560, 1440}}, {{1920, 0}, {2560, 1440}}, 2.0, false}; }

// The caller's default window. Only focused is set here, so its other flags are WindowFlags
// defaults, which the getter table expects to read decorated, resizable, maximizable, minimizable,
// closable, visible and enabled.
WindowSnapshot main_window() {
    WindowSnapshot w;
    w.label = "main";
    w.title = "Orvane — Creator Dashboard";
    w.scale_factor = 1.0;
    w.inner_position = {10, 40};
    w.inner_size = {1280, 800};
    w.outer_position = {10, 10};
    w.outer_size = {1280, 830};
    w.flags.focused = true;
    w.theme = manifest::Theme::light;
    w.monitor = left_monitor();
    return w;
}

// Every flag the other way round from main, so that a getter that reads the
// wrong flag or the wrong window shows.
WindowSnapshot other_window() {
    WindowSnapshot w;
    w.label = "other";
    w.title = "Other";
    w.scale_factor = 2.0;
    w.inner_position = {-100, 7};
    w.inner_size = {600, 400};
    w.outer_position = {-104, -20};
    w.outer_size = {608, 431};
    // Set by position, so this line depends on the field order of WindowFlags; the for_other
    // column of the getter table shows what each position must feed.
    w.flags = WindowFlags{true, true, true, false, false, false, false, false, false, false, false, true};
    w.theme = manifest::Theme::dark;
    // No monitor, so current_monitor answers null for this window.
    w.monitor = std::nullopt;
    w.activity_name = "activity";
    w.scene_identifier = "scene-1";
    return w;
}

// Each test gets a fresh fake holding both windows, both monitors in order, and one web view per
// window, which it may change freely.
class WindowFamily : public testing::Test {
protected:
    WindowFamily() {
        windows.windows["main"] = main_window();
        windows.windows["other"] = other_window();
        windows.monitor_list = {left_monitor(), right_monitor()};
        windows.webview_list = {{"main", "main", {0, 30}, {1280, 770}}, {"other", "other", {0, 0}, {600, 400}}};
    }
    test_support::FakeWindowSystem windows;
    // Declared after windows, so built from it after it exists. Tests change windows later and
    // expect both families to see the change.
    std::unique_ptr<bridge::CommandFamily> family = make_window_family(windows);
    std::unique_ptr<bridge::CommandFamily> webview = make_webview_family(windows);
};

// The wire form of left_monitor: the work area is serialised as workArea, and the primary flag
// does not appear.
const Json left_json =
    Json::parse(R"({"name": "DP-1", "position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080},
  "workArea": {"position": {"x": 0, "y": 24}, "size": {"width": 1920, "height": 1056}}, "scaleFactor": 1.0})");
const Json right_json =
    Json::parse(R"({"name": null, "position": {"x": 1920, "y": 0}, "size": {"width": 2560, "height": 1440},
  "workArea": {"position": {"x": 1920, "y": 0}, "size": {"width": 2560, "height": 1440}}, "scaleFactor": 2.0})");

struct GetterCase {
    const char* command;
    Json for_main;
    Json for_other;
};

// Each getter is asked four ways: with no label from main, with label other, with no label from a
// caller in window other, and with an explicit null label.
TEST_F(WindowFamily, GettersAnswerForTheCallersWindowOrTheNamedOne) {
    const std::vector<GetterCase> cases = {
        {"scale_factor", 1.0, 2.0},
        {"inner_position", {{"x", 10}, {"y", 40}}, {{"x", -100}, {"y", 7}}},
        {"outer_position", {{"x", 10}, {"y", 10}}, {{"x", -104}, {"y", -20}}},
        {"inner_size", {{"width", 1280}, {"height", 800}}, {{"width", 600}, {"height", 400}}},
        {"outer_size", {{"width", 1280}, {"height", 830}}, {{"width", 608}, {"height", 431}}},
        {"is_fullscreen", false, true},
        {"is_minimized", false, true},
        {"is_maximized", false, true},
        {"is_focused", true, false},
        {"is_decorated", true, false},
        {"is_resizable", true, false},
        {"is_maximizable", true, false},
        {"is_minimizable", true, false},
        {"is_closable", true, false},
        {"is_visible", true, false},
        {"is_enabled", true, false},
        {"is_always_on_top", false, true},
        {"title", "Orvane — Creator Dashboard", "Other"},
        {"theme", "light", "dark"},
        {"current_monitor", left_json, nullptr},
        {"activity_name", nullptr, "activity"},
        {"scene_identifier", nullptr, "scene-1"},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(value_of(call(*family, c.command)), c.for_main);
        EXPECT_EQ(value_of(call(*family, c.command, {{"label", "other"}})), c.for_other);
        // A page in another window asks about its own window by default.
        EXPECT_EQ(value_of(call(*family, c.command, Json::object(), {"other", "other"})), c.for_other);
        // A null label counts as absent and falls back to the caller's window.
        EXPECT_EQ(value_of(call(*family, c.command, {{"label", nullptr}})), c.for_main);
    }
}

// Labels match by case, a label that is not a string is refused by its type, and a failed toggle
// records nothing.
TEST_F(WindowFamily, AnUnknownOrMistypedLabelIsRefused) {
    EXPECT_EQ(error_of(call(*family, "inner_size", {{"label", "Main"}})), "window `Main` not found");
    EXPECT_EQ(error_of(call(*family, "title", {{"label", 1}})),
              "invalid args `label` for command `title`: invalid type: integer `1`, expected a string");
    EXPECT_EQ(error_of(call(*family, "internal_toggle_maximize", {{"label", "gone"}})), "window `gone` not found");
    EXPECT_TRUE(windows.toggled.empty());
}

// primary_monitor answers null when no monitor is flagged primary, and an empty monitor list gives
// an empty array, not an error.
TEST_F(WindowFamily, MonitorsAndWindowsAreListed) {
    EXPECT_EQ(value_of(call(*family, "available_monitors")), Json::array({left_json, right_json}));
    EXPECT_EQ(value_of(call(*family, "primary_monitor")), left_json);
    EXPECT_EQ(value_of(call(*family, "get_all_windows")), Json::array({"main", "other"}));

    windows.monitor_list[0].primary = false;
    EXPECT_EQ(value_of(call(*family, "primary_monitor")), nullptr);
    windows.monitor_list.clear();
    EXPECT_EQ(value_of(call(*family, "available_monitors")), Json::array());
}

// A monitor holds a point when position <= coordinate < position + size. So 1919 is the left
// monitor's last column, 1920 is the right's first, y 1080 is just below the left monitor, and
// 4480 (1920 + 2560) is just past the right edge. -0.5 falls to -1, left of everything.
TEST_F(WindowFamily, MonitorFromPointFindsTheMonitorHoldingIt) {
    struct PointCase {
        Json x;
        Json y;
        Json expected;
    };
    const std::vector<PointCase> cases = {
        {0, 0, left_json},        {1919, 1079, left_json},
        {1920, 0, right_json},   // the right edge belongs to the next monitor
        {1919.9, 5, left_json},  // fractions fall to the pixel they are in
        {-0.5, 5, nullptr},      // left of everything
        {100, 1080, nullptr},    // below the left monitor, beside the taller right one
        {2000, 1439, right_json}, {4480, 0, nullptr},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.x.dump() + "," + c.y.dump());
        EXPECT_EQ(value_of(call(*family, "monitor_from_point", {{"x", c.x}, {"y", c.y}})), c.expected);
    }
}

// Missing, mistyped and out-of-range coordinates are each refused naming the argument; 1e12 is
// beyond 32 bits and is echoed in decimal form.
TEST_F(WindowFamily, MonitorFromPointRefusesBadCoordinates) {
    EXPECT_EQ(error_of(call(*family, "monitor_from_point", {{"y", 1}})),
              "invalid args `x` for command `monitor_from_point`: command monitor_from_point missing required key x");
    EXPECT_EQ(error_of(call(*family, "monitor_from_point", {{"x", 1}, {"y", "2"}})),
              "invalid args `y` for command `monitor_from_point`: invalid type: string \"2\", expected a number");
    EXPECT_EQ(error_of(call(*family, "monitor_from_point", {{"x", 1e12}, {"y", 0}})),
              "invalid args `x` for command `monitor_from_point`: invalid value: `1000000000000.0`, expected a 32-bit "
              "pixel coordinate");
}

TEST_F(WindowFamily, CursorPositionIsThePointersOrAnError) {
    // The fake reports the cursor while one is set; clearing it stands for a system that cannot
    // tell where the pointer is.
    windows.cursor = PhysicalPosition{-5, 700};
    EXPECT_EQ(value_of(call(*family, "cursor_position")), (Json{{"x", -5}, {"y", 700}}));
    windows.cursor.reset();
    EXPECT_EQ(error_of(call(*family, "cursor_position")), "the cursor's position is not known");
}

// The command answers null in every case, but records a toggle only when the window is both
// maximizable and resizable.
TEST_F(WindowFamily, ToggleMaximizeActsOnlyOnAWindowThatCanBeMaximisedAndResized) {
    struct ToggleCase {
        bool maximizable;
        bool resizable;
        bool toggles;
    };
    for (const ToggleCase& c : std::vector<ToggleCase>{
             {true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.maximizable) + std::to_string(c.resizable));
        // Cleared each round, so only this case's toggle is seen.
        windows.toggled.clear();
        windows.windows["main"].flags.maximizable = c.maximizable;
        windows.windows["main"].flags.resizable = c.resizable;
        EXPECT_EQ(value_of(call(*family, "internal_toggle_maximize")), nullptr);
        EXPECT_EQ(windows.toggled, c.toggles ? std::vector<std::string>{"main"} : std::vector<std::string>{});
    }
    // A named window: the toggle goes to it, by its own flags.
    windows.toggled.clear();
    windows.windows["other"].flags.maximizable = true;
    windows.windows["other"].flags.resizable = true;
    EXPECT_EQ(value_of(call(*family, "internal_toggle_maximize", {{"label", "other"}})), nullptr);
    EXPECT_EQ(windows.toggled, std::vector<std::string>{"other"});
}

// Web view commands follow the window getters: the caller's web view by default, label for another
// one, and the same wording for unknown or mistyped labels. The list gives each web view's label
// and window label only.
TEST_F(WindowFamily, WebViewsAreListedAndPlaced) {
    EXPECT_EQ(value_of(call(*webview, "get_all_webviews")),
              Json::parse(R"([{"label": "main", "windowLabel": "main"}, {"label": "other", "windowLabel": "other"}])"));
    EXPECT_EQ(value_of(call(*webview, "webview_position")), (Json{{"x", 0}, {"y", 30}}));
    EXPECT_EQ(value_of(call(*webview, "webview_size")), (Json{{"width", 1280}, {"height", 770}}));
    EXPECT_EQ(value_of(call(*webview, "webview_size", {{"label", "other"}})), (Json{{"width", 600}, {"height", 400}}));
    EXPECT_EQ(value_of(call(*webview, "webview_position", Json::object(), {"other", "other"})),
              (Json{{"x", 0}, {"y", 0}}));
    EXPECT_EQ(error_of(call(*webview, "webview_size", {{"label", "nope"}})), "webview `nope` not found");
    EXPECT_EQ(error_of(call(*webview, "webview_position", {{"label", false}})),
              "invalid args `label` for command `webview_position`: invalid type: boolean `false`, expected a string");
}

// The toggle is refused with a fixed message.
TEST_F(WindowFamily, DeveloperToolsAreNotAvailable) {
    EXPECT_EQ(error_of(call(*webview, "internal_toggle_devtools")),
              "developer tools are not available in this program");
}

// Each family carries exactly one page script; the checks only look for a command name each script
// must mention.
TEST_F(WindowFamily, TheFamiliesKeepTheirPageScripts) {
    EXPECT_EQ(family->name(), "window");
    EXPECT_EQ(webview->name(), "webview");
    ASSERT_EQ(family->page_scripts().size(), 1u);
    EXPECT_NE(family->page_scripts()[0].find("internal_toggle_maximize"), std::string_view::npos);
    ASSERT_EQ(webview->page_scripts().size(), 1u);
    EXPECT_NE(webview->page_scripts()[0].find("plugin:webview|print"), std::string_view::npos);
}

}  // namespace
}  // namespace shell
