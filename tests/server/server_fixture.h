/*
 * Runs an AttendanceServer on a free loopback port over a fresh database file in the ApiFixture's
 * directory, seeded unless asked not to be, with a clock that tests move by changing now. Members
 * are built in order, so api's directory exists before db opens in it, and destroyed in reverse,
 * so the server goes before the database.
 */
#pragma once

#include "api_fixture.h"
#include "database.h"
#include "demo_data.h"
#include "server_app.h"

#include <QHostAddress>
#include <QSqlQuery>

#include <memory>

// The reference server on an ephemeral loopback port, with a fresh seeded database, and the terminal's
// store pointed at one of its sites.
struct ServerFixture {
    static inline const QString adminPassword = QStringLiteral("demo-Pass-42");

    ApiFixture api;
    Database db;
    std::unique_ptr<AttendanceServer> server;
    QDateTime now = QDateTime(QDate::currentDate(), QTime(10, 0));

    // Any key the options carry is replaced by the client's key, so requests pass the key check.
    explicit ServerFixture(ServerOptions options = {}, bool seeded = true) {
        QString error;
        if (!db.open(api.dir.filePath(QStringLiteral("server.db")), &error))
            qFatal("cannot open the test database: %s", qPrintable(error));
        if (seeded)
            DemoData::seed(db, adminPassword, now);
        options.apiKey = ApiFixture::apiKey.toUtf8();
        server = std::make_unique<AttendanceServer>(db, options);
        // Captures this: the server reads the fixture's current now each time it asks the clock.
        server->clock = [this] {
            return now;
        };
        // Port 0 asks for an ephemeral port; a zero result is treated as nothing bound.
        if (server->listen(QHostAddress::LocalHost, 0) == 0)
            qFatal("the test server could not listen");
    }

    QString link() const {
        return QStringLiteral("http://127.0.0.1:%1/vantrel").arg(server->serverPorts().value(0));
    }

    // Acme Logistics, Head Office of the demo data.
    void bindTo(const QString &comId = QStringLiteral("1"), const QString &locId = QStringLiteral("1")) {
        ConfigService::setAllConfig(link(), comId, std::nullopt, locId, std::nullopt);
    }

    // Returns the first column of the first row, or -1 when the query yields no row.
    qint64 count(const QString &sql, const QVariantList &values = {}) {
        QSqlQuery q(db.sql());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        q.exec();
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};
