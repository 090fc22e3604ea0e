#include "bridge/access/channel_registry.hpp"

#include <iterator>
#include <random>
#include <string>

namespace bridge {

namespace {

std::size_t message_size(const ChannelMessage& message) {
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&message)) return bytes->size();
    // Replacement keeps a string with broken UTF-8 from throwing here.
    return std::get<nlohmann::json>(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}

}  // namespace

std::string channel_not_found(std::uint64_t id) { return "channel " + std::to_string(id) + " not found"; }

std::uint64_t ChannelRegistry::create(std::string_view webview_label) {
    // Not guessable, so that a page cannot aim at another page's channel even
    // where the owner check would not stop it. Numbers of 53 bits and less
    // survive a page's number type; 0 is left out.
    static constexpr std::uint64_t k_id_mask = (std::uint64_t{1} << 53) - 1;
    std::random_device source;
    Channel channel;
    channel.webview = std::string(webview_label);
    std::lock_guard lock(m_mutex);
    for (;;) {
        const std::uint64_t id = ((std::uint64_t{source()} << 32) | source()) & k_id_mask;
        if (id != 0 && m_channels.try_emplace(id, std::move(channel)).second) return id;
    }
}

base::Result<void> ChannelRegistry::push(std::uint64_t id, ChannelMessage message) {
    // Sized outside the lock: serialising JSON can take a while.
    std::size_t size = message_size(message);
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(id);
    if (it == m_channels.end()) return base::Error{channel_not_found(id)};
    Channel& channel = it->second;
    if (channel.closed) return base::Error{"channel " + std::to_string(id) + " is closed"};
    if (channel.queue.size() >= m_limits.max_messages || size > m_limits.max_bytes - channel.bytes) {
        return base::Error{"channel " + std::to_string(id) + " is full"};
    }
    channel.queue.push_back(std::move(message));
    channel.bytes += size;
    return {};
}

base::Result<ChannelFetch> ChannelRegistry::fetch(std::uint64_t id, std::string_view webview_label) {
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(id);
    if (it == m_channels.end() || it->second.webview != webview_label) return base::Error{channel_not_found(id)};
    Channel& channel = it->second;
    ChannelFetch out;
    out.messages.reserve(channel.queue.size());
    for (ChannelMessage& message : channel.queue) out.messages.push_back(std::move(message));
    out.closed = channel.closed;
    channel.queue.clear();
    channel.bytes = 0;
    if (channel.closed) m_channels.erase(it);
    return out;
}

base::Result<void> ChannelRegistry::close(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    auto it = m_channels.find(id);
    if (it == m_channels.end()) return base::Error{channel_not_found(id)};
    it->second.closed = true;
    return {};
}

void ChannelRegistry::drop_webview(std::string_view webview_label) {
    std::map<std::uint64_t, Channel> dropped;  // released outside the lock
    std::lock_guard lock(m_mutex);
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        auto next = std::next(it);
        if (it->second.webview == webview_label) dropped.insert(m_channels.extract(it));
        it = next;
    }
}

std::size_t ChannelRegistry::size() const {
    std::lock_guard lock(m_mutex);
    return m_channels.size();
}

}  // namespace bridge
