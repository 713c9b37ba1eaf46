#include "services/http_client.h"

#include "services/deployment.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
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

QNetworkAccessManager &manager()
{
    // Created on first use and kept for the life of the process, so connections stay open between
    // requests. Intentionally never destroyed: it may outlive the application object at exit.
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return m;
    }();
    return *nam;
}

QString serverMessage(const std::optional<Json> &body)
{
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

HttpError statusError(int status, std::optional<Json> body)
{
    QString text = QStringLiteral("The server answered with an error (HTTP %1)").arg(status);
    const QString message = serverMessage(body);
    text += message.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + message;
    return HttpError(HttpError::Kind::BadStatus, text, status, std::move(body));
}

HttpError transportError(QNetworkReply::NetworkError code, bool timedOut, bool tooLarge)
{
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
        return HttpError(K::HostNotFound, QStringLiteral("The server could not be found. Check the API link."));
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

Decoded decodeNoThrow(const QByteArray &contentType, const QByteArray &body)
{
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

bool HttpClient::isJsonMediaType(const QByteArray &contentType)
{
    const QByteArray media = contentType.split(';').value(0).trimmed().toLower();
    return media == "application/json" || media == "text/json" || media.endsWith("+json");
}

Json HttpClient::decodeBody(const QByteArray &contentType, const QByteArray &body, bool *isJson)
{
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

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    g_connectTimeout = connect;
    g_receiveTimeout = receive;
}

void HttpClient::setMaxAnswerBytesForTesting(qint64 bytes)
{
    g_maxAnswerBytes = bytes;
}

QCoro::Task<HttpAnswer> HttpClient::get(QString url)
{
    return send(QByteArrayLiteral("GET"), std::move(url), {});
}

QCoro::Task<HttpAnswer> HttpClient::post(QString url, QByteArray jsonBody)
{
    return send(QByteArrayLiteral("POST"), std::move(url), std::move(jsonBody));
}

QCoro::Task<HttpAnswer> HttpClient::send(QByteArray verb, QString urlText, QByteArray body)
{
    const QUrl url(urlText, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        throw HttpError(HttpError::Kind::InvalidAddress,
                        QStringLiteral("The API link is not a usable address; it must start with http:// or "
                                       "https://."));

    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Api-Key", Deployment::current().apiKey.toUtf8());
    // Another host must never receive the API key through a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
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

    const QByteArray contentType = r->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (statusAttr.isValid()) {
        const int status = statusAttr.toInt();
        if (status < 200 || status > 299) {
            // The body of a refusal is carried along so a caller can show the server's message.
            const QByteArray raw = r->readAll();
            Decoded d = decodeNoThrow(contentType, raw);
            std::optional<Json> decoded;
            if (!d.error)
                decoded = std::move(d.body);
            else
                decoded = Json(std::string(raw.constData(), size_t(raw.size())));
            throw statusError(status, std::move(decoded));
        }
    }
    if (error != QNetworkReply::NoError || !statusAttr.isValid())
        throw transportError(error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error,
                             false, false);

    const QByteArray raw = r->readAll();
    reply.reset();

    Decoded decoded;
    if (raw.size() >= kWorkerDecodeBytes)
        decoded = co_await QtConcurrent::run([raw, contentType] { return decodeNoThrow(contentType, raw); });
    else
        decoded = decodeNoThrow(contentType, raw);
    if (decoded.error)
        throw HttpError(HttpError::Kind::MalformedAnswer, *decoded.error, statusAttr.toInt());

    HttpAnswer answer;
    answer.statusCode = statusAttr.toInt();
    answer.isJson = decoded.isJson;
    answer.body = std::move(decoded.body);
    co_return answer;
}
