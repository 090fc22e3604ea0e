/*
 * Turns a page's bridge envelope into a BridgeRequest and builds the text of the answer.
 * read_bridge_request splits the page's address off at the first line break, parses the message
 * once json_depth_within has passed it, and moves the key, command and payload text out of it. The
 * payload stays unread text until read_payload makes it a JSON value or, for a bytes payload,
 * base64-decoded bytes. bridge_answer serialises the result of a call.
 */
#include "shell/bridge_message.hpp"

#include <array>
#include <optional>

namespace shell {

namespace {

// `what` names the text with its verb: "the envelope is", "the arguments are".
base::Result<bridge::Json> parse_json(std::string_view text, std::string_view what) {
    if (!json_depth_within(text, k_max_message_depth)) {
        return base::Error{std::string(what) + " nested deeper than " + std::to_string(k_max_message_depth) + " levels"};
    }
    // With exceptions off, a parse failure yields a discarded value instead of throwing, and the
    // next line turns that into an error.
    bridge::Json value = bridge::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return base::Error{std::string(what) + " not valid JSON"};
    return value;
}

// Moves the text out of the message: an argument text is never copied.
std::optional<std::string> take_string_field(bridge::Json& object, const char* name) {
    // Each field is taken at most once below, so the empty string left behind in the object is
    // never read again.
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return std::move(it->get_ref<std::string&>());
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    static constexpr auto table = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        return t;
    }();
    // Only whole 4-character groups are accepted, and an empty text decodes to zero bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    // Padding is at most the last two characters. An 8-character text ending in "==" decodes to 6
    // bytes in the loop, and the resize below keeps 4 of them.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pad = i >= text.size() - padding;
        // Padding positions count as zero sextets. Any other character outside the alphabet,
        // including an '=' that comes before the padding, maps to -1 and fails the decode.
        const std::int8_t sextet = pad ? 0 : table[static_cast<unsigned char>(text[i])];
        if (sextet < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(sextet);
        // Every fourth sextet completes 24 bits, which are split into three bytes from high to
        // low.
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

bool json_depth_within(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    // Brackets inside strings are skipped, and backslash escapes are tracked so that an escaped
    // quote does not end a string. A closing bracket at depth 0 is ignored. With max_depth 1,
    // "[[1]]" fails on its second '[', which reaches depth 2.
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return true;
}

base::Result<BridgeRequest> read_bridge_request(std::string_view envelope) {
    const std::size_t line_end = envelope.find('\n');
    // The page's address is everything before the first line break, and the message is everything
    // after it.
    if (line_end == std::string_view::npos) return base::Error{"the envelope lacks the page's address or the message"};
    auto message = parse_json(envelope.substr(line_end + 1), "the message is");
    if (!message) return base::Error{message.error()};
    if (!message->is_object()) return base::Error{"the message is not an object"};

    BridgeRequest request;
    request.page_url = std::string(envelope.substr(0, line_end));
    auto key = take_string_field(*message, "key");
    auto command = take_string_field(*message, "cmd");
    auto id = message->find("id");
    // The id must be a JSON unsigned integer, so a negative or fractional id fails here just like
    // a missing one.
    if (!key || !command || id == message->end() || !id->is_number_unsigned()) {
        return base::Error{"the message lacks its key, call id or command"};
    }
    request.key = std::move(*key);
    request.command = std::move(*command);
    request.id = id->get<std::uint64_t>();
    // A bytes field takes precedence over args, and a message with neither gets the empty object
    // "{}" as its arguments.
    if (auto bytes = take_string_field(*message, "bytes")) {
        request.is_bytes = true;
        request.payload_text = std::move(*bytes);
    } else if (auto args = take_string_field(*message, "args")) {
        request.payload_text = std::move(*args);
    } else {
        request.payload_text = "{}";
    }
    return request;
}

base::Result<bridge::Payload> read_payload(const BridgeRequest& request) {
    if (request.is_bytes) {
        auto bytes = decode_base64(request.payload_text);
        if (!bytes) return base::Error{"the bytes payload is not valid base64"};
        return bridge::Payload{std::move(*bytes)};
    }
    auto args = parse_json(request.payload_text, "the arguments are");
    if (!args) return base::Error{args.error()};
    return bridge::Payload{std::move(*args)};
}

std::string bridge_answer(std::uint64_t id, bool ok, const bridge::Json& value) {
    // The call id goes back unchanged, so the answer settles the same call the page made; ok and
    // value are sent as given.
    bridge::Json answer = {{"id", id}, {"ok", ok}, {"value", value}};
    // Invalid UTF-8 in a result must not stop the answer.
    return answer.dump(-1, ' ', false, bridge::Json::error_handler_t::replace);
}

}  // namespace shell
