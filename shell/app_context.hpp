#pragma once

// Everything the shell needs to know about the application it runs: built
// once, handed over by value, kept unchanged until the process ends.

#include "bridge/access/capability_set.hpp"
#include "content/content_table.hpp"
#include "manifest/app_manifest.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace shell {

// 8-bit RGBA pixels, row by row. The pixels are referenced, never copied:
// they live in the program's read-only data.
struct Image {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct AppContext {
    manifest::AppManifest manifest;
    std::unique_ptr<const content::ContentTable> content;
    manifest::PackageIdentity identity;
    bridge::CapabilitySet capabilities;
    std::optional<std::vector<std::uint8_t>> app_icon;
    std::optional<Image> window_icon;
    std::optional<std::vector<std::string_view>> page_scripts;
};

}  // namespace shell
