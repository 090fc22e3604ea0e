#pragma once

// The wire format between a page's main frame and the native side.
//
// The page bridge's isolated script world sends an envelope it builds itself:
//   <the calling document's address, read in that world> "\n" <message text>
// (a document's address never holds a line break), where the message text
// comes from the page's transport and is passed on untouched:
//   {"key": <bridge key>, "id": <call id>, "cmd": <identifier>,
//    "args": <JSON text of the named arguments>} or {..., "bytes": <base64>}
// The answer goes back as {"id": <call id>, "ok": <bool>, "value": <result or error>}.

#include "base/result.hpp"
#include "bridge/command_args.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// Nesting deeper than this is refused before any JSON reader recurses into it.
inline constexpr std::size_t k_max_message_depth = 128;

// The longest envelope the bridge carries, in UTF-16 code units as the
// script engine counts a string's length: 96 Mi, room for the largest image
// file the image family reads (64 MiB) as a base64 bytes payload (4 characters
// for every 3 bytes: 85.3 Mi) with its message and the page's address.
// The bridge's script world refuses a longer message before sending it, and
// the native side again before copying it out of the script engine.
inline constexpr std::size_t k_max_envelope_length = 96u * 1024 * 1024;

struct BridgeRequest {
    std::string page_url;
    std::string key;
    std::uint64_t id = 0;
    std::string command;
    // The payload as the page sent it; read only once the call is allowed.
    bool is_bytes = false;
    std::string payload_text;
};

// Reads an envelope. An error means the message cannot be answered at all.
base::Result<BridgeRequest> read_bridge_request(std::string_view envelope);

// The call's arguments: a JSON value, or the bytes of a bytes payload.
base::Result<bridge::Payload> read_payload(const BridgeRequest& request);

// The text that settles call `id` in the page.
std::string bridge_answer(std::uint64_t id, bool ok, const bridge::Json& value);

// Whether JSON text nests arrays and objects at most `max_depth` deep.
bool json_depth_within(std::string_view text, std::size_t max_depth);

}  // namespace shell
