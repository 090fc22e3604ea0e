#pragma once

// Objects that pages create through commands (menus, images, ...) live in a
// table of the web view that created them, under a number, until the page
// closes them or the page goes (the web view shows another page, or goes
// away).

#include "base/result.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace shell {

class Resource {
public:
    virtual ~Resource() = default;

    // The bytes it holds that a page chose the amount of (an image's
    // pixels); small fixed-size objects count as nothing and are bounded by
    // the table's count instead. Must not change once the object is made.
    virtual std::size_t held_bytes() const { return 0; }
};

using ResourceId = std::uint32_t;

// A page cannot make its table grow without bound, in number or in bytes.
inline constexpr std::size_t k_max_resources_per_webview = 4096;
inline constexpr std::size_t k_max_resource_bytes_per_webview = 256u * 1024u * 1024u;

// Counts the pages a web view has shown: a command that finishes later adds
// its object only if the page that asked is still there.
using PageNumber = std::uint64_t;

class ResourceRegistry {
public:
    // Adds to the table of the web view `webview_label`; fails when it is full.
    base::Result<ResourceId> add(std::string_view webview_label, std::shared_ptr<Resource> resource);
    // The same, for the page `page` of that web view; fails once it has gone.
    base::Result<ResourceId> add_for_page(std::string_view webview_label, PageNumber page,
                                          std::shared_ptr<Resource> resource);

    // The resource of that number in that web view's table, of type T.
    template <typename T>
    base::Result<std::shared_ptr<T>> get(std::string_view webview_label, ResourceId id) const {
        auto found = ORVANE_TRY(find(webview_label, id));
        auto typed = std::dynamic_pointer_cast<T>(found);
        if (!typed) return base::Error{"resource id " + std::to_string(id) + " is not of the kind this command takes"};
        return typed;
    }

    // Drops the resource; an unknown number is an error.
    base::Result<void> close(std::string_view webview_label, ResourceId id);

    // Drops every resource of the web view: its page has gone (another page
    // was committed, or the web view went away).
    void clear(std::string_view webview_label);

    // The page the web view shows now, as far as this table knows.
    PageNumber current_page(std::string_view webview_label) const;

    std::size_t size(std::string_view webview_label) const;
    std::size_t held_bytes(std::string_view webview_label) const;

private:
    base::Result<std::shared_ptr<Resource>> find(std::string_view webview_label, ResourceId id) const;

    struct Entry {
        std::shared_ptr<Resource> resource;
        std::size_t bytes = 0;
    };
    struct Table {
        ResourceId next = 1;
        PageNumber page = 0;
        std::size_t bytes = 0;
        std::map<ResourceId, Entry> entries;
    };

    mutable std::mutex m_mutex;
    std::map<std::string, Table, std::less<>> m_tables;
};

std::string resource_not_found(ResourceId id);
std::string page_gone();  // the refusal of an object whose page has gone

}  // namespace shell
