/*
 * Implements the scripted loopback server. Each accepted socket gets its own byte buffer, and
 * onReadyRead parses as many complete requests from it as it holds. Each request is recorded, then
 * answered by the handler, else by the next queued response, else by the default. respond writes
 * the answer, possibly after a delay or in timed pieces. Buffers are dropped when their socket
 * disconnects, and delayed writes hold the socket through a QPointer because the client may close
 * first.
 */
#include "test_http_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

// Matching is case-insensitive and the first match wins, so an absent header and one with an empty
// value both give an empty array.
QByteArray TestHttpServer::Request::header(const QByteArray &name) const {
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// Counts every match, which lets a test catch a header sent twice that header() would hide.
int TestHttpServer::Request::headerCount(const QByteArray &name) const {
    int count = 0;
    for (const auto &[n, v] : headers)
        count += n.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

TestHttpServer::Response TestHttpServer::json(const QByteArray &body, int status) {
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

TestHttpServer::Response TestHttpServer::text(const QByteArray &body, const QByteArray &contentType,
                                              int status) {
    Response r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent) {
    // Unless a test changes it, every unscripted request gets a successful answer with an empty
    // data list.
    m_default = json(R"({"success":true,"data":[]})");
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, and port() reports the one chosen.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("test server could not listen on 127.0.0.1");
}

TestHttpServer::~TestHttpServer() {
    // The sockets die with the listening server; their signals must not reach this half-destroyed object.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>()) {
        socket->disconnect(this);
        socket->abort();
    }
}

quint16 TestHttpServer::port() const {
    return m_server.serverPort();
}

QString TestHttpServer::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

void TestHttpServer::enqueue(Response response) {
    m_queue.append(std::move(response));
}

void TestHttpServer::setDefaultResponse(Response response) {
    m_default = std::move(response);
}

QString TestHttpServer::endpointOf(const Request &request) {
    for (const auto &[name, value] : request.query) {
        if (name == QLatin1String("endpoint"))
            return value;
    }
    return {};
}

void TestHttpServer::onNewConnection() {
    // Drains every pending connection, because one newConnection signal may stand for several.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket) {
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops because one read may hold several pipelined requests; each pass consumes exactly one
    // and returns once the rest is incomplete.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting on '\n' and trimming each line also drops the '\r' of each CRLF.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.target = start.value(1);
        qsizetype contentLength = 0;
        // Starts at 1 to skip the request line; lines with no colon, or with the colon first, are
        // ignored.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // The header block ends at headerEnd and its blank line takes 4 bytes. With headerEnd 100
        // and a length of 5, the buffer must hold 109 bytes before the request is taken.
        if (buffer.size() < headerEnd + 4 + contentLength)
            return; // the body is still arriving
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.remove(0, headerEnd + 4 + contentLength);

        const QUrl url(QString::fromLatin1(request.target), QUrl::TolerantMode);
        request.path = url.path();
        // The still-encoded query is split so that an encoded '&' or '=' inside a value cannot
        // break a pair. Each name and value is decoded only afterwards.
        const QString rawQuery = url.query(QUrl::FullyEncoded);
        if (!rawQuery.isEmpty()) {
            for (const QString &pair : rawQuery.split(QLatin1Char('&'))) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                // A pair without '=' becomes a name with an empty value.
                const QString name = eq < 0 ? pair : pair.left(eq);
                const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
                request.query.append({QUrl::fromPercentEncoding(name.toLatin1()),
                                      QUrl::fromPercentEncoding(value.toLatin1())});
            }
        }
        // Recorded before any answer is chosen, so dropped and hung requests still show up in
        // requests().
        m_requests.append(request);

        std::optional<Response> handled = m_handler ? m_handler(request) : std::nullopt;
        // The handler goes first, then the queue in FIFO order. The default is used only when both
        // give nothing, and it is never consumed.
        const Response response = handled ? *handled : (m_queue.isEmpty() ? m_default : m_queue.takeFirst());
        if (response.delayMs > 0) {
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                if (guard)
                    respond(guard, response);
            });
        } else {
            respond(socket, response);
        }
    }
}

void TestHttpServer::respond(QTcpSocket *socket, const Response &response) {
    // drop closes the connection at once. hang writes nothing but leaves it open, so the client
    // only gives up through its own timeout.
    if (response.drop) {
        socket->abort();
        return;
    }
    if (response.hang)
        return;
    // Content-Length always comes from the actual body size, so trickled bodies still declare
    // their full length up front.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[name, value] : response.extraHeaders)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (response.trickleChunks <= 1) {
        socket->write(head + response.body);
        return;
    }
    socket->write(head);
    // Rounds up so that the pieces cover the whole body. For a 10-byte body in 3 chunks, piece is
    // 4 and the pieces are 4, 4 and 2 bytes, sent at 1, 2 and 3 intervals after the head.
    const qsizetype piece = (response.body.size() + response.trickleChunks - 1) / response.trickleChunks;
    QPointer<QTcpSocket> guard(socket);
    for (int i = 0; i < response.trickleChunks; ++i) {
        const QByteArray chunk = response.body.mid(i * piece, piece);
        QTimer::singleShot(response.trickleIntervalMs * (i + 1), this, [guard, chunk] {
            if (guard)
                guard->write(chunk);
        });
    }
}
