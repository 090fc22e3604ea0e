#pragma once

// Owning and weak pointers for what GLib, GTK and WebKitGTK hand out, so that
// every reference the backend holds is released exactly once.

#include <glib-object.h>

#include <memory>

namespace shell::gtk {

// Releases with `Free`: g_object_unref for GObjects, the type's own unref or
// free function otherwise (g_bytes_unref, g_free, gdk_event_free...).
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* object) const {
        Free(object);
    }
};

// One reference, released once when the pointer goes. Not copyable: a second
// owner takes its own reference with add_ref, so every reference is taken
// where it can be seen.
template <class T, auto Free = &g_object_unref>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

// Takes over a reference the caller was given ("transfer full").
template <auto Free = &g_object_unref, class T>
Owned<T, Free> adopt(T* object) {
    return Owned<T, Free>(object);
}

// A reference of our own to a GObject we were only lent ("transfer none").
template <class T>
Owned<T> add_ref(T* object) {
    return Owned<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// A GObject pointer that GObject clears when the object goes; it keeps no
// reference. Neither copied nor moved: GObject holds the pointer's address.
template <class T>
class Weak {
public:
    Weak() = default;
    explicit Weak(T* object) { reset(object); }
    ~Weak() { reset(); }
    Weak(const Weak&) = delete;
    Weak& operator=(const Weak&) = delete;

    void reset(T* object = nullptr) {
        if (m_object != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_object), address());
        m_object = object;
        if (m_object != nullptr) g_object_add_weak_pointer(G_OBJECT(m_object), address());
    }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    gpointer* address() { return reinterpret_cast<gpointer*>(&m_object); }

    T* m_object = nullptr;
};

}  // namespace shell::gtk
