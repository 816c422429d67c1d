// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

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

    // Reading the value of a failed call is a fault of the caller: it stops the program with a
    // message in every build, rather than reading what is not there.
    const T& value() const& { return held(); }
    T& value() & { return held(); }
    T&& value() && { return std::move(held()); }
    const T* operator->() const { return &held(); }
    T* operator->() { return &held(); }
    const T& operator*() const& { return held(); }
    T& operator*() & { return held(); }

    // Empty when the call succeeded.
    const QString& error() const { return error_; }

private:
    const T& held() const
    {
        if (!value_.has_value())
            qFatal("Result: the value of a failed call was read (%s)", qPrintable(error_));
        return *value_;
    }
    T& held()
    {
        if (!value_.has_value())
            qFatal("Result: the value of a failed call was read (%s)", qPrintable(error_));
        return *value_;
    }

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
