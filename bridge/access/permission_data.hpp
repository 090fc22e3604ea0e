#pragma once

// The compiled-in permission data, kept as plain tables: each manifest lists
// its commands and its default set, and the application's capability lists
// what it grants. The allow-/deny- rules are not stored; they follow from the
// command names when the manifests are materialised.

#include <span>
#include <string_view>

namespace bridge {

struct ManifestData {
    std::string_view key;                        // e.g. "core:window"; plugin name is the key without "core:"
    std::span<const std::string_view> commands;  // command names, each giving an allow- and a deny- rule
    bool has_default_set = true;
    std::span<const std::string_view> default_members;  // stored order; bare rule ids or full "key:id" references
};

struct CapabilityData {
    std::string_view identifier;
    std::string_view description;
    bool local = true;                              // grants for the application's own pages
    std::span<const std::string_view> remote_urls;  // URL patterns of remote pages it also covers
    std::span<const std::string_view> windows;      // window-label patterns
    std::span<const std::string_view> webviews;     // webview-label patterns
    std::span<const std::string_view> permissions;  // "key:id" references to rules and sets
};

struct PermissionData {
    std::span<const ManifestData> manifests;
    std::span<const CapabilityData> capabilities;
};

// The application's own tables.
const PermissionData& permission_data();

}  // namespace bridge
