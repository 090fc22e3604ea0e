/*
 * Hands out, by reference, the page content description generated at build time.
 */
#include "startup/embedded_content.hpp"

#include "page_content.hpp"

namespace orvane_desktop_lib {

const content::StaticContentDescription& embedded_content() { return generated::page_content; }

}  // namespace orvane_desktop_lib
