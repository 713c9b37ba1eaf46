#pragma once

#include "database.h"

#include <QAbstractHttpServer>
#include <QDateTime>

#include <functional>

struct ServerOptions {
    QString prefix = QStringLiteral("/vantrel");
    QByteArray apiKey;
    bool recognizerAvailable = true;
    // A check-out this soon after the check-in is refused: a person lingering at the kiosk must not be
    // checked out seconds after checking in.
    int checkoutGuardSeconds = 120;
    qint64 maxBodyBytes = qint64(16) * 1024 * 1024;
};

// The reference attendance server: one script whose "endpoint" query parameter picks the operation,
// JSON in and out, every answer labelled application/json.
class AttendanceServer : public QAbstractHttpServer {
public:
    AttendanceServer(Database &db, ServerOptions options, QObject *parent = nullptr);

    // Local time now; replaceable so tests can stand at any hour.
    std::function<QDateTime()> clock = [] {
        return QDateTime::currentDateTime();
    };

    QString scriptPath() const {
        return m_options.prefix + QStringLiteral("/controller/getfunctionvantrel.php");
    }

    struct Reply {
        int status = 200;
        Json body;
    };

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Reply dispatch(const QHttpServerRequest &request, QString *endpoint);
    Reply employees(const QHttpServerRequest &request);
    Reply adminUsers(const QHttpServerRequest &request);
    Reply adminLogin(const Json &body);
    Reply locations(const QHttpServerRequest &request);
    Reply branches();
    Reply directory();
    Reply stats(const QHttpServerRequest &request);
    Reply attendanceList(const QHttpServerRequest &request);
    Reply markAttendance(const Json &body);
    Reply faces(const QHttpServerRequest &request);
    Reply recognize(const Json &body);

    Database &m_db;
    ServerOptions m_options;
};
