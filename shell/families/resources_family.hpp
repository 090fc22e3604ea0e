#pragma once

// The resources family: a page drops an object it made (an image, a menu)
// from its web view's table by number.

#include "bridge/command_family.hpp"
#include "shell/resources.hpp"

#include <memory>

namespace shell {

std::unique_ptr<bridge::CommandFamily> make_resources_family(ResourceRegistry& resources);

}  // namespace shell
