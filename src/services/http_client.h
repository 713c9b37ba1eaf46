#pragma once

#include "utils/errors.h"
#include "utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

// A decoded answer of the attendance server.
struct HttpAnswer {
    int statusCode = 0;
    bool isJson = false; // labelled with a JSON media type
    // JSON answers as decoded (an empty body is null); any other media type as a JSON text.
    Json body;
};

// The process's one HTTP client. Every request carries the JSON content type and the deployment's API
// key; only 200 to 299 count as answers, everything else throws HttpError.
class HttpClient {
public:
    static constexpr qint64 maxAnswerBytes = qint64(128) * 1024 * 1024;

    static QCoro::Task<HttpAnswer> get(QString url);
    static QCoro::Task<HttpAnswer> post(QString url, QByteArray jsonBody);

    static void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    static void setMaxAnswerBytesForTesting(qint64 bytes);

    // Decodes a body by its Content-Type. Throws HttpError(MalformedAnswer) for JSON that does not parse.
    static Json decodeBody(const QByteArray &contentType, const QByteArray &body, bool *isJson = nullptr);
    static bool isJsonMediaType(const QByteArray &contentType);

private:
    static QCoro::Task<HttpAnswer> send(QByteArray verb, QString url, QByteArray body);
};
