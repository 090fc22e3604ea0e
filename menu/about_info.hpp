#pragma once

// What the About panel shows, and which of it the panel is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

struct AboutInfo {
    std::string name;
    std::string version;
    std::optional<std::string> copyright;
    std::vector<std::string> authors;
    std::optional<std::string> short_version;
    std::optional<std::string> credits;
    bool has_icon = false;  // the panel then shows the application's own icon

    friend bool operator==(const AboutInfo&, const AboutInfo&) = default;
};

// The About information of a product: authors hold the publisher, when there
// is one (an empty text is none), as the only entry.
AboutInfo make_about_info(std::string name, std::string version, std::optional<std::string> copyright,
                          std::optional<std::string> publisher);

// The keys of the About panel's options; the macOS backend maps each to its
// option name one to one (copyright goes under k_copyright_option_key).
enum class AboutOption {
    application_name,
    application_version,
    version,
    copyright,
    application_icon,
    credits,  // shown as attributed text
};

inline constexpr std::string_view k_copyright_option_key = "Copyright";

struct AboutOptionValue {
    AboutOption option;
    std::string value;  // empty for the icon: the backend gives the application's icon

    friend bool operator==(const AboutOptionValue&, const AboutOptionValue&) = default;
};

// The options from the fields that are set (a text counts as set when it is
// not empty), in the order name, version, short version, copyright, icon,
// credits. Whatever is left out the operating system fills in itself.
std::vector<AboutOptionValue> about_panel_options(const AboutInfo& about);

}  // namespace menu
