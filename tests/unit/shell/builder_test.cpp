// The builder's start-up order over a platform held in data: the platform is
// made once, the default menu bar is installed once before the run loop, the
// manifest's window is created once launching has finished, and the process
// ends with the loop's status. A family that cannot initialise, or a menu
// bar that cannot be drawn, stops the start before the run loop.

#include "bridge/access/resolve_capability_set.hpp"
#include "manifest/app_manifest.hpp"
#include "shell/builder.hpp"
#include "tests/unit/support/fake_window_system.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace shell {
namespace {

using Steps = std::vector<std::string>;

std::string joined(const Steps& steps) {
    std::string text;
    for (const std::string& step : steps) text.append(text.empty() ? "" : "; ").append(step);
    return text;
}

// A running platform stays reachable from a global, as a real run loop's
// does from the toolkit's own state.
Platform* g_running = nullptr;

class RecordingPlatform final : public test_support::FakeWindowSystemOf<Platform> {
public:
    RecordingPlatform(std::shared_ptr<Steps> steps, base::Result<void> menu_bar_result)
        : m_steps(std::move(steps)), m_menu_bar_result(std::move(menu_bar_result)) {}

    base::Result<int> run(std::function<base::Result<void>()> launched) override {
        m_steps->push_back("run");
        g_running = this;
        m_launched = std::move(launched);
        ORVANE_TRY(m_launched());
        // The builder ends the process with this status: the steps go to the death test.
        std::fprintf(stderr, "steps: %s\n", joined(*m_steps).c_str());
        return 3;
    }
    base::Result<void> create_window(WindowPlan plan) override {
        m_steps->push_back("create_window " + plan.config.label + " " + plan.webview.first_url);
        return {};
    }
    void post_to_main(std::function<void()> task) override { task(); }
    base::Result<void> set_menu_bar(std::string_view window_label, menu::MenuBar bar) override {
        m_steps->push_back("set_menu_bar '" + std::string(window_label) + "' " + std::to_string(bar.menus.size()));
        return m_menu_bar_result;
    }
    base::Result<void> popup_menu(std::string_view, menu::Submenu, std::optional<MenuPoint>) override { return {}; }
    bool set_system_menu(SystemMenu, menu::Submenu) override { return false; }

private:
    std::shared_ptr<Steps> m_steps;
    base::Result<void> m_menu_bar_result;
    std::function<base::Result<void>()> m_launched;
};

class FailingFamily final : public bridge::CommandFamily {
public:
    std::string_view name() const override { return "licence"; }
    base::Result<void> initialize(const bridge::Json&) override { return base::Error{"no licence key"}; }
    bool handles(std::string_view) const override { return true; }
    void invoke(const bridge::Invocation&, bridge::Reply reply) override { reply.resolve(bridge::Json()); }
};

class BuilderTest : public testing::Test {
protected:
    static AppContext app_context() {
        static const content::StaticContentDescription no_content{};
        return AppContext{manifest::build_app_manifest().value(),
                          std::make_unique<const content::ContentTable>(no_content),
                          manifest::build_package_identity("1.0.0").value(),
                          bridge::resolve_capability_set().value(),
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
    }

    // Runs a builder; the steps the platform saw are in `steps`.
    base::Result<void> run(Builder builder, base::Result<void> menu_bar_result = {}) {
        return std::move(builder).run_to_exit(app_context(), [this, menu_bar_result](PlatformOptions options) {
            steps->push_back("make_platform " + options.application_id);
            return std::make_unique<RecordingPlatform>(steps, menu_bar_result);
        });
    }

    std::shared_ptr<Steps> steps = std::make_shared<Steps>();
};

TEST_F(BuilderTest, StartsInOrderAndEndsTheProcessWithTheLoopsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the builder starts its worker threads
    EXPECT_EXIT((void)run(Builder::with_builtin_families()), testing::ExitedWithCode(3),
                "steps: make_platform com\\.qelt\\.orvane\\.desktop; set_menu_bar '' [1-9][0-9]*; run; "
                "create_window main app://localhost\n");
}

TEST_F(BuilderTest, AFamilyThatCannotInitialiseStopsTheStartBeforeTheMenuAndTheRunLoop) {
    Builder builder = Builder::with_builtin_families();
    builder.add_family(std::make_unique<FailingFamily>());
    const auto started = run(std::move(builder));
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "error while running the application: no licence key");
    EXPECT_EQ(*steps, (Steps{"make_platform com.qelt.orvane.desktop"}));
}

TEST_F(BuilderTest, AMenuBarThatCannotBeDrawnStopsTheStartBeforeTheRunLoop) {
    const auto started = run(Builder::with_builtin_families(), base::Error{"no menu bar here"});
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), "error while running the application: no menu bar here");
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_TRUE((*steps)[1].starts_with("set_menu_bar '' ")) << (*steps)[1];
}

}  // namespace
}  // namespace shell
