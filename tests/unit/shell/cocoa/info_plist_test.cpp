/*
 * Checks the filling of the Info.plist template. bundle_values derives the bundle's fields from
 * the app manifest, and fill_info_plist puts them in place of @NAME@ placeholders, escaped for
 * XML. The template is read from a path the build defines, and plist_value reads back one key's
 * whole value element for comparison.
 */
#include "shell/cocoa/portable/info_plist.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using shell::cocoa::BundleValues;

std::string read_template() {
    // Binary mode keeps the bytes as stored; a file that cannot be opened reads as an empty
    // string, and every lookup then fails.
    std::ifstream input(ORVANE_INFO_PLIST_TEMPLATE, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// The text that follows `<key>key</key>` up to the next element's end: the
// value element as written, e.g. "<string>Orvane</string>" or "<true/>".
std::optional<std::string> plist_value(const std::string& plist, const std::string& key) {
    const std::string marker = "<key>" + key + "</key>";
    const std::size_t at = plist.find(marker);
    // A key that is absent or appears twice gives nullopt, so a duplicated entry fails the
    // comparison instead of matching its first copy.
    if (at == std::string::npos || plist.find(marker, at + 1) != std::string::npos) return std::nullopt;
    const std::size_t open = plist.find('<', at + marker.size());
    const std::size_t close = plist.find('>', open);
    // When the character before the first '>' is '/', the value is a self-closing element such as
    // <true/> and ends there.
    if (plist.compare(close - 1, 1, "/") == 0) return plist.substr(open, close - open + 1);
    // Otherwise it ends at the '>' of the first closing tag after it, so <string>Orvane</string>
    // comes back whole.
    const std::size_t end = plist.find('>', plist.find("</", close));
    return plist.substr(open, end - open + 1);
}

BundleValues sample_values() {
    return BundleValues{"Orvane", "com.qelt.orvane.desktop", "1.0.0", "orvane_desktop", "icon.icns", "11.0", {}};
}

TEST(InfoPlist, TheBundleOfThisApplication) {
    auto manifest = manifest::build_app_manifest();
    ASSERT_TRUE(manifest) << manifest.error();
    auto values = shell::cocoa::bundle_values(*manifest, "orvane_desktop");
    ASSERT_TRUE(values) << values.error();
    auto plist = shell::cocoa::fill_info_plist(read_template(), *values);
    ASSERT_TRUE(plist) << plist.error();

    struct Entry {
        const char* key;
        const char* value;
    };
    for (const Entry& entry :
         {Entry{"CFBundleName", "<string>Orvane</string>"},
          Entry{"CFBundleIdentifier", "<string>com.qelt.orvane.desktop</string>"},
          Entry{"CFBundleShortVersionString", "<string>1.0.0</string>"},
          Entry{"CFBundleVersion", "<string>1.0.0</string>"},
          Entry{"CFBundleExecutable", "<string>orvane_desktop</string>"},
          Entry{"CFBundleIconFile", "<string>icon.icns</string>"},
          Entry{"CFBundlePackageType", "<string>APPL</string>"},
          Entry{"LSMinimumSystemVersion", "<string>11.0</string>"}, Entry{"NSHighResolutionCapable", "<true/>"}}) {
        EXPECT_EQ(plist_value(*plist, entry.key), std::optional<std::string>(entry.value)) << entry.key;
    }
    // The manifest sets no copyright, so the bundle claims none.
    EXPECT_EQ(plist->find("NSHumanReadableCopyright"), std::string::npos);
    // An @ left in the output would be an unreplaced placeholder, since none of the filled values
    // contains one.
    EXPECT_EQ(plist->find('@'), std::string::npos) << "a placeholder was left";
}

TEST(InfoPlist, ValuesAreEscapedForXml) {
    BundleValues values = sample_values();
    values.name = "A&B <\"Dev's\">";
    auto plist = shell::cocoa::fill_info_plist("<string>@BUNDLE_NAME@</string>", values);
    ASSERT_TRUE(plist) << plist.error();
    // All five XML special characters are replaced by their entities.
    EXPECT_EQ(*plist, "<string>A&amp;B &lt;&quot;Dev&apos;s&quot;&gt;</string>");
}

TEST(InfoPlist, ACopyrightBecomesItsOwnEntry) {
    BundleValues values = sample_values();
    values.copyright = "\u00a9 2025 Q&L";
    auto plist = shell::cocoa::fill_info_plist("<dict>@COPYRIGHT_ENTRY@</dict>", values);
    ASSERT_TRUE(plist) << plist.error();
    EXPECT_EQ(*plist, "<dict><key>NSHumanReadableCopyright</key>\n\t<string>\u00a9 2025 Q&amp;L</string></dict>");
}

TEST(InfoPlist, AnUnknownPlaceholderIsRefused) {
    auto plist = shell::cocoa::fill_info_plist("<string>@BUNDLE_NAMES@</string>", sample_values());
    ASSERT_FALSE(plist);
    EXPECT_EQ(plist.error(), "the Info.plist template has an unknown placeholder @BUNDLE_NAMES@");
}

TEST(InfoPlist, AtSignsThatAreNoPlaceholderStay) {
    auto plist = shell::cocoa::fill_info_plist("a@b.c @ @lower@ @@BUNDLE_VERSION@ end@", sample_values());
    ASSERT_TRUE(plist) << plist.error();
    // Only @NAME@ with a known upper-case name is replaced. A lone @, the lower-case @lower@ and
    // the first @ of @@BUNDLE_VERSION@ pass through, so an unknown name is refused only in the
    // upper-case form that @BUNDLE_NAMES@ has.
    EXPECT_EQ(*plist, "a@b.c @ @lower@ @1.0.0 end@");
}

TEST(BundleValues, RefusesAManifestTheBundleCannotBeMadeFrom) {
    auto base = manifest::build_app_manifest();
    ASSERT_TRUE(base) << base.error();

    manifest::AppManifest no_icns = *base;
    no_icns.packaging.icons = {"icons/32x32.png", "icons/icon.ico"};
    manifest::AppManifest no_name = *base;
    no_name.product_name.reset();
    manifest::AppManifest empty_version = *base;
    empty_version.version = "";
    // Each copy breaks one requirement, with no .icns icon, no product name or an empty version,
    // and each must be refused.
    for (const manifest::AppManifest* broken : {&no_icns, &no_name, &empty_version}) {
        EXPECT_FALSE(shell::cocoa::bundle_values(*broken, "orvane_desktop"));
    }
}

TEST(BundleValues, TakesTheIconsFileNameAndTheManifestsCopyright) {
    auto manifest = manifest::build_app_manifest();
    ASSERT_TRUE(manifest) << manifest.error();
    manifest->packaging.icons = {"icons/32x32.png", "art/mac/App.icns"};
    manifest->packaging.copyright = "(c) Q";
    auto values = shell::cocoa::bundle_values(*manifest, "x");
    ASSERT_TRUE(values) << values.error();
    // Only the file name of the .icns icon is kept, without its directory, and the other icons are
    // passed over.
    EXPECT_EQ(values->icon_file, "App.icns");
    EXPECT_EQ(values->copyright, std::optional<std::string>("(c) Q"));
}

}  // namespace
