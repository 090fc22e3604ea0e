#pragma once

// The page bridge's native end: every message from a page's main frame
// passes the key check and the access check here before any command runs.

#include "base/log_text.hpp"
#include "bridge/access/capability_set.hpp"
#include "bridge/command_family.hpp"
#include "bridge/routing/bridge_message.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// Where the application's own pages are served: a page on this scheme and
// host is local, any other remote. The router's owner names it, as it does
// for the content it serves there.
struct LocalOrigin {
    std::string scheme;
    std::string host;
};

class Router {
public:
    using PostToMain = std::function<void(std::function<void()>)>;
    // Sends the answer text to the page that made the call; main thread only.
    using Answer = std::function<void(std::string)>;

    Router(CapabilitySet capabilities, std::string key, LocalOrigin local_origin, TaskRunner& tasks,
           PostToMain post_to_main);

    const std::string& key() const { return m_key; }

    void add_family(std::unique_ptr<CommandFamily> family);
    // Each family with its entry of the plugin settings (null when absent).
    base::Result<void> initialize_families(const std::map<std::string, Json>& plugins);
    // The families' page scripts, in the order the families were added.
    std::vector<std::string_view> family_page_scripts() const;

    // One call from the main frame of a web view. The window label is read
    // under the lock, at the moment of the check. Calls whose header cannot
    // be read, or carries the wrong key, get no answer. Key, caller, access
    // and command are decided on the header; only an allowed call has its
    // payload read. An exception while the call is handled answers the call
    // with its text and goes no further.
    void handle(const BridgeCall& call, const std::function<std::string()>& window_label,
                std::string_view webview_label, Answer answer);

private:
    CommandFamily* find_family(std::string_view name) const;
    void route(const BridgeCall& call, const std::function<std::string()>& window_label, std::string_view webview_label,
               const Answer& answer);
    void invoke(CommandFamily& family, const Invocation& call, std::uint64_t id, const Answer& answer);
    // One line about a dropped message, through `limit`.
    static void log_dropped(base::LogRateLimit& limit, std::string_view about, const std::string& line);

    std::mutex m_capabilities_lock;
    CapabilitySet m_capabilities;
    std::string m_key;
    LocalOrigin m_local_origin;
    TaskRunner& m_tasks;
    PostToMain m_post_to_main;
    std::vector<std::unique_ptr<CommandFamily>> m_families;
    // Any page can send these as fast as it likes: a few lines a second.
    base::LogRateLimit m_wrong_key_log{5, std::chrono::seconds(1)};
    base::LogRateLimit m_unreadable_log{20, std::chrono::seconds(1)};
};

}  // namespace bridge
