#pragma once

// Readers for the value of one window-definition setting. Each answers nothing
// on success or the reason the JSON value does not fit ("expected a number,
// found string \"wide\""); the caller adds the key.

#include "base/result.hpp"
#include "manifest/window_config.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

namespace manifest {

// How a refusal shows the value it got: `string "wide"`, `number 12`, `an array`.
std::string describe_json(const nlohmann::json& value);

base::Result<void> read_value(const nlohmann::json& value, bool& out);
// Any JSON number; integers become floating point.
base::Result<void> read_value(const nlohmann::json& value, double& out);
base::Result<void> read_value(const nlohmann::json& value, std::string& out);
base::Result<void> read_value(const nlohmann::json& value, ContentAddress& out);
// Without regard to case: "dark" is dark, any other text light.
base::Result<void> read_value(const nlohmann::json& value, Theme& out);
// Without regard to case: "overlay", "transparent", any other text visible.
base::Result<void> read_value(const nlohmann::json& value, TitleBarStyle& out);
base::Result<void> read_value(const nlohmann::json& value, ScrollBarStyle& out);
base::Result<void> read_value(const nlohmann::json& value, BackgroundThrottling& out);
base::Result<void> read_value(const nlohmann::json& value, Color& out);
base::Result<void> read_value(const nlohmann::json& value, LogicalPosition& out);
base::Result<void> read_value(const nlohmann::json& value, PreventOverflow& out);
base::Result<void> read_value(const nlohmann::json& value, WindowEffects& out);
base::Result<void> read_value(const nlohmann::json& value, DataStoreIdentifier& out);

// An optional setting: null means absent.
template <typename T>
base::Result<void> read_value(const nlohmann::json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    T read{};
    if (auto result = read_value(value, read); !result) return result;
    out = std::move(read);
    return {};
}

// An absolute address (one with a scheme), as a proxy must be.
base::Result<void> read_absolute_address(const nlohmann::json& value, std::optional<std::string>& out);

}  // namespace manifest
