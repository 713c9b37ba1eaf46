#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;

// A real HTTP/1.1 server on 127.0.0.1 for the client tests: it records every request byte for byte and
// answers from a script.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query exactly as sent
        QString path;
        QList<std::pair<QString, QString>> query; // decoded, in order
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        int delayMs = 0;
        bool drop = false; // close the connection without answering
        bool hang = false; // accept the request and never answer
        QList<std::pair<QByteArray, QByteArray>> extraHeaders;
        int trickleChunks = 0;     // send the body in this many pieces ...
        int trickleIntervalMs = 0; // ... this far apart
    };

    static Response json(const QByteArray &body, int status = 200);
    static Response text(const QByteArray &body, const QByteArray &contentType = "text/plain",
                         int status = 200);

    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    quint16 port() const;
    QString url(const QString &path = QString()) const; // http://127.0.0.1:PORT + path

    // Answers are taken in order; when none is queued, the default answer is used.
    void enqueue(Response response);
    void setDefaultResponse(Response response);
    // Answers by content, before the queue: a handler that gives no answer leaves the request to it.
    void setHandler(std::function<std::optional<Response>(const Request &)> handler) {
        m_handler = std::move(handler);
    }
    // The value of the "endpoint" query pair of a request.
    static QString endpointOf(const Request &request);

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Response &response);

    QTcpServer m_server;
    std::function<std::optional<Response>(const Request &)> m_handler;
    QList<Response> m_queue;
    Response m_default;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
