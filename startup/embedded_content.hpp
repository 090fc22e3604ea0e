#pragma once

#include "content/content_table.hpp"

namespace orvane_desktop_lib {

// The page directory as it was compressed into the program at build time.
const content::StaticContentDescription& embedded_content();

}  // namespace orvane_desktop_lib
