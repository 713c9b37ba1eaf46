#include "services/http_client.h"

#include "services/deployment.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds g_connectTimeout = 20s;
std::chrono::milliseconds g_receiveTimeout = 20s;
qint64 g_maxAnswerBytes = HttpClient::maxAnswerBytes;

// Above this size an answer is parsed on a worker thread so the window keeps painting.
constexpr qsizetype kWorkerDecodeBytes = 512 * 1024;

QNetworkAccessManager &manager() {
    // Created on first use and kept for the life of the process, so connections stay open between
    // requests. Intentionally never destroyed: it may outlive the application object at exit.
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return *nam;
}

QString serverMessage(const std::optional<Json> &body) {
    if (!body || !body->is_object())
        return {};
    const Json *message = JsonForms::member(*body, "message");
    if (message == nullptr || !message->is_string())
        return {};
    QString text = JsonForms::toQString(message->get<std::string>()).trimmed();
    if (text.size() > 300)
        text = text.left(300) + QStringLiteral("…");
    return text;
}

HttpError statusError(int status, std::optional<Json> body) {
    QString text = QStringLiteral("The server answered with an error (HTTP %1)").arg(status);
    const QString message = serverMessage(body);
    text += message.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + message;
    return HttpError(HttpError::Kind::BadStatus, text, status, std::move(body));
}

HttpError transportError(QNetworkReply::NetworkError code, bool timedOut, bool tooLarge) {
    using K = HttpError::Kind;
    if (tooLarge)
        return HttpError(K::TooLarge, QStringLiteral("The server's answer is too large (over %1 MB).")
                                          .arg(g_maxAnswerBytes / (1024 * 1024)));
    if (timedOut || code == QNetworkReply::TimeoutError || code == QNetworkReply::OperationCanceledError)
        return HttpError(K::Timeout, QStringLiteral("The server did not answer in time."));
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return HttpError(K::ConnectionRefused,
                         QStringLiteral("Could not connect to the server: the connection was refused."));
    case QNetworkReply::HostNotFoundError:
        return HttpError(K::HostNotFound,
                         QStringLiteral("The server could not be found. Check the API link."));
    case QNetworkReply::SslHandshakeFailedError:
        return HttpError(K::Tls, QStringLiteral("A secure connection to the server could not be established "
                                                "(its certificate was not accepted)."));
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return HttpError(K::Network, QStringLiteral("The server redirected the request to another address, "
                                                    "which the terminal does not follow."));
    case QNetworkReply::RemoteHostClosedError:
        return HttpError(K::Network, QStringLiteral("The server closed the connection without answering."));
    case QNetworkReply::ProtocolUnknownError:
        return HttpError(K::InvalidAddress, QStringLiteral("The API link is not a usable http(s) address."));
    default:
        return HttpError(K::Network, QStringLiteral("A network error kept the request from reaching the "
                                                    "server."));
    }
}

struct Decoded {
    Json body;
    bool isJson = false;
    std::optional<QString> error;
};

Decoded decodeNoThrow(const QByteArray &contentType, const QByteArray &body) {
    Decoded d;
    try {
        d.body = HttpClient::decodeBody(contentType, body, &d.isJson);
    } catch (const AppError &e) {
        d.isJson = true;
        d.error = e.text();
    }
    return d;
}

} // namespace

bool HttpClient::isJsonMediaType(const QByteArray &contentType) {
    const QByteArray media = contentType.split(';').value(0).trimmed().toLower();
    return media == "application/json" || media == "text/json" || media.endsWith("+json");
}

Json HttpClient::decodeBody(const QByteArray &contentType, const QByteArray &body, bool *isJson) {
    const bool json = isJsonMediaType(contentType);
    if (isJson != nullptr)
        *isJson = json;
    if (!json)
        return Json(std::string(body.constData(), size_t(body.size())));
    if (body.trimmed().isEmpty())
        return Json(nullptr);
    Json value = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (value.is_discarded())
        throw HttpError(HttpError::Kind::MalformedAnswer,
                        QStringLiteral("The server's answer could not be read: it is labelled as JSON but is "
                                       "not valid JSON."));
    return value;
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    g_connectTimeout = connect;
    g_receiveTimeout = receive;
}

void HttpClient::setMaxAnswerBytesForTesting(qint64 bytes) {
    g_maxAnswerBytes = bytes;
}

QCoro::Task<HttpAnswer> HttpClient::get(QString url) {
    return send(QByteArrayLiteral("GET"), std::move(url), {});
}

QCoro::Task<HttpAnswer> HttpClient::post(QString url, QByteArray jsonBody) {
    return send(QByteArrayLiteral("POST"), std::move(url), std::move(jsonBody));
}

namespace {

struct RawAnswer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QUrl location; // resolved against the request address; empty unless a redirect
};

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

void checkAddress(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        throw HttpError(HttpError::Kind::InvalidAddress,
                        QStringLiteral("The API link is not a usable address; it must start with http:// or "
                                       "https://."));
}

// One exchange with the server. Transport failures throw; any status comes back as it is.
QCoro::Task<RawAnswer> exchange(QByteArray verb, QUrl url, QByteArray body) {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Api-Key", Deployment::current().apiKey.toUtf8());
    // Redirects are followed by send() itself, and only within the same origin: another host must never
    // receive the API key. (Qt 6.4's own redirect handling also merged two answers into one reply now
    // and then on kept-alive connections.)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 1)
    // HTTP/2 requests can hang until the server closes the connection before 6.5.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
#endif
    // Qt's own guard: it also covers connecting and restarts on every chunk. Our timers below decide
    // which phase ran out; this one only catches what they could miss.
    request.setTransferTimeout(int(std::max(g_connectTimeout, g_receiveTimeout).count()) + 1000);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        verb == "GET" ? manager().get(request) : manager().post(request, body),
        [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *r = reply.get();

    bool timedOut = false;
    bool tooLarge = false;

    // Every connection below ends with this frame-owned context, so no late signal of the reply (it is
    // deleted later, from the event loop) can reach the flags of a finished request.
    QObject context;
    // Connecting (and sending the request) is one phase, waiting for and reading the answer the other.
    auto *connectTimer = new QTimer(&context);
    connectTimer->setSingleShot(true);
    connectTimer->setInterval(g_connectTimeout);
    auto *receiveTimer = new QTimer(&context);
    receiveTimer->setSingleShot(true);
    receiveTimer->setInterval(g_receiveTimeout);
    const auto expire = [&timedOut, r] {
        timedOut = true;
        r->abort();
    };
    QObject::connect(connectTimer, &QTimer::timeout, &context, expire);
    QObject::connect(receiveTimer, &QTimer::timeout, &context, expire);
    QObject::connect(r, &QNetworkReply::uploadProgress, &context,
                     [connectTimer](qint64, qint64) { connectTimer->start(); });
    const auto waitForAnswer = [connectTimer, receiveTimer] {
        connectTimer->stop();
        receiveTimer->start();
    };
    QObject::connect(r, &QNetworkReply::requestSent, &context, waitForAnswer);
    QObject::connect(r, &QNetworkReply::metaDataChanged, &context, waitForAnswer);
    QObject::connect(r, &QNetworkReply::downloadProgress, &context,
                     [&tooLarge, r, waitForAnswer](qint64 received, qint64 total) {
                         waitForAnswer();
                         if (!tooLarge && (received > g_maxAnswerBytes || total > g_maxAnswerBytes)) {
                             tooLarge = true;
                             r->abort();
                         }
                     });
    connectTimer->start();

    if (!r->isFinished())
        co_await qCoro(r, &QNetworkReply::finished);
    connectTimer->stop();
    receiveTimer->stop();

    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = r->error();
    if (tooLarge || timedOut)
        throw transportError(error, timedOut, tooLarge);
    if (!statusAttr.isValid())
        throw transportError(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error,
                             false, false);
    RawAnswer answer;
    answer.status = statusAttr.toInt();
    answer.contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const bool isError = answer.status < 200 || answer.status > 299;
    // A 2xx answer that broke off half-way is a transport failure, not a short answer.
    if (!isError && error != QNetworkReply::NoError)
        throw transportError(error, false, false);
    answer.body = r->readAll();
    const QVariant location = r->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (location.isValid() && !location.toUrl().isEmpty())
        answer.location = url.resolved(location.toUrl());
    co_return answer;
}

} // namespace

QCoro::Task<HttpAnswer> HttpClient::send(QByteArray verb, QString urlText, QByteArray body) {
    QUrl url(urlText, QUrl::TolerantMode);
    checkAddress(url);

    RawAnswer raw;
    for (int hop = 0;; ++hop) {
        raw = co_await exchange(verb, url, body);
        const bool redirect = raw.status == 301 || raw.status == 302 || raw.status == 303 ||
                              raw.status == 307 || raw.status == 308;
        if (!redirect || raw.location.isEmpty())
            break;
        if (!sameOrigin(url, raw.location))
            throw HttpError(HttpError::Kind::Network,
                            QStringLiteral("The server redirected the request to another address, which the "
                                           "terminal does not follow."),
                            raw.status);
        if (hop >= 5)
            throw HttpError(HttpError::Kind::Network,
                            QStringLiteral("The server redirected the request too many times."), raw.status);
        // Like browsers: 307 and 308 repeat the request as it was, the others continue with a GET.
        if (raw.status != 307 && raw.status != 308) {
            verb = QByteArrayLiteral("GET");
            body.clear();
        }
        url = raw.location;
    }

    if (raw.status < 200 || raw.status > 299) {
        // The body of a refusal is carried along so a caller can show the server's message.
        Decoded d = decodeNoThrow(raw.contentType, raw.body);
        std::optional<Json> decoded;
        if (!d.error)
            decoded = std::move(d.body);
        else
            decoded = Json(std::string(raw.body.constData(), size_t(raw.body.size())));
        throw statusError(raw.status, std::move(decoded));
    }

    Decoded decoded;
    if (raw.body.size() >= kWorkerDecodeBytes) {
        // A plain function, not a capturing lambda: GCC 12 mishandles lambdas made inside coroutines.
        decoded = co_await QtConcurrent::run(decodeNoThrow, raw.contentType, std::move(raw.body));
    } else {
        decoded = decodeNoThrow(raw.contentType, raw.body);
    }
    if (decoded.error)
        throw HttpError(HttpError::Kind::MalformedAnswer, *decoded.error, raw.status);

    HttpAnswer answer;
    answer.statusCode = raw.status;
    answer.isJson = decoded.isJson;
    answer.body = std::move(decoded.body);
    co_return answer;
}
