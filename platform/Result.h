#pragma once
// What a call that can fail gives back: its value, or the reason it failed, as one line that a
// message can show. Nothing here knows of windows, so every library can use it.

#include <optional>
#include <string>
#include <utility>

namespace platform {

// Why a call failed. A call fails by returning one: `return platform::Failure{"no such file"};`
struct Failure {
    std::string reason;
};

// A value, or the Failure that stands in its place.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}

    bool ok() const { return m_value.has_value(); }
    // Why it failed; empty when it did not.
    const std::string& reason() const { return m_reason; }
    // The value, when ok(); asking a failed Result for one throws std::bad_optional_access.
    T& value() { return m_value.value(); }
    const T& value() const { return m_value.value(); }

private:
    std::optional<T> m_value;
    std::string m_reason;
};

// What a call that gives nothing back gives: done (`return {};`), or the Failure.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_reason(std::move(failure.reason)) {}

    bool ok() const { return !m_failed; }
    const std::string& reason() const { return m_reason; }

private:
    bool m_failed = false;
    std::string m_reason;
};
using Outcome = Result<void>;

} // namespace platform
