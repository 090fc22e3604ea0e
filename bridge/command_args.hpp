#pragma once

// Reading a command's named arguments from what a page sent, with the one
// refusal wrapper every command shares:
//   invalid args `{key}` for command `{command}`: {reason}

#include "base/result.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bridge {

using Json = nlohmann::json;

// A call carries one JSON value of named arguments, or raw bytes.
struct Payload {
    std::variant<Json, std::vector<std::uint8_t>> body = Json::object();

    bool is_bytes() const { return body.index() == 1; }
    const Json* json() const { return std::get_if<Json>(&body); }
    const std::vector<std::uint8_t>* bytes() const { return std::get_if<std::vector<std::uint8_t>>(&body); }
};

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason);
std::string missing_key_reason(std::string_view command, std::string_view key);
std::string bytes_payload_reason(std::string_view command, std::string_view key);
// How the JSON reader describes a value of the wrong kind, e.g.
// "invalid type: integer `5`, expected a string".
std::string type_mismatch_reason(const Json& value, std::string_view expected);

// The arguments of one call of `command` (its name without the plugin prefix).
// Each read answers the value or the full refusal text.
class CommandArgs {
public:
    CommandArgs(std::string_view command, const Payload& payload) : m_command(command), m_payload(payload) {}

    std::string_view command() const { return m_command; }
    const Payload& payload() const { return m_payload; }

    // Required: absent (or null) is "missing required key".
    base::Result<std::string> string(std::string_view key) const;
    base::Result<bool> boolean(std::string_view key) const;
    base::Result<double> number(std::string_view key) const;
    base::Result<std::uint64_t> unsigned_integer(std::string_view key) const;
    base::Result<std::int64_t> integer(std::string_view key) const;
    base::Result<Json> value(std::string_view key) const;

    // Optional: absent and null both read as nothing.
    base::Result<std::optional<std::string>> optional_string(std::string_view key) const;
    base::Result<std::optional<bool>> optional_boolean(std::string_view key) const;
    base::Result<std::optional<double>> optional_number(std::string_view key) const;
    base::Result<std::optional<std::uint64_t>> optional_unsigned_integer(std::string_view key) const;
    base::Result<std::optional<Json>> optional_value(std::string_view key) const;

private:
    // The value under `key`, nothing when absent or null, or the refusal text.
    base::Result<const Json*> find(std::string_view key) const;
    base::Error refuse(std::string_view key, std::string_view reason) const;

    std::string_view m_command;
    const Payload& m_payload;
};

}  // namespace bridge
