/*
 * Checks and reads the posted parts of a call and writes the answer text for the page.
 * accept_posted_call measures a post before anything is copied. read_bridge_header then parses the
 * header, and read_payload reads the argument text as JSON or base64. Both JSON reads pass
 * json_depth_within first, so the parser never meets nesting deeper than k_max_message_depth.
 * bridge_answer writes the reply for a call id.
 */
#include "bridge/routing/bridge_message.hpp"

#include <array>
#include <cstdio>
#include <optional>

namespace bridge {

namespace {

// `what` names the text with its verb: "the message is", "the arguments are".
base::Result<Json> parse_json(std::string_view text, std::string_view what) {
    if (!json_depth_within(text, k_max_message_depth)) {
        return base::Error{std::string(what) + " nested deeper than " + std::to_string(k_max_message_depth) +
                           " levels"};
    }
    // With exceptions off, bad text comes back as a discarded value. For `what` "the arguments
    // are", that gives "the arguments are not valid JSON".
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return base::Error{std::string(what) + " not valid JSON"};
    return value;
}

// Accepts only whole 4-character groups, with '=' counted only in the last two positions. Each
// group fills 24 bits that are written out as three bytes. Padded positions decode as zero, and
// their bytes are dropped at the end, so a final group with one '=' keeps two bytes. Empty text
// gives no bytes.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    // Built at compile time: each byte value maps to its 6-bit value, or to -1 for characters
    // outside the standard alphabet.
    static constexpr auto table = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return t;
    }();
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An '=' anywhere before the padding, or any character outside the alphabet, reads as -1
        // and fails the decode.
        const bool pad = i >= text.size() - padding;
        const std::int8_t sextet = pad ? std::int8_t{0} : table[static_cast<unsigned char>(text[i])];
        if (sextet < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(sextet);
        if (i % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(buffer >> 16));
            bytes.push_back(static_cast<std::uint8_t>(buffer >> 8));
            bytes.push_back(static_cast<std::uint8_t>(buffer));
            buffer = 0;
        }
    }
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace

// Counts brackets only outside strings, and tracks backslash escapes so an escaped quote does not
// end a string. A stray closing bracket never takes the depth below zero. With max_depth 2,
// "[[1]]" passes, while "[[[1]]]" fails at the third '['. Text that is not JSON is only measured,
// not judged.
bool json_depth_within(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return true;
}

// Works from the lengths the script engine reports. Parts of 30, 80 and 1000 units total 1112 with
// the two line breaks, and that total is compared with k_max_envelope_length. A wrong part count
// or a non-string part is refused without a log line.
bool accept_posted_call(std::span<const PostedPart> parts) {
    if (parts.size() != 3) return false;
    std::size_t length = 2;  // the line breaks after the address and the header
    for (const PostedPart& part : parts) {
        if (!part.is_string) return false;
        length += part.length;
    }
    // The bridge's script world refuses longer calls and headers; one that
    // gets here anyway is dropped before any of it is copied.
    if (parts[1].length > k_max_header_length) {
        std::fprintf(stderr, "page bridge: dropped a message whose header is longer than %zu characters\n",
                     k_max_header_length);
        return false;
    }
    if (length > k_max_envelope_length) {
        std::fprintf(stderr, "page bridge: dropped a message longer than %zu characters\n", k_max_envelope_length);
        return false;
    }
    return true;
}

base::Result<BridgeHeader> read_bridge_header(std::string_view text) {
    // This size check runs before any parsing.
    if (text.size() > k_max_header_length * 3) return base::Error{"the message's header is too long"};
    auto header = ORVANE_TRY(parse_json(text, "the message is"));
    if (!header.is_object()) return base::Error{"the message is not an object"};

    const auto key = header.find("key");
    const auto id = header.find("id");
    const auto command = header.find("cmd");
    const auto bytes = header.find("bytes");
    // The id must be a non-negative integer, which is held as unsigned, so a negative or
    // fractional id is refused. A missing "bytes" means a JSON payload.
    if (key == header.end() || !key->is_string() || id == header.end() || !id->is_number_unsigned() ||
        command == header.end() || !command->is_string()) {
        return base::Error{"the message lacks its key, call id or command"};
    }
    if (bytes != header.end() && !bytes->is_boolean()) {
        return base::Error{"the message's payload kind is not a boolean"};
    }
    return BridgeHeader{key->get<std::string>(), id->get<std::uint64_t>(), command->get<std::string>(),
                        bytes != header.end() && bytes->get<bool>()};
}

base::Result<Payload> read_payload(bool is_bytes, std::string_view text) {
    if (is_bytes) {
        auto bytes = decode_base64(text);
        if (!bytes) return base::Error{"the bytes payload is not valid base64"};
        return Payload{std::move(*bytes)};
    }
    auto args = ORVANE_TRY(parse_json(text, "the arguments are"));
    return Payload{std::move(args)};
}

// With id 7, ok true and value 3, the answer is {"id":7,"ok":true,"value":3}. A failure's value is
// its message as a JSON string.
std::string bridge_answer(std::uint64_t id, bool ok, const Json& value) {
    // Written around the value rather than built as an object holding it, so
    // that a large result is not copied once more on its way out. Invalid
    // UTF-8 in a result must not stop the answer.
    std::string answer = "{\"id\":" + std::to_string(id) + (ok ? ",\"ok\":true" : ",\"ok\":false") + ",\"value\":";
    answer += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    answer += '}';
    return answer;
}

}  // namespace bridge
