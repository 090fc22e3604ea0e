#pragma once

// Channels carry data from a native command to its page in pieces: the
// command creates a channel and pushes to it; the page collects the queue
// with the channel-data command. A channel belongs to the web view and page
// that the command was called from: its id is random, only that web view can
// fetch it, and it goes when that page goes. Safe to use from any thread.

#include "base/result.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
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

    // A random id, unlike that of any channel held now, for the page that
    // the web view `webview_label` shows. Ids stay below 2^53, so that pages
    // read them exactly as numbers.
    std::uint64_t create(std::string_view webview_label);

    // Fails for an unknown or closed channel, or when the message would take
    // the channel over its limits.
    base::Result<void> push(std::uint64_t id, ChannelMessage message);

    // Takes everything queued, for the web view that owns the channel. Once a
    // closed channel has been fetched, it is gone and later fetches fail with
    // "channel {id} not found"; so does a fetch from any other web view, which
    // learns nothing of the channel.
    base::Result<ChannelFetch> fetch(std::uint64_t id, std::string_view webview_label);

    // No more pushes; queued data can still be fetched once.
    base::Result<void> close(std::uint64_t id);

    // The web view's page has gone (another page was committed, or the web
    // view went away): its channels go with it, and pushes to them fail.
    void drop_webview(std::string_view webview_label);

    std::size_t size() const;  // channels currently open or holding data

private:
    struct Channel {
        std::string webview;  // the owner
        std::deque<ChannelMessage> queue;
        std::size_t bytes = 0;
        bool closed = false;
    };

    ChannelLimits m_limits;
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, Channel> m_channels;
};

std::string channel_not_found(std::uint64_t id);

}  // namespace bridge
