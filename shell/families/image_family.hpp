#pragma once

// The image family: pages make images from RGBA pixels, PNG bytes or a PNG
// file, and read their pixels and size back. Images are resources of the
// calling web view.

#include "shell/resources.hpp"

#include "bridge/command_family.hpp"

#include <cstdint>
#include <memory>

namespace shell {

// A file larger than this is refused before it is read.
inline constexpr std::uint64_t k_max_image_file_bytes = 64ULL * 1024 * 1024;

std::unique_ptr<bridge::CommandFamily> make_image_family(ResourceRegistry& resources);

}  // namespace shell
