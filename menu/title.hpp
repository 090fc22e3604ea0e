#pragma once

// The two rules that turn a standard item's default title into the text the
// menu shows.

#include <string>
#include <string_view>

namespace menu {

// Removes every "&" mnemonic marker; "&&" stands for one literal "&".
// "&Copy" -> "Copy", "A&&B" -> "A&B", a lone trailing "&" is dropped.
std::string strip_mnemonic(std::string_view title);

// Puts the application name in place of "{}", then removes white space
// (Unicode White_Space) at either end, so an empty name turns "Hide {}" into
// "Hide". The name is inserted as it is: it is data, not title markup.
std::string fill_name(std::string_view title_template, std::string_view app_name);

}  // namespace menu
