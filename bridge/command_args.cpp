/*
 * Reads typed named arguments from a call's payload and turns every failure into one refusal text
 * naming the key and the command. Each optional reader goes through find, which refuses a bytes
 * payload or a non-object body and reports an absent or null key as nothing. It then goes through
 * read_optional, which applies a per-type check. Required readers wrap the optional one with
 * require, which turns nothing into "missing required key". Before that, they use holds_null so
 * that an explicit null is reported as a value of the wrong kind. value alone returns a null as
 * JSON null.
 */
#include "bridge/command_args.hpp"

#include <limits>

namespace bridge {

namespace {

// Scalars carry their text, so 5 gives "integer `5`" and true gives "boolean `true`", while
// containers give only "sequence" or "map". Strings are dumped with invalid UTF-8 replaced, so the
// message can always be built.
std::string describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case Json::value_t::string: return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        case Json::value_t::binary: return "byte array";
        case Json::value_t::discarded: break;
    }
    // A discarded value has no name of its own and falls through to here.
    return "unknown value";
}

// A lookup error passes through unchanged, and a null pointer (an absent or null key) becomes an
// empty optional. Only a found value reaches `read`.
template <typename T, typename Read>
base::Result<std::optional<T>> read_optional(base::Result<const Json*> found, Read read) {
    if (!found) return base::Error{found.error()};
    if (*found == nullptr) return std::optional<T>{};
    auto value = ORVANE_TRY(read(**found));
    return std::optional<T>{std::move(value)};
}

// An error from the read wins over `missing`; only a successful read with no value becomes
// `missing`. Callers build `missing` before the read is known, even when it goes unused.
template <typename T>
base::Result<T> require(base::Result<std::optional<T>> read, const base::Error& missing) {
    if (!read) return base::Error{read.error()};
    if (!read->has_value()) return missing;
    return std::move(**read);
}

// A required key that is present but null is a value of the wrong kind, not a missing key.
bool holds_null(const Payload& payload, std::string_view key) {
    // Only an object body can hold a key, so a bytes payload or a non-object body answers false
    // here and find reports its own refusal.
    const Json* body = payload.json();
    if (body == nullptr || !body->is_object()) return false;
    auto it = body->find(key);
    return it != body->end() && it->is_null();
}

}  // namespace

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
    std::string text = "invalid args `";
    text.append(key).append("` for command `").append(command).append("`: ").append(reason);
    return text;
}

// The command and key stay unquoted, e.g. "command open missing required key path", inside the
// backticked wrapper refuse adds.
std::string missing_key_reason(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text.append(command).append(" missing required key ").append(key);
    return text;
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
    std::string text = "command ";
    text.append(command)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    return text;
}

std::string type_mismatch_reason(const Json& value, std::string_view expected) {
    std::string text = "invalid type: " + describe(value) + ", expected ";
    text.append(expected);
    return text;
}

base::Error CommandArgs::refuse(std::string_view key, std::string_view reason) const {
    return base::Error{invalid_args(key, m_command, reason)};
}

// A bytes payload is refused first, since json() is null for it. A non-object body such as an
// array is refused with "expected a map", whatever the key.
base::Result<const Json*> CommandArgs::find(std::string_view key) const {
    const Json* body = m_payload.json();
    if (body == nullptr) return refuse(key, bytes_payload_reason(m_command, key));
    if (!body->is_object()) return refuse(key, type_mismatch_reason(*body, "a map"));
    auto it = body->find(key);
    // Null and absent both come back as a null pointer, so optional readers see nothing; required
    // readers have already caught null with holds_null.
    if (it == body->end() || it->is_null()) return static_cast<const Json*>(nullptr);
    return &*it;
}

base::Result<std::optional<std::string>> CommandArgs::optional_string(std::string_view key) const {
    return read_optional<std::string>(find(key), [&](const Json& v) -> base::Result<std::string> {
        if (!v.is_string()) return refuse(key, type_mismatch_reason(v, "a string"));
        return v.get<std::string>();
    });
}

base::Result<std::optional<bool>> CommandArgs::optional_boolean(std::string_view key) const {
    return read_optional<bool>(find(key), [&](const Json& v) -> base::Result<bool> {
        if (!v.is_boolean()) return refuse(key, type_mismatch_reason(v, "a boolean"));
        return v.get<bool>();
    });
}

base::Result<std::optional<double>> CommandArgs::optional_number(std::string_view key) const {
    return read_optional<double>(find(key), [&](const Json& v) -> base::Result<double> {
        // Integers of either sign are accepted too and converted to double.
        if (!v.is_number()) return refuse(key, type_mismatch_reason(v, "a number"));
        return v.get<double>();
    });
}

base::Result<std::optional<std::uint64_t>> CommandArgs::optional_unsigned_integer(std::string_view key) const {
    return read_optional<std::uint64_t>(find(key), [&](const Json& v) -> base::Result<std::uint64_t> {
        // Non-negative integers parsed from text are held as unsigned, so a signed value is
        // normally negative. A non-negative signed value is still taken. For example, -3 is
        // refused as "invalid value: integer `-3`, expected u64", while 2.5 or "3" gets a type
        // mismatch.
        if (v.is_number_unsigned()) return v.get<std::uint64_t>();
        if (v.is_number_integer() && v.get<std::int64_t>() >= 0)
            return static_cast<std::uint64_t>(v.get<std::int64_t>());
        if (v.is_number_integer()) {
            return refuse(key, "invalid value: integer `" + v.dump() + "`, expected u64");
        }
        return refuse(key, type_mismatch_reason(v, "u64"));
    });
}

base::Result<std::optional<Json>> CommandArgs::optional_value(std::string_view key) const {
    return read_optional<Json>(find(key), [](const Json& v) -> base::Result<Json> { return v; });
}

base::Result<std::string> CommandArgs::string(std::string_view key) const {
    // This check comes before the read because find treats null as absent, and the read would
    // otherwise call the key missing. The other required readers do the same.
    if (holds_null(m_payload, key)) return refuse(key, type_mismatch_reason(Json(), "a string"));
    return require(optional_string(key), refuse(key, missing_key_reason(m_command, key)));
}

base::Result<bool> CommandArgs::boolean(std::string_view key) const {
    if (holds_null(m_payload, key)) return refuse(key, type_mismatch_reason(Json(), "a boolean"));
    return require(optional_boolean(key), refuse(key, missing_key_reason(m_command, key)));
}

base::Result<double> CommandArgs::number(std::string_view key) const {
    if (holds_null(m_payload, key)) return refuse(key, type_mismatch_reason(Json(), "a number"));
    return require(optional_number(key), refuse(key, missing_key_reason(m_command, key)));
}

base::Result<std::uint64_t> CommandArgs::unsigned_integer(std::string_view key) const {
    if (holds_null(m_payload, key)) return refuse(key, type_mismatch_reason(Json(), "u64"));
    return require(optional_unsigned_integer(key), refuse(key, missing_key_reason(m_command, key)));
}

base::Result<std::int64_t> CommandArgs::integer(std::string_view key) const {
    if (holds_null(m_payload, key)) return refuse(key, type_mismatch_reason(Json(), "i64"));
    auto read = read_optional<std::int64_t>(find(key), [&](const Json& v) -> base::Result<std::int64_t> {
        // is_number_integer is also true for unsigned values, hence the exclusion. An unsigned
        // value is taken only up to the int64 maximum, so 9223372036854775808 is refused.
        if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return static_cast<std::int64_t>(u);
            return refuse(key, "invalid value: integer `" + v.dump() + "`, expected i64");
        }
        return refuse(key, type_mismatch_reason(v, "i64"));
    });
    return require(std::move(read), refuse(key, missing_key_reason(m_command, key)));
}

base::Result<Json> CommandArgs::value(std::string_view key) const {
    // Null is a value like any other for a raw JSON argument.
    if (holds_null(m_payload, key)) return Json();
    // Null has already been answered, so here only an absent key is missing.
    return require(optional_value(key), refuse(key, missing_key_reason(m_command, key)));
}

}  // namespace bridge
