#pragma once

#include "utils/json.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

// The one base of every failure a screen may show: text() is written for people, never carries a
// secret, and the screen puts its own prefix in front of it.
class AppError : public std::exception {
public:
    explicit AppError(QString text);
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_text;
    std::string m_what;
};

// An answer that could be fetched but not read as the operation needs.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

// The preference store could not be read or written.
class StoreError : public AppError {
public:
    using AppError::AppError;
};

class HttpError : public AppError {
public:
    enum class Kind {
        InvalidAddress, // nothing was sent: the link is not a usable http(s) address
        ConnectionRefused,
        HostNotFound,
        Timeout,
        Tls,
        Network,   // any other transport failure, including a dropped connection
        BadStatus, // an answer arrived with a status outside 200 to 299
        TooLarge,
        MalformedAnswer, // labelled as JSON but not JSON
    };

    HttpError(Kind kind, QString text, std::optional<int> statusCode = std::nullopt,
              std::optional<Json> body = std::nullopt);

    Kind kind() const { return m_kind; }
    // Set only when an answer arrived.
    std::optional<int> statusCode() const { return m_statusCode; }
    // The decoded body of that answer: JSON as decoded, any other media type as a JSON text.
    const std::optional<Json> &body() const { return m_body; }

private:
    Kind m_kind;
    std::optional<int> m_statusCode;
    std::optional<Json> m_body;
};
