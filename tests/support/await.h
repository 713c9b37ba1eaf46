/*
 * Turns a coroutine task into a plain value that a test can inspect after blocking on it. capture
 * and captureVoid await the task inside a wrapper coroutine that catches any exception into an
 * Outcome. await() then blocks on that wrapper with QCoro::waitFor. A void task yields the empty
 * Done marker as its value.
 */
#pragma once

#include "utils/errors.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// QCoro::waitFor never returns when the awaited task throws, so every task a test waits for goes
// through this wrapper, which turns the exception into a value first.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    bool failed() const { return error != nullptr; }

    // Rethrows the stored exception only to match it against E. It returns nothing when there is
    // no error or when the error has another type, so a test can ask for a type without writing
    // its own try block.
    template <typename E> std::optional<E> errorAs() const {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }

    QString errorText() const {
        if (const auto e = errorAs<AppError>())
            return e->text();
        // A foreign exception gives a fixed placeholder text and no error gives an empty string,
        // so a failed outcome never prints as empty.
        return error ? QStringLiteral("<not an AppError>") : QString();
    }
};

struct Done {};

namespace detail {

template <typename T> QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

inline QCoro::Task<Outcome<Done>> captureVoid(QCoro::Task<void> task) {
    Outcome<Done> outcome;
    try {
        co_await std::move(task);
        outcome.value = Done{};
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

template <typename T> Outcome<T> await(QCoro::Task<T> task) {
    return QCoro::waitFor(detail::capture(std::move(task)));
}

inline Outcome<Done> await(QCoro::Task<void> task) {
    return QCoro::waitFor(detail::captureVoid(std::move(task)));
}
