#pragma once

// Packaging settings: the icon set and the installer sections. The running
// application reads only the icons, copyright and publisher; the per-system
// sections are kept at their defaults.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace manifest {

struct MacosPackaging {
    std::string minimum_system_version = "11.0";
    std::vector<std::string> frameworks;
    std::map<std::string, std::string> files;  // bundle path -> source path
    bool hardened_runtime = true;
    std::optional<std::string> signing_identity;
    std::optional<std::string> entitlements;
    bool operator==(const MacosPackaging&) const = default;
};

struct IosPackaging {
    std::string minimum_system_version = "14.0";
    std::vector<std::string> frameworks;
    std::optional<std::string> development_team;
    bool operator==(const IosPackaging&) const = default;
};

struct LinuxPackaging {
    std::vector<std::string> depends;
    std::map<std::string, std::string> files;  // installed path -> source path
    std::optional<std::string> desktop_template;
    bool operator==(const LinuxPackaging&) const = default;
};

struct PackagingSettings {
    std::vector<std::string> icons;
    std::optional<std::string> copyright;
    std::optional<std::string> publisher;
    MacosPackaging macos;
    IosPackaging ios;
    LinuxPackaging linux_package;
    bool operator==(const PackagingSettings&) const = default;
};

}  // namespace manifest
