#pragma once

// The wire format between a page's main frame and the native side.
//
// The page bridge's isolated script world posts one string:
//   <the calling document's address, read in that world> "\n" <header> "\n" <payload>
// (an address never holds a line break, nor does JSON text). The header is
// small JSON the page's transport writes:
//   {"key": <bridge key>, "id": <call id>, "cmd": <identifier>, "bytes": <bool>}
// and the payload is the JSON text of the named arguments, or base64 bytes
// when "bytes" is true, as the page's invoke made it.
// The answer goes back as {"id": <call id>, "ok": <bool>, "value": <result or error>}.

#include "base/result.hpp"
#include "bridge/command_args.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace bridge {

// Nesting deeper than this is refused before any JSON reader recurses into it.
inline constexpr std::size_t k_max_message_depth = 128;

// The longest call the bridge carries, with the page's address, in UTF-16 code units as the
// script engine counts a string's length: 96 Mi, room for the largest image
// file the image family reads (64 MiB) as a base64 bytes payload (4 characters
// for every 3 bytes: 85.3 Mi) with its header and the page's address.
// The bridge's script world refuses a longer call before sending it, and
// the native side again before copying any of it out of the script engine.
inline constexpr std::size_t k_max_envelope_length = 96u * 1024 * 1024;

// The longest header the bridge reads, in UTF-16 code units; the bridge's
// script world refuses a longer one before sending it.
inline constexpr std::size_t k_max_header_length = 4096;

// One call as a web view hands it over.
struct BridgeCall {
    std::string page_url;
    std::string header;
    // Copies the payload out of the script engine: asked for at most once,
    // only for a call that is allowed, and only while the call is handled.
    std::function<std::string()> read_payload;
};

// The kind and length (UTF-16 code units) of one part of a posted call,
// told without copying the part out of the script engine.
struct PostedPart {
    bool is_string = false;
    std::size_t length = 0;
};

// Whether a posted call, measured as its address, header and payload, may be
// copied out of the script engine. A post of any other shape is dropped
// silently; one too long leaves a line on stderr.
bool accept_posted_call(std::span<const PostedPart> parts);

struct BridgeHeader {
    std::string key;
    std::uint64_t id = 0;
    std::string command;
    bool is_bytes = false;
};

// Reads a header. An error means the call cannot be answered at all.
base::Result<BridgeHeader> read_bridge_header(std::string_view text);

// The call's arguments: a JSON value, or the bytes of a base64 payload.
base::Result<Payload> read_payload(bool is_bytes, std::string_view text);

// The text that settles call `id` in the page.
std::string bridge_answer(std::uint64_t id, bool ok, const Json& value);

// Whether JSON text nests arrays and objects at most `max_depth` deep.
bool json_depth_within(std::string_view text, std::size_t max_depth);

}  // namespace bridge
