/*
 * Keeps, for each web view label, a table of resources numbered from a counter, with their byte
 * total and a page number, all behind one mutex. add stamps a resource with the current page.
 * add_for_page refuses the resource once clear has moved the table on to a later page, so work
 * begun for a page that is gone leaves nothing behind. clear drops every entry and advances the
 * page. The queries answer 0, or an error, for a label that has no table.
 */
#include "shell/resources.hpp"

#include <utility>
#include <vector>

namespace shell {

std::string resource_not_found(ResourceId id) { return "resource id " + std::to_string(id) + " not found"; }

std::string page_gone() { return "the page that made this call has gone"; }

// current_page and add_for_page each take the lock on their own, so a clear between them makes
// add_for_page refuse with page_gone.
base::Result<ResourceId> ResourceRegistry::add(std::string_view webview_label, std::shared_ptr<Resource> resource) {
    return add_for_page(webview_label, current_page(webview_label), std::move(resource));
}

base::Result<ResourceId> ResourceRegistry::add_for_page(std::string_view webview_label, PageNumber page,
                                                        std::shared_ptr<Resource> resource) {
    // Measured before the lock is taken, so the resource's own code runs outside the registry's
    // mutex.
    const std::size_t bytes = resource->held_bytes();
    std::lock_guard lock(m_mutex);
    auto it = m_tables.find(webview_label);
    if (it == m_tables.end()) it = m_tables.emplace(std::string(webview_label), Table{}).first;
    Table& table = it->second;
    if (table.page != page) return base::Error{page_gone()};
    if (table.entries.size() >= k_max_resources_per_webview) {
        return base::Error{"the web view holds " + std::to_string(k_max_resources_per_webview) +
                           " resources already; close some first"};
    }
    // Written as a subtraction so that the sum cannot overflow. table.bytes only grows by amounts
    // that pass this check, so it never exceeds the limit and the difference stays valid.
    if (bytes > k_max_resource_bytes_per_webview - table.bytes) {
        return base::Error{"the web view's resources hold " + std::to_string(table.bytes) + " bytes; " +
                           std::to_string(bytes) + " more would pass the " +
                           std::to_string(k_max_resource_bytes_per_webview) + " it may hold; close some first"};
    }
    // Numbers are not reused while the web view lives.
    if (table.next == 0) return base::Error{"the web view has used up its resource numbers"};
    const ResourceId id = table.next++;
    table.entries.emplace(id, Entry{std::move(resource), bytes});
    table.bytes += bytes;
    return id;
}

base::Result<std::shared_ptr<Resource>> ResourceRegistry::find(std::string_view webview_label, ResourceId id) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    if (table == m_tables.end()) return base::Error{resource_not_found(id)};
    auto entry = table->second.entries.find(id);
    if (entry == table->second.entries.end()) return base::Error{resource_not_found(id)};
    return entry->second.resource;
}

base::Result<void> ResourceRegistry::close(std::string_view webview_label, ResourceId id) {
    // Declared before the lock_guard, so it is destroyed after the lock is released, and the
    // resource's destructor runs outside the mutex.
    std::shared_ptr<Resource> dropped;  // released outside the lock
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    if (table == m_tables.end()) return base::Error{resource_not_found(id)};
    auto entry = table->second.entries.find(id);
    if (entry == table->second.entries.end()) return base::Error{resource_not_found(id)};
    dropped = std::move(entry->second.resource);
    table->second.bytes -= entry->second.bytes;
    table->second.entries.erase(entry);
    return {};
}

void ResourceRegistry::clear(std::string_view webview_label) {
    std::map<ResourceId, Entry> dropped;  // released outside the lock
    std::lock_guard lock(m_mutex);
    // Made if missing: the next page must differ even from a page that made nothing.
    auto table = m_tables.find(webview_label);
    if (table == m_tables.end()) table = m_tables.emplace(std::string(webview_label), Table{}).first;
    dropped.swap(table->second.entries);
    table->second.bytes = 0;
    // Advancing the page makes any add_for_page still holding the old number fail with page_gone.
    ++table->second.page;
}

PageNumber ResourceRegistry::current_page(std::string_view webview_label) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    return table == m_tables.end() ? 0 : table->second.page;
}

std::size_t ResourceRegistry::size(std::string_view webview_label) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    return table == m_tables.end() ? 0 : table->second.entries.size();
}

std::size_t ResourceRegistry::held_bytes(std::string_view webview_label) const {
    std::lock_guard lock(m_mutex);
    auto table = m_tables.find(webview_label);
    return table == m_tables.end() ? 0 : table->second.bytes;
}

}  // namespace shell
