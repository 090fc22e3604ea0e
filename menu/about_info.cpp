/*
 * Builds the About panel's data from a product's fields and turns it into the ordered list of
 * options passed to the panel, leaving out texts that are empty.
 */
#include "menu/about_info.hpp"

#include <utility>

namespace menu {

AboutInfo make_about_info(std::string name, std::string version, std::optional<std::string> copyright,
                          std::optional<std::string> publisher) {
    AboutInfo about;
    about.name = std::move(name);
    about.version = std::move(version);
    about.copyright = std::move(copyright);
    if (publisher && !publisher->empty()) about.authors.push_back(std::move(*publisher));
    return about;
}

std::vector<AboutOptionValue> about_panel_options(const AboutInfo& about) {
    std::vector<AboutOptionValue> options;
    // Empty texts are skipped, so the system can supply its own value for that option.
    auto add = [&options](AboutOption option, const std::string& value) {
        if (!value.empty()) options.push_back({option, value});
    };
    add(AboutOption::application_name, about.name);
    add(AboutOption::application_version, about.version);
    if (about.short_version) add(AboutOption::version, *about.short_version);
    if (about.copyright) add(AboutOption::copyright, *about.copyright);
    // Added directly, since `add` would drop the icon's empty value.
    if (about.has_icon) options.push_back({AboutOption::application_icon, {}});
    if (about.credits) add(AboutOption::credits, *about.credits);
    return options;
}

}  // namespace menu
