/*
 * Checks how About information is built and turned into ordered panel options. The tests show that
 * the publisher passed to make_about_info becomes the only author, and only when it is non-empty.
 * about_panel_options emits only the fields that are set and non-empty, in a fixed order, and
 * leaves out the authors.
 */
#include "menu/about_info.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using menu::AboutOption;
using menu::AboutOptionValue;

TEST(AboutInfo, AuthorsHoldThePublisherOnlyWhenThereIsOne) {
    const menu::AboutInfo orvane = menu::make_about_info("Orvane", "1.0.0", std::nullopt, std::nullopt);
    EXPECT_EQ(orvane.name, "Orvane");
    EXPECT_EQ(orvane.version, "1.0.0");
    EXPECT_EQ(orvane.copyright, std::nullopt);
    EXPECT_TRUE(orvane.authors.empty());

    EXPECT_EQ(menu::make_about_info("A", "2.0.0", std::nullopt, "Qelt").authors, std::vector<std::string>{"Qelt"});
    // An empty publisher counts as none, so no empty author is added.
    EXPECT_TRUE(menu::make_about_info("A", "2.0.0", std::nullopt, "").authors.empty());
    EXPECT_EQ(menu::make_about_info("A", "2.0.0", "(c) Qelt", std::nullopt).copyright, "(c) Qelt");
}

TEST(AboutPanelOptions, OnlyTheFieldsThatAreSet) {
    const menu::AboutInfo orvane = menu::make_about_info("Orvane", "1.0.0", std::nullopt, std::nullopt);
    EXPECT_EQ(menu::about_panel_options(orvane),
              (std::vector<AboutOptionValue>{{AboutOption::application_name, "Orvane"},
                                             {AboutOption::application_version, "1.0.0"}}));

    menu::AboutInfo full = menu::make_about_info("N", "1.2.3", "(c) Q", "Publisher");
    full.short_version = "1.2";
    full.credits = "Thanks";
    full.has_icon = true;
    // Authors are not among the options: the panel does not show them.
    EXPECT_EQ(menu::about_panel_options(full),
              (std::vector<AboutOptionValue>{{AboutOption::application_name, "N"},
                                             {AboutOption::application_version, "1.2.3"},
                                             {AboutOption::version, "1.2"},
                                             {AboutOption::copyright, "(c) Q"},
                                             {AboutOption::application_icon, ""},
                                             {AboutOption::credits, "Thanks"}}));

    EXPECT_EQ(menu::about_panel_options(menu::make_about_info("N", "1.2.3", "(c) Q", std::nullopt)),
              (std::vector<AboutOptionValue>{{AboutOption::application_name, "N"},
                                             {AboutOption::application_version, "1.2.3"},
                                             {AboutOption::copyright, "(c) Q"}}));
    // A default record has an empty name and version, and empty fields are left out, so nothing is
    // emitted.
    EXPECT_TRUE(menu::about_panel_options(menu::AboutInfo{}).empty());
    menu::AboutInfo empty_copyright = orvane;
    empty_copyright.copyright = "";
    EXPECT_EQ(menu::about_panel_options(empty_copyright), menu::about_panel_options(orvane));
}

TEST(AboutPanelOptions, CopyrightKeyText) { EXPECT_EQ(menu::k_copyright_option_key, "Copyright"); }

}  // namespace
