#pragma once

// Channels carry data from a native command to its page in pieces: the
// command creates a channel and pushes to it; the page collects the queue
// with the channel-data command. Safe to use from any thread.

#include "base/result.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

using ChannelMessage = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// A channel holds at most this much unfetched data; a push beyond it is
// refused rather than dropping data silently or growing without bound.
struct ChannelLimits {
    std::size_t max_messages = 1024;
    std::size_t max_bytes = 16u * 1024u * 1024u;  // bytes messages by size, JSON by its serialised size
};

struct ChannelFetch {
    std::vector<ChannelMessage> messages;  // oldest first
    bool closed = false;                   // the sender is done; the channel is gone after this fetch
};

class ChannelRegistry {
public:
    explicit ChannelRegistry(ChannelLimits limits = {}) : m_limits(limits) {}

    // A fresh id, never handed out before by this registry.
    std::uint64_t create();

    // Fails for an unknown or closed channel, or when the message would take
    // the channel over its limits.
    base::Result<void> push(std::uint64_t id, ChannelMessage message);

    // Takes everything queued. Once a closed channel has been fetched, it is
    // gone and later fetches fail with "channel {id} not found".
    base::Result<ChannelFetch> fetch(std::uint64_t id);

    // No more pushes; queued data can still be fetched once.
    base::Result<void> close(std::uint64_t id);

    std::size_t size() const;  // channels currently open or holding data

private:
    struct Channel {
        std::deque<ChannelMessage> queue;
        std::size_t bytes = 0;
        bool closed = false;
    };

    ChannelLimits m_limits;
    mutable std::mutex m_mutex;
    std::uint64_t m_next_id = 1;
    std::map<std::uint64_t, Channel> m_channels;
};

std::string channel_not_found(std::uint64_t id);

}  // namespace bridge
