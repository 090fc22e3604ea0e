// The order of the scripts every page gets, and what the conditional ones
// depend on.

#include "shell/page_scripts.hpp"
#include "bridge_scripts.hpp"
#include "shell_scripts.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// An empty optional, passed so that no app scripts join the composed page.
const std::optional<std::vector<std::string_view>> k_no_app_scripts;

// Every call uses the key k3y" with its quote, the view label "view", and by default two families
// whose text is checked verbatim.
PageScripts compose(const manifest::WindowConfig& window, const manifest::SecuritySettings& security,
                    std::vector<std::string_view> families = {"/*family a*/", "/*family b*/"}) {
    return compose_page_scripts(PageScriptInputs{window, security, "k3y\"", "view", families, k_no_app_scripts});
}

TEST(PageScripts, ComeInTheirFixedOrder) {
    const PageScripts scripts = compose(manifest::main_window_config(), {});
    ASSERT_EQ(scripts.page.size(), 6u);
    EXPECT_EQ(scripts.page[0], scripts::shell_globals);
    // The key and labels go in as escaped string literals to a wrapped call, so the key's quote
    // must appear as \" in the script.
    EXPECT_EQ(scripts.page[1], "(" + std::string(bridge::scripts::bridge_transport) + ")(\"k3y\\\"\");");
    EXPECT_EQ(scripts.page[2], "(" + std::string(bridge::scripts::bridge_labels) + ")(\"main\", \"view\");");
    EXPECT_EQ(scripts.page[3], bridge::scripts::bridge_core);
    EXPECT_EQ(scripts.page[4], "/*family a*/");
    EXPECT_EQ(scripts.page[5], "/*family b*/");
    EXPECT_EQ(scripts.isolated, bridge::scripts::bridge_isolated);
}

// With both options, freeze_prototype lands just before bridge_core and zoom_keys after the
// families, giving seven entries for one family.
TEST(PageScripts, FrozenPrototypeAndZoomKeysOnlyWhenAskedFor) {
    manifest::WindowConfig window = manifest::main_window_config();
    window.zoom_hotkeys_enabled = true;
    manifest::SecuritySettings security;
    security.freeze_object_prototype = true;
    const PageScripts scripts = compose(window, security, {"/*family*/"});
    ASSERT_EQ(scripts.page.size(), 7u);
    EXPECT_EQ(scripts.page[3], scripts::freeze_prototype);
    EXPECT_EQ(scripts.page[4], bridge::scripts::bridge_core);
    EXPECT_EQ(scripts.page[5], "/*family*/");
    EXPECT_EQ(scripts.page[6], scripts::zoom_keys);
}

}  // namespace
}  // namespace shell
