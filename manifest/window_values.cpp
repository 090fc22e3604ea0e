/*
 * Converts single JSON values into window-setting types, with one read_value overload per type.
 * Each overload checks the JSON type and form first and assigns `out` only once the whole value
 * fits, so a refused value leaves the target as it was. Refusals are built by `expected` around
 * describe_json. Composite objects are checked by check_fields for unknown and required fields.
 * read_field then calls read_value again for each field that is present and puts the field's name
 * in front of any error. Integer ranges all go through unsigned_up_to, which takes only JSON
 * numbers stored as unsigned integers.
 */
#include "manifest/window_values.hpp"

#include "manifest/text_case.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace manifest {

namespace {

using Json = nlohmann::json;

// The cut applies to the dumped text, quotes and escapes included, so a long string shows its
// opening quote, 39 more characters and "...".
constexpr std::size_t k_shown_value_length = 40;

// Returns a failed Result<void>, so readers can return it directly.
base::Result<void> expected(std::string_view what, const Json& value) {
    return base::Error{"expected " + std::string(what) + ", found " + describe_json(value)};
}

// An integer from 0 to `max`; floating-point numbers are refused even when whole.
std::optional<std::uint64_t> unsigned_up_to(const Json& value, std::uint64_t max) {
    // nlohmann::json stores non-negative integer literals as unsigned, negative ones as signed and
    // anything with a fraction or exponent as floating point. So -1 and 3.0 are both refused here.
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto number = value.get<std::uint64_t>();
    if (number > max) return std::nullopt;
    return number;
}

// 255 passes; 256, -1 and 1.5 give nullopt.
std::optional<std::uint8_t> byte_value(const Json& value) {
    const auto number = unsigned_up_to(value, 255);
    if (!number) return std::nullopt;
    return static_cast<std::uint8_t>(*number);
}

// Returns -1 for any character that is not a hex digit, which color_from_hex checks for.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only "#" followed by 6 or 9-minus-1 = 8 characters is tried. The loop reads pairs at offsets 1,
// 3, 5 and, for 9 characters, 7. "#FF8000" gives r=255, g=128, b=0 and alpha stays 255; "#12345"
// is refused by its length.
std::optional<Color> color_from_hex(std::string_view text) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        const int high = hex_digit(text[1 + 2 * i]);
        const int low = hex_digit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// The caller has already checked that the value is an array. [10, 20, 30] gives alpha 255, while
// [10, 20, 30, 40] sets it to 40. Any element that is not a byte refuses the whole colour.
std::optional<Color> color_from_array(const Json& value) {
    if (value.size() != 3 && value.size() != 4) return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto channel = byte_value(value[i]);
        if (!channel) return std::nullopt;
        channels[i] = *channel;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// `value` must be an object holding only `allowed` fields and every one of
// `required`.
base::Result<void> check_fields(const Json& value, std::string_view what,
                                std::initializer_list<std::string_view> allowed,
                                std::initializer_list<std::string_view> required) {
    // A non-object is described by `what`, so the message names the whole expected form.
    if (!value.is_object()) return expected(what, value);
    // Unknown fields are reported before missing ones. The types of the fields are not checked
    // here; that is left to the caller's reads.
    for (const auto& [name, field] : value.items()) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            std::string list;
            for (auto known : allowed) list.append(list.empty() ? "`" : ", `").append(known).append("`");
            return base::Error{"unknown field `" + name + "` (accepted: " + list + ")"};
        }
    }
    for (auto name : required) {
        if (!value.contains(std::string(name))) return base::Error{"missing field `" + std::string(name) + "`"};
    }
    return {};
}

// An absent field leaves `out` untouched, so an optional field stays empty and a defaulted one
// keeps its default.
template <typename T>
base::Result<void> read_field(const Json& object, std::string_view name, T& out) {
    const auto found = object.find(std::string(name));
    if (found == object.end()) return {};
    if (auto result = read_value(*found, out); !result)
        return base::Error{"field `" + std::string(name) + "`: " + result.error()};
    return {};
}

// Uses `at`, which throws on an absent field, so callers run check_fields with this field as
// required first. The range is checked with unsigned_up_to, so 4294967296, -1 and 1.5 are refused.
base::Result<void> read_u32_field(const Json& object, std::string_view name, std::uint32_t& out) {
    const auto& field = object.at(std::string(name));
    const auto number = unsigned_up_to(field, std::numeric_limits<std::uint32_t>::max());
    if (!number) {
        return base::Error{"field `" + std::string(name) + "`: expected an integer from 0 to 4294967295, found " +
                           describe_json(field)};
    }
    out = static_cast<std::uint32_t>(*number);
    return {};
}

}  // namespace

// Used by every refusal to show the value it got.
std::string describe_json(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "boolean true" : "boolean false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        // dump prints the number as JSON, such as "number 12" or "number 1.5".
        case Json::value_t::number_float: return "number " + value.dump();
        case Json::value_t::string: {
            // dump adds the quotes and escapes, so "wide" shows as `string "wide"`.
            auto text = value.dump();
            if (text.size() > k_shown_value_length) text = text.substr(0, k_shown_value_length) + "...";
            return "string " + text;
        }
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        // Parsed JSON text does not produce these types, so they fall through to the generic text.
        case Json::value_t::binary:
        case Json::value_t::discarded: break;
    }
    return "an unreadable value";
}

base::Result<void> read_value(const Json& value, bool& out) {
    if (!value.is_boolean()) return expected("a boolean", value);
    out = value.get<bool>();
    return {};
}

// Integers are converted to double; for example, 800 becomes 800.0.
base::Result<void> read_value(const Json& value, double& out) {
    if (!value.is_number()) return expected("a number", value);
    out = value.get<double>();
    return {};
}

base::Result<void> read_value(const Json& value, std::string& out) {
    if (!value.is_string()) return expected("a string", value);
    out = value.get<std::string>();
    return {};
}

base::Result<void> read_value(const Json& value, ContentAddress& out) {
    if (!value.is_string()) return expected("a string holding an app path or an absolute address", value);
    // A failure from ContentAddress::from_text is passed on with its own reason.
    auto address = ContentAddress::from_text(value.get_ref<const std::string&>());
    if (!address) return base::Error{address.error()};
    out = std::move(*address);
    return {};
}

base::Result<void> read_value(const Json& value, Theme& out) {
    if (!value.is_string()) return expected("a string (\"light\" or \"dark\")", value);
    // Any other string, empty text included, becomes light; only a non-string value is refused.
    out = lower_case(value.get_ref<const std::string&>()) == "dark" ? Theme::dark : Theme::light;
    return {};
}

base::Result<void> read_value(const Json& value, TitleBarStyle& out) {
    if (!value.is_string()) return expected("a string (\"visible\", \"transparent\" or \"overlay\")", value);
    const auto text = lower_case(value.get_ref<const std::string&>());
    // As with Theme, unknown text is never refused here; it falls back to visible.
    out = text == "overlay"       ? TitleBarStyle::overlay
          : text == "transparent" ? TitleBarStyle::transparent
                                  : TitleBarStyle::visible;
    return {};
}

base::Result<void> read_value(const Json& value, ScrollBarStyle& out) {
    // Unlike Theme and TitleBarStyle, the match is exact and case-sensitive. get_ptr gives null
    // for non-strings, so a wrong type and an unknown word share one message.
    const auto* text = value.get_ptr<const std::string*>();
    if (text && *text == "default")
        out = ScrollBarStyle::default_style;
    else if (text && *text == "fluentOverlay")
        out = ScrollBarStyle::fluent_overlay;
    else
        return expected("\"default\" or \"fluentOverlay\"", value);
    return {};
}

base::Result<void> read_value(const Json& value, BackgroundThrottling& out) {
    // Matched the same way as ScrollBarStyle: exact text, with one message for a wrong type or an
    // unknown word.
    const auto* text = value.get_ptr<const std::string*>();
    if (text && *text == "disabled")
        out = BackgroundThrottling::disabled;
    else if (text && *text == "suspend")
        out = BackgroundThrottling::suspend;
    else if (text && *text == "throttle")
        out = BackgroundThrottling::throttle;
    else
        return expected("\"disabled\", \"suspend\" or \"throttle\"", value);
    return {};
}

base::Result<void> read_value(const Json& value, Color& out) {
    std::optional<Color> color;
    // A string may only be hex and an array may only be channels; any other JSON type leaves
    // `color` empty and is refused below.
    if (const auto* text = value.get_ptr<const std::string*>())
        color = color_from_hex(*text);
    else if (value.is_array())
        color = color_from_array(value);
    if (!color) {
        return expected(
            "a colour: [r, g, b] or [r, g, b, a] with integers from 0 to 255, or \"#rrggbb\" or "
            "\"#rrggbbaa\"",
            value);
    }
    out = *color;
    return {};
}

base::Result<void> read_value(const Json& value, LogicalPosition& out) {
    // Both fields are allowed and both are required, so {"x": 1} is refused as missing `y`. Each
    // field must then be a number.
    if (auto fields = check_fields(value, "a position {\"x\": X, \"y\": Y}", {"x", "y"}, {"x", "y"}); !fields)
        return fields;
    LogicalPosition position;
    if (auto result = read_field(value, "x", position.x); !result) return result;
    if (auto result = read_field(value, "y", position.y); !result) return result;
    out = position;
    return {};
}

base::Result<void> read_value(const Json& value, PreventOverflow& out) {
    // A boolean is taken first; any other value must be a margin object with exactly width and
    // height.
    if (value.is_boolean()) {
        out = value.get<bool>();
        return {};
    }
    if (auto fields = check_fields(value, "a boolean or a margin {\"width\": W, \"height\": H}", {"width", "height"},
                                   {"width", "height"});
        !fields) {
        return fields;
    }
    OverflowMargin margin;
    if (auto result = read_u32_field(value, "width", margin.width); !result) return result;
    if (auto result = read_u32_field(value, "height", margin.height); !result) return result;
    out = margin;
    return {};
}

base::Result<void> read_value(const Json& value, WindowEffects& out) {
    // Only `effects` is required. `state`, `radius` and `color` go through the optional template,
    // so null or absence leaves them empty. An empty effects array is accepted.
    if (auto fields = check_fields(value, "an object {\"effects\": [...], \"state\", \"radius\", \"color\"}",
                                   {"effects", "state", "radius", "color"}, {"effects"});
        !fields) {
        return fields;
    }
    WindowEffects effects;
    const auto& list = value.at("effects");
    if (!list.is_array()) {
        return base::Error{"field `effects`: expected an array of strings, found " + describe_json(list)};
    }
    for (const auto& effect : list) {
        if (!effect.is_string())
            return base::Error{"field `effects`: expected an array of strings, found " + describe_json(effect) +
                               " in it"};
        effects.effects.push_back(effect.get<std::string>());
    }
    if (auto result = read_field(value, "state", effects.state); !result) return result;
    if (auto result = read_field(value, "radius", effects.radius); !result) return result;
    if (auto result = read_field(value, "color", effects.color); !result) return result;
    out = std::move(effects);
    return {};
}

// Elements are indexed only after the array's type and size are confirmed, and the loop stops at
// the first element that is not a byte. Any failure gives the single message below.
base::Result<void> read_value(const Json& value, DataStoreIdentifier& out) {
    DataStoreIdentifier identifier{};
    bool fits = value.is_array() && value.size() == identifier.size();
    for (std::size_t i = 0; fits && i < identifier.size(); ++i) {
        const auto byte = byte_value(value[i]);
        fits = byte.has_value();
        if (fits) identifier[i] = *byte;
    }
    if (!fits) return expected("an array of 16 integers from 0 to 255", value);
    out = identifier;
    return {};
}

base::Result<void> read_absolute_address(const Json& value, std::optional<std::string>& out) {
    // Null clears the setting, the same as the optional template does for other settings.
    if (value.is_null()) {
        out.reset();
        return {};
    }
    const auto* text = value.get_ptr<const std::string*>();
    if (!text) return expected("a string holding an absolute address", value);
    auto address = ContentAddress::from_text(*text);
    if (!address) return base::Error{address.error()};
    // A text that from_text classes as an app path is refused, since a proxy needs an address with
    // a scheme.
    if (!address->is_external()) return expected("an absolute address with a scheme", value);
    // The text is kept as written, not as a ContentAddress.
    out = *text;
    return {};
}

}  // namespace manifest
