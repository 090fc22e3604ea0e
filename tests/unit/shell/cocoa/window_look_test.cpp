/*
 * Tests how a manifest WindowConfig becomes the AppKit look, size and place of a window.
 * window_look turns settings into WindowLook flags. Each parameterized case changes settings on a
 * default WindowConfig and expects only the matching flags to change on a default WindowLook.
 * content_sizes gives the initial content size held within optional limits. frame_top_left turns
 * the configured top-left position into a point counted up from the bottom of the primary screen.
 */
#include "shell/cocoa/portable/window_look.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using manifest::WindowConfig;
using shell::cocoa::ContentSizes;
using shell::cocoa::ScreenPoint;
using shell::cocoa::WindowLevel;
using shell::cocoa::WindowLook;

TEST(WindowLook, TheMainWindowIsAStandardResizableWindow) {
    const WindowLook look = shell::cocoa::window_look(manifest::main_window_config());
    // Equality with a default-constructed WindowLook makes the defaults themselves the standard
    // window, and the checks after it pin those defaults down.
    EXPECT_EQ(look, WindowLook{});
    EXPECT_TRUE(look.titled && look.closable && look.miniaturizable && look.resizable);
    EXPECT_TRUE(look.zoom_button_enabled && look.full_screen_primary);
    EXPECT_FALSE(look.full_size_content_view || look.titlebar_transparent || look.title_hidden);
    EXPECT_EQ(look.level, WindowLevel::normal);
}

// change edits a default WindowConfig and expected_change edits a default WindowLook into the
// expected result. name is also the gtest parameter name.
struct LookCase {
    std::string name;
    std::function<void(WindowConfig&)> change;
    std::function<void(WindowLook&)> expected_change;
};

// Names the case in CTest's listing instead of dumping its bytes.
void PrintTo(const LookCase& c, std::ostream* out) { *out << c.name; }

class WindowLookFromDefinition : public testing::TestWithParam<LookCase> {};

TEST_P(WindowLookFromDefinition, ChangesOnlyWhatTheSettingMeans) {
    // Config and expectation both start from their defaults, so a case lists only what differs.
    WindowConfig config;
    GetParam().change(config);
    WindowLook expected;
    GetParam().expected_change(expected);
    EXPECT_EQ(shell::cocoa::window_look(config), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WindowLookFromDefinition,
    testing::Values(
        LookCase{"not_closable", [](WindowConfig& c) { c.closable = false; },
                 [](WindowLook& l) { l.closable = false; }},
        LookCase{"not_minimizable", [](WindowConfig& c) { c.minimizable = false; },
                 [](WindowLook& l) { l.miniaturizable = false; }},
        LookCase{"not_maximizable_keeps_resizing", [](WindowConfig& c) { c.maximizable = false; },
                 [](WindowLook& l) {
                     // Turning off maximizing takes away zoom and full screen but leaves the
                     // window resizable.
                     l.zoom_button_enabled = false;
                     l.full_screen_primary = false;
                 }},
        LookCase{"not_resizable_cannot_zoom", [](WindowConfig& c) { c.resizable = false; },
                 [](WindowLook& l) {
                     l.resizable = false;
                     l.zoom_button_enabled = false;
                     l.full_screen_primary = false;
                 }},
        LookCase{"starting_full_screen_needs_full_screen_even_when_fixed",
                 [](WindowConfig& c) {
                     // With fullscreen set, full_screen_primary stays on although resizing and
                     // zoom are off. Without it, a fixed window also loses full screen.
                     c.resizable = false;
                     c.fullscreen = true;
                 },
                 [](WindowLook& l) {
                     l.resizable = false;
                     l.zoom_button_enabled = false;
                 }},
        LookCase{"no_decorations_is_borderless_without_buttons", [](WindowConfig& c) { c.decorations = false; },
                 [](WindowLook& l) {
                     // Without decorations the title, close and minimize flags go, while the
                     // resize and zoom flags keep their defaults.
                     l.titled = false;
                     l.closable = false;
                     l.miniaturizable = false;
                 }},
        LookCase{"no_decorations_ignores_the_title_bar_style",
                 [](WindowConfig& c) {
                     // The overlay style changes nothing here: both title-bar flags stay at their
                     // defaults.
                     c.decorations = false;
                     c.title_bar_style = manifest::TitleBarStyle::overlay;
                 },
                 [](WindowLook& l) {
                     l.titled = false;
                     l.closable = false;
                     l.miniaturizable = false;
                 }},
        LookCase{"transparent_title_bar",
                 [](WindowConfig& c) { c.title_bar_style = manifest::TitleBarStyle::transparent; },
                 [](WindowLook& l) { l.titlebar_transparent = true; }},
        LookCase{"overlay_title_bar_puts_the_page_under_it",
                 [](WindowConfig& c) { c.title_bar_style = manifest::TitleBarStyle::overlay; },
                 [](WindowLook& l) {
                     // Overlay is the transparent title bar plus a full-size content view.
                     l.titlebar_transparent = true;
                     l.full_size_content_view = true;
                 }},
        LookCase{"hidden_title", [](WindowConfig& c) { c.hidden_title = true; },
                 [](WindowLook& l) { l.title_hidden = true; }},
        LookCase{"transparent_window", [](WindowConfig& c) { c.transparent = true; },
                 [](WindowLook& l) { l.opaque = false; }},
        LookCase{"no_shadow", [](WindowConfig& c) { c.shadow = false; }, [](WindowLook& l) { l.has_shadow = false; }},
        LookCase{"content_protected", [](WindowConfig& c) { c.content_protected = true; },
                 [](WindowLook& l) { l.content_shared = false; }},
        LookCase{"all_workspaces", [](WindowConfig& c) { c.visible_on_all_workspaces = true; },
                 [](WindowLook& l) { l.join_all_spaces = true; }},
        LookCase{"always_on_top", [](WindowConfig& c) { c.always_on_top = true; },
                 [](WindowLook& l) { l.level = WindowLevel::floating; }},
        LookCase{"always_on_bottom", [](WindowConfig& c) { c.always_on_bottom = true; },
                 [](WindowLook& l) { l.level = WindowLevel::below_normal; }},
        LookCase{"on_top_wins_over_bottom",
                 [](WindowConfig& c) {
                     // When both levels are asked for, floating is chosen.
                     c.always_on_top = true;
                     c.always_on_bottom = true;
                 },
                 [](WindowLook& l) { l.level = WindowLevel::floating; }}),
    [](const testing::TestParamInfo<LookCase>& param_info) { return param_info.param.name; });

TEST(ContentSizes, TheMainWindowHasItsSizeAndMinimumAndNoMaximum) {
    // Fields in order are width, height, minimum width, minimum height, maximum width and maximum
    // height. k_no_size_limit fills each absent maximum.
    EXPECT_EQ(shell::cocoa::content_sizes(manifest::main_window_config()),
              (ContentSizes{1280, 800, 900, 600, shell::cocoa::k_no_size_limit, shell::cocoa::k_no_size_limit}));
}

TEST(ContentSizes, TheInitialSizeIsHeldWithinTheLimits) {
    struct Case {
        // An empty optional means no limit on that side.
        double width, height;
        std::optional<double> min_width, min_height, max_width, max_height;
        double expected_width, expected_height;
    };
    for (const Case& c : {
             Case{800, 600, 900, 700, {}, {}, 900, 700},        // below the minimum
             Case{2000, 1500, {}, {}, 1600, 1000, 1600, 1000},  // above the maximum
             Case{1000, 500, 900, {}, {}, 400, 1000, 400},      // one limit on each axis
             Case{1000, 500, 900, 600, 700, 550, 900, 600},     // a minimum over the maximum wins
         }) {
        // Only the size fields are set, so every other field keeps its default.
        WindowConfig config;
        config.width = c.width;
        config.height = c.height;
        config.min_width = c.min_width;
        config.min_height = c.min_height;
        config.max_width = c.max_width;
        config.max_height = c.max_height;
        const ContentSizes sizes = shell::cocoa::content_sizes(config);
        EXPECT_EQ(sizes.width, c.expected_width) << c.width << "x" << c.height;
        EXPECT_EQ(sizes.height, c.expected_height) << c.width << "x" << c.height;
    }
}

TEST(FrameTopLeft, CountsFromTheBottomOfThePrimaryScreen) {
    WindowConfig config;
    config.x = 100;
    config.y = 50;
    // The y of 50 becomes 1117 - 50 = 1067, and x passes through unchanged.
    EXPECT_EQ(shell::cocoa::frame_top_left(config, 1117), (ScreenPoint{100, 1067}));
    // A window above or left of the primary screen keeps its side.
    config.x = -300;
    config.y = -200;
    // A negative y gives 900 - (-200) = 1100, above the primary screen's top, and x stays -300.
    EXPECT_EQ(shell::cocoa::frame_top_left(config, 900), (ScreenPoint{-300, 1100}));
}

TEST(FrameTopLeft, NoPlaceUnlessBothEdgesAreGiven) {
    WindowConfig only_x;
    only_x.x = 100;
    EXPECT_EQ(shell::cocoa::frame_top_left(only_x, 900), std::nullopt);
    WindowConfig only_y;
    only_y.y = 100;
    EXPECT_EQ(shell::cocoa::frame_top_left(only_y, 900), std::nullopt);
    // The main window's configuration yields no position.
    EXPECT_EQ(shell::cocoa::frame_top_left(manifest::main_window_config(), 900), std::nullopt);
}

}  // namespace
