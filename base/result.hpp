#pragma once

// Failures inside the application's parts are values, never exceptions across
// layers: a Result holds either the value or a human-readable error text.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace base {

struct Error {
    std::string message;

    // The same failure, told in its caller's context: "reading the manifest: " + message.
    Error with_prefix(std::string_view prefix) && {
        message.insert(0, prefix);
        return std::move(*this);
    }
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const std::string& error() const { return std::get<1>(m_state).message; }

    // The same result, a failure's text told in the caller's context.
    Result with_prefix(std::string_view prefix) && {
        if (ok()) return std::move(*this);
        return std::get<1>(std::move(m_state)).with_prefix(prefix);
    }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error.message; }

    Result with_prefix(std::string_view prefix) && {
        if (ok()) return std::move(*this);
        return std::move(m_error).with_prefix(prefix);
    }

private:
    Error m_error;
    bool m_failed = false;
};

}  // namespace base

namespace base::detail {
template <typename T>
T take_value(Result<T>&& result) {
    return std::move(result).value();
}
inline void take_value(Result<void>&&) {}
}  // namespace base::detail

// The value of a Result, or, when it failed, a return of its error from the
// enclosing function (which returns a Result of any type):
//   auto manifest = ORVANE_TRY(read_manifest(text));
//   ORVANE_TRY(write_file(path, bytes).with_prefix("saving the icon: "));
// A statement expression: the one early return C++ has no other words for.
#define ORVANE_TRY(...)                                                          \
    __extension__({                                                              \
        auto orvane_try_result = (__VA_ARGS__);                                  \
        if (!orvane_try_result) return ::base::Error{orvane_try_result.error()}; \
        ::base::detail::take_value(std::move(orvane_try_result));                \
    })
