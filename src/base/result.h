#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace pkp {

// The error side of a Result: the text the user is shown, already in Japanese.
struct Failure {
    QString error;
};

inline Failure failure(QString error)
{
    return Failure{std::move(error)};
}

// What a fallible core call returns: a value or an error text, never both.
// The core only reports; the window decides what to show.
template <typename T = void> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure f) : error_(std::move(f.error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }

    // Empty when the call succeeded.
    const QString& error() const { return error_; }

private:
    std::optional<T> value_;
    QString error_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure f) : failed_(true), error_(std::move(f.error)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};

// Passes on the failure of one call as the failure of another of a different value type.
template <typename T> Failure failureOf(const Result<T>& r)
{
    return Failure{r.error()};
}

} // namespace pkp
