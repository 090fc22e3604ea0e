// The command argument reader on what a page can send: a key (the first line
// of the input) read from a JSON payload (the rest), or from raw bytes when
// the rest is not JSON. Every read answers a value or the one refusal
// wrapper, and the required, optional and raw readers agree with each other.

#include "bridge/command_args.hpp"
#include "fuzz_check.hpp"

#include <string>

namespace {

using bridge::CommandArgs;
using bridge::Json;

constexpr std::string_view k_command = "fuzz";

bool is_refusal(const std::string& error, std::string_view key) {
    return error.starts_with(bridge::invalid_args(key, k_command, "")) &&
           error.size() > bridge::invalid_args(key, k_command, "").size();
}

// A required read answers what the optional read answers; nothing there is
// "missing required key" (or, for a present null, a refusal of its own).
template <typename T, typename Optional>
void check_agreement(const base::Result<T>& required, const base::Result<std::optional<Optional>>& optional,
                     std::string_view key, bool holds_null) {
    FUZZ_REQUIRE(required.ok() || is_refusal(required.error(), key));
    FUZZ_REQUIRE(optional.ok() || is_refusal(optional.error(), key));
    if (!optional) {
        FUZZ_REQUIRE(!required.ok());
        return;
    }
    if (optional->has_value()) {
        FUZZ_REQUIRE(required.ok());
        FUZZ_REQUIRE(*required == static_cast<T>(**optional));
        return;
    }
    FUZZ_REQUIRE(!required.ok());
    if (!holds_null) {
        FUZZ_REQUIRE(required.error() ==
                     bridge::invalid_args(key, k_command, bridge::missing_key_reason(k_command, key)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::as_text(data, size);
    const std::size_t end_of_key = input.find('\n');
    if (end_of_key == std::string_view::npos) return 0;
    const std::string key(input.substr(0, end_of_key));
    const std::string_view rest = input.substr(end_of_key + 1);

    Json parsed = Json::parse(rest, nullptr, false);
    bridge::Payload payload;
    if (parsed.is_discarded()) {
        payload.body = std::vector<std::uint8_t>(rest.begin(), rest.end());
    } else {
        payload.body = std::move(parsed);
    }
    const CommandArgs args(k_command, payload);

    const Json* body = payload.json();
    const Json* present = nullptr;
    if (body != nullptr && body->is_object()) {
        auto it = body->find(key);
        if (it != body->end()) present = &*it;
    }
    const bool holds_null = present != nullptr && present->is_null();

    // Raw values come back exactly as sent, null included.
    const auto value = args.value(key);
    const auto optional_value = args.optional_value(key);
    FUZZ_REQUIRE(value.ok() || is_refusal(value.error(), key));
    if (present != nullptr && value) FUZZ_REQUIRE(*value == *present);
    if (body == nullptr || !body->is_object()) {
        FUZZ_REQUIRE(!value.ok() && !optional_value.ok());
        FUZZ_REQUIRE(value.error() == optional_value.error());
    }
    if (optional_value && optional_value->has_value()) FUZZ_REQUIRE(**optional_value == *present);

    const auto text = args.string(key);
    check_agreement(text, args.optional_string(key), key, holds_null);
    if (text) FUZZ_REQUIRE(present->is_string() && present->get<std::string>() == *text);

    check_agreement(args.boolean(key), args.optional_boolean(key), key, holds_null);
    const auto number = args.number(key);
    check_agreement(number, args.optional_number(key), key, holds_null);
    if (number) FUZZ_REQUIRE(present->is_number());

    const auto unsigned_integer = args.unsigned_integer(key);
    check_agreement(unsigned_integer, args.optional_unsigned_integer(key), key, holds_null);
    const auto integer = args.integer(key);
    FUZZ_REQUIRE(integer.ok() || is_refusal(integer.error(), key));
    // A whole number that both readers accept is the same number.
    if (unsigned_integer && integer) {
        FUZZ_REQUIRE(static_cast<std::uint64_t>(*integer) == *unsigned_integer);
    }
    if (integer || unsigned_integer) FUZZ_REQUIRE(present->is_number_integer());
    return 0;
}
