/*
 * Turns the app manifest into the values of a bundle's Info.plist and substitutes them into a
 * template. bundle_values checks and gathers the values first; fill_info_plist then scans the
 * template for @NAME@ pairs, with is_placeholder_name deciding what counts as a name and
 * placeholder_value mapping each known name to its XML-escaped value.
 */
#include "shell/cocoa/portable/info_plist.hpp"

namespace shell::cocoa {

namespace {

// Escapes the five characters XML has entities for, so a product name "A & B" becomes "A &amp; B"
// inside its string element.
std::string xml_escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// At least one character, each an upper-case ASCII letter or an underscore: "BUNDLE_NAME"
// qualifies, while text such as "@b.c@" does not and is copied unchanged.
bool is_placeholder_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
    }
    return true;
}

std::optional<std::string> placeholder_value(std::string_view name, const BundleValues& values) {
    if (name == "BUNDLE_NAME") return xml_escaped(values.name);
    if (name == "BUNDLE_IDENTIFIER") return xml_escaped(values.identifier);
    if (name == "BUNDLE_VERSION") return xml_escaped(values.version);
    if (name == "BUNDLE_EXECUTABLE") return xml_escaped(values.executable);
    if (name == "BUNDLE_ICON_FILE") return xml_escaped(values.icon_file);
    if (name == "MINIMUM_SYSTEM_VERSION") return xml_escaped(values.minimum_system_version);
    if (name == "COPYRIGHT_ENTRY") {
        if (!values.copyright) return std::string();
        return "<key>NSHumanReadableCopyright</key>\n\t<string>" + xml_escaped(*values.copyright) + "</string>";
    }
    return std::nullopt;
}

}  // namespace

base::Result<BundleValues> bundle_values(const manifest::AppManifest& manifest, std::string executable) {
    if (!manifest.product_name || manifest.product_name->empty()) {
        return base::Error{"the manifest names no product for the bundle"};
    }
    if (!manifest.version || manifest.version->empty())
        return base::Error{"the manifest gives no version for the bundle"};
    BundleValues values;
    for (const std::string& icon : manifest.packaging.icons) {
        if (icon.ends_with(".icns")) {
            // Only the file name after the last '/' is kept; with no '/', find_last_of gives npos,
            // npos + 1 wraps to 0, and the whole string is kept.
            values.icon_file = icon.substr(icon.find_last_of('/') + 1);
            break;
        }
    }
    if (values.icon_file.empty()) return base::Error{"the manifest's icon list holds no .icns file for the bundle"};
    values.name = *manifest.product_name;
    values.identifier = manifest.identifier;
    values.version = *manifest.version;
    values.executable = std::move(executable);
    values.minimum_system_version = manifest.packaging.macos.minimum_system_version;
    values.copyright = manifest.packaging.copyright;
    return values;
}

base::Result<std::string> fill_info_plist(std::string_view template_text, const BundleValues& values) {
    std::string filled;
    filled.reserve(template_text.size());
    std::size_t at = 0;
    while (at < template_text.size()) {
        const std::size_t open = template_text.find('@', at);
        if (open == std::string_view::npos) break;
        // With no closing '@' the name is empty, which is not a placeholder name, so the '@' is
        // copied and scanning goes on after it.
        const std::size_t close = template_text.find('@', open + 1);
        const std::string_view name =
            close == std::string_view::npos ? std::string_view() : template_text.substr(open + 1, close - open - 1);
        filled.append(template_text.substr(at, open - at));
        if (!is_placeholder_name(name)) {
            // A lone "@" is text.
            filled += '@';
            // Restarting just after the '@' lets the next '@' open a placeholder; e.g.
            // "a@b@BUNDLE_NAME@" keeps "a@b" and fills in the name.
            at = open + 1;
            continue;
        }
        auto value = placeholder_value(name, values);
        if (!value)
            return base::Error{"the Info.plist template has an unknown placeholder @" + std::string(name) + "@"};
        filled += *value;
        at = close + 1;
    }
    // Copies the text after the last '@' or placeholder handled.
    if (at < template_text.size()) filled.append(template_text.substr(at));
    return filled;
}

}  // namespace shell::cocoa
