#include "shell/resources.hpp"

namespace shell {

std::string resource_not_found(ResourceId id) { return "resource id " + std::to_string(id) + " not found"; }

base::Result<ResourceId> ResourceRegistry::add(std::string_view webview_label, std::shared_ptr<Resource> resource) {
    std::lock_guard lock(m_mutex);
    auto it = m_tables.find(webview_label);
    if (it == m_tables.end()) it = m_tables.emplace(std::string(webview_label), Table{}).first;
    Table& table = it->second;
    if (table.entries.size() >= k_max_resources_per_webview) {
        return base::Error{"the web view holds " + std::to_string(k_max_resources_per_webview) +
                           " resources already; close some first"};
    }
    // Numbers are not reused while the web view lives.
    if (table.next == 0) return base::Error{"the web view has used up its resource numbers"};
    const ResourceId id = table.next++;
    table.entries.emplace(id, std::move(resource));
    return id;
}

base::Result<std::shared_ptr<Resource>> ResourceRegistry::find(std::string_view webview_label, ResourceId id) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    if (table == m_tables.end()) return base::Error{resource_not_found(id)};
    auto entry = table->second.entries.find(id);
    if (entry == table->second.entries.end()) return base::Error{resource_not_found(id)};
    return entry->second;
}

base::Result<void> ResourceRegistry::close(std::string_view webview_label, ResourceId id) {
    std::shared_ptr<Resource> dropped;  // released outside the lock
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    if (table == m_tables.end()) return base::Error{resource_not_found(id)};
    auto entry = table->second.entries.find(id);
    if (entry == table->second.entries.end()) return base::Error{resource_not_found(id)};
    dropped = std::move(entry->second);
    table->second.entries.erase(entry);
    return {};
}

void ResourceRegistry::clear(std::string_view webview_label) {
    std::lock_guard lock(m_mutex);
    if (auto table = m_tables.find(webview_label); table != m_tables.end()) table->second.entries.clear();
}

std::size_t ResourceRegistry::size(std::string_view webview_label) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    return table == m_tables.end() ? 0 : table->second.entries.size();
}

}  // namespace shell
