#pragma once

// Objects that pages create through commands (menus, images, ...) live in a
// table of the web view that created them, under a number, until the page
// closes them or the web view goes away.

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
};

using ResourceId = std::uint32_t;

// A page cannot make its table grow without bound.
inline constexpr std::size_t k_max_resources_per_webview = 4096;

class ResourceRegistry {
public:
    // Adds to the table of the web view `webview_label`; fails when it is full.
    base::Result<ResourceId> add(std::string_view webview_label, std::shared_ptr<Resource> resource);

    // The resource of that number in that web view's table, of type T.
    template <typename T>
    base::Result<std::shared_ptr<T>> get(std::string_view webview_label, ResourceId id) const {
        auto found = find(webview_label, id);
        if (!found) return base::Error{found.error()};
        auto typed = std::dynamic_pointer_cast<T>(*found);
        if (!typed) return base::Error{"resource id " + std::to_string(id) + " is not of the kind this command takes"};
        return typed;
    }

    // Drops the resource; an unknown number is an error.
    base::Result<void> close(std::string_view webview_label, ResourceId id);

    // Drops every resource of the web view (it went away).
    void clear(std::string_view webview_label);

    std::size_t size(std::string_view webview_label) const;

private:
    base::Result<std::shared_ptr<Resource>> find(std::string_view webview_label, ResourceId id) const;

    struct Table {
        ResourceId next = 1;
        std::map<ResourceId, std::shared_ptr<Resource>> entries;
    };

    mutable std::mutex m_mutex;
    std::map<std::string, Table, std::less<>> m_tables;
};

std::string resource_not_found(ResourceId id);

}  // namespace shell
