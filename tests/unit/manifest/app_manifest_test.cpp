/*
 * Checks the values that the manifest code produces: the main window definition, both built
 * directly and parsed from JSON text; the manifest that carries it, with its identity, security,
 * page and packaging settings; the package identity derived from a version string; and the
 * bundle-identifier check. Most tests go through built_manifest, which records a build failure and
 * returns a default manifest so the remaining expectations still run and report.
 */
#include "manifest/app_manifest.hpp"
#include "tests/unit/manifest/test_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace manifest {

namespace {

// If the build fails, the EXPECT records the error text and the default AppManifest makes the
// later checks fail instead of dereferencing a missing value.
AppManifest built_manifest() {
    auto manifest = build_app_manifest();
    EXPECT_TRUE(manifest.ok()) << manifest.error();
    return manifest.ok() ? std::move(*manifest) : AppManifest{};
}

std::size_t code_points(std::string_view utf8) {
    // Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx), which is one
    // per code point: the em dash E2 80 94 counts once.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(MainWindow, TitleIsExactlyTheProductTitleWithAnEmDash) {
    const std::string title = main_window_config().title;
    // E2 80 94 is the UTF-8 encoding of U+2014, the em dash.
    const std::vector<unsigned char> expected = {'O', 'r', 'v', 'a', 'n', 'e', ' ', 0xE2, 0x80, 0x94,
                                                 ' ', 'C', 'r', 'e', 'a', 't', 'o', 'r',  ' ',  'D',
                                                 'a', 's', 'h', 'b', 'o', 'a', 'r', 'd'};
    EXPECT_EQ(std::vector<unsigned char>(title.begin(), title.end()), expected);
    // 25 ASCII bytes plus the 3 bytes of the dash give 28 bytes and 26 code points.
    EXPECT_EQ(title.size(), 28u);
    EXPECT_EQ(code_points(title), 26u);
    EXPECT_EQ(title, "Orvane \u2014 Creator Dashboard");
}

TEST(MainWindow, DiffersFromTheDefaultOnlyInTitleSizeAndMinimum) {
    const auto config = main_window_config();
    EXPECT_EQ(config.label, "main");
    EXPECT_EQ(config.width, 1280.0);
    EXPECT_EQ(config.height, 800.0);
    EXPECT_EQ(config.min_width, 900.0);
    EXPECT_EQ(config.min_height, 600.0);
    EXPECT_FALSE(config.max_width.has_value());
    EXPECT_FALSE(config.max_height.has_value());
    EXPECT_FALSE(config.has_position());

    // expected starts as a default WindowConfig, so the full comparison fails if any other field
    // differs from its default.
    WindowConfig expected;
    expected.title = "Orvane \u2014 Creator Dashboard";
    expected.width = 1280.0;
    expected.height = 800.0;
    expected.min_width = 900.0;
    expected.min_height = 600.0;
    EXPECT_EQ(config, expected);
}

TEST(MainWindow, ReadFromTextGivesTheSameDefinition) {
    const auto parsed = parse_window_config(
        R"({"title": "Orvane \u2014 Creator Dashboard", "width": 1280, "height": 800, "min-width": 900, "minHeight": 600})");
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(*parsed, main_window_config());
}

TEST(AppManifest, IdentityTexts) {
    const auto manifest = built_manifest();
    EXPECT_EQ(manifest.product_name, "Orvane");
    EXPECT_EQ(manifest.version, "1.0.0");
    EXPECT_EQ(manifest.identifier, "com.qelt.orvane.desktop");
}

TEST(AppManifest, HoldsTheOneWindowMain) {
    const auto manifest = built_manifest();
    ASSERT_EQ(manifest.windows.size(), 1u);
    EXPECT_EQ(manifest.windows[0], main_window_config());
    EXPECT_TRUE(manifest.windows[0].create);
    EXPECT_EQ(manifest.windows[0].url, ContentAddress::app_path("index.html"));
}

TEST(AppManifest, SecurityIsAllOff) {
    const auto security = built_manifest().security;
    EXPECT_FALSE(security.content_policy.has_value());
    // The variant must hold the bool false, not an empty list.
    EXPECT_EQ(security.policy_rewrite_disabled, (std::variant<bool, std::vector<std::string>>{false}));
    EXPECT_FALSE(security.freeze_object_prototype);
    EXPECT_FALSE(security.file_scheme.enabled);
    EXPECT_TRUE(security.file_scheme.allowed_paths.empty());
    EXPECT_TRUE(std::holds_alternative<DirectBridge>(security.bridge_pattern));
    EXPECT_EQ(bridge_pattern_name(security.bridge_pattern), "brownfield");
    EXPECT_TRUE(security.capability_refs.empty());
    EXPECT_FALSE(security.extra_headers.has_value());
}

TEST(AppManifest, PagesIconsPackagingAndPlugins) {
    const auto manifest = built_manifest();
    EXPECT_FALSE(manifest.tray_icon.has_value());
    EXPECT_EQ(manifest.page_dir, PageSource{PageDirectory{"../dist"}});
    EXPECT_EQ(manifest.packaging.icons,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                        "icons/icon.icns", "icons/icon.ico"}));
    EXPECT_FALSE(manifest.packaging.copyright.has_value());
    EXPECT_FALSE(manifest.packaging.publisher.has_value());
    EXPECT_TRUE(manifest.plugins.empty());
}

TEST(PackageIdentity, FromTheApplicationsVersion) {
    const auto identity = build_package_identity("1.0.0");
    ASSERT_TRUE(identity.ok()) << identity.error();
    EXPECT_EQ(identity->name, "Orvane");
    // The SemVer fields are, in order, major, minor, patch, pre-release and build.
    EXPECT_EQ(identity->version, (SemVer{1, 0, 0, {}, {}}));
    EXPECT_EQ(identity->version.to_string(), "1.0.0");
    EXPECT_EQ(identity->authors, "Orvane");
    EXPECT_EQ(identity->description, "Orvane Creator Dashboard Desktop App");
    EXPECT_EQ(identity->package_name, "orvane-desktop");
    // The fixed texts are views of the program's read-only data, the same
    // bytes for every identity built, not copies made per start.
    const auto again = build_package_identity("1.0.0");
    ASSERT_TRUE(again.ok());
    // Equal data() pointers across two separate builds show that these texts view the same storage
    // rather than being fresh strings.
    EXPECT_EQ(identity->authors.data(), again->authors.data());
    EXPECT_EQ(identity->description.data(), again->description.data());
    EXPECT_EQ(identity->package_name.data(), again->package_name.data());
}

TEST(PackageIdentity, AVersionThatIsNotSemanticFails) {
    // Covers two numbers, a leading v, empty text and a trailing space; each error must quote the
    // exact text.
    for (const char* text : {"1.0", "v1.0.0", "", "1.0.0 "}) {
        SCOPED_TRACE(text);
        const auto identity = build_package_identity(text);
        ASSERT_FALSE(identity.ok());
        EXPECT_NE(identity.error().find("invalid semantic version \"" + std::string(text) + "\""), std::string::npos)
            << identity.error();
    }
}

TEST(BundleIdentifier, ReverseDomainForm) {
    // Accepted forms have at least two dot-separated labels made of ASCII letters, digits and
    // hyphens.
    for (const char* text : {"com.qelt.orvane.desktop", "a.b", "com.example-app.App2"}) {
        EXPECT_TRUE(is_bundle_identifier(text)) << text;
    }
    // Refused: empty text, a single label, an empty label at any position, an underscore,
    // non-ASCII bytes and a space.
    for (const char* text : {"", "com", "com..x", ".com.x", "com.x.", "com.x_y", "com.\xC3\xA4.x", "com x.y"}) {
        EXPECT_FALSE(is_bundle_identifier(text)) << text;
    }
}

}  // namespace
}  // namespace manifest
