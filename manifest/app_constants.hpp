#pragma once

// The application's fixed identity and the values of its one window, kept in
// one place so that every layer (menu, application commands, start-up) reads
// the same texts.

#include <array>
#include <string_view>

namespace manifest {

inline constexpr std::string_view k_product_name = "Orvane";
inline constexpr std::string_view k_version_text = "1.0.0";
inline constexpr std::string_view k_bundle_identifier = "com.qelt.orvane.desktop";

inline constexpr std::string_view k_authors = "Orvane";
inline constexpr std::string_view k_description = "Orvane Creator Dashboard Desktop App";
inline constexpr std::string_view k_package_name = "orvane-desktop";

inline constexpr std::string_view k_main_window_label = "main";
// The dash is U+2014 EM DASH, written as its UTF-8 bytes so that the source
// encoding cannot change it.
inline constexpr std::string_view k_main_window_title = "Orvane \xE2\x80\x94 Creator Dashboard";
inline constexpr double k_main_window_width = 1280.0;
inline constexpr double k_main_window_height = 800.0;
inline constexpr double k_main_window_min_width = 900.0;
inline constexpr double k_main_window_min_height = 600.0;

// Where the loader page was taken from when the program was built.
inline constexpr std::string_view k_page_dir = "../dist";

inline constexpr std::array<std::string_view, 5> k_icon_files = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico",
};

}  // namespace manifest
