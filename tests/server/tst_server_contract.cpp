// The reference server driven through the terminal's own client, end to end over loopback HTTP with a
// real SQLite database.
#include "await.h"
#include "server_fixture.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Awaits a client task; a failure is logged and turns into a default-constructed T, so the
// caller's next comparison fails instead of the run stopping on an empty optional.
template <typename T> T ok(QCoro::Task<T> task) {
    auto outcome = await(std::move(task));
    if (outcome.failed())
        qWarning("operation failed: %s", qPrintable(outcome.errorText()));
    return outcome.value.value_or(T{});
}

std::string str(const Json &object, const char *name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string("<none>");
}

} // namespace

class TestServerContract : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void directory() {
        ServerFixture f;
        f.bindTo();
        // The seed holds three sites, two branches and two sites under company 1; the fixed
        // indexes below rely on the server's row order.
        const auto rows = ok(ApiService::getAllLocations());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(str(rows[0], "ComId"), std::string("1"));
        QCOMPARE(str(rows[0], "CompanyName"), std::string("Acme Logistics"));
        QCOMPARE(str(rows[0], "LocationName"), std::string("Head Office"));
        QCOMPARE(str(rows[2], "LocId"), std::string("3"));
        QCOMPARE(ok(ApiService::getBranches()).size(), 2);
        const auto locations = ok(ApiService::getLocations(QStringLiteral("1")));
        QCOMPARE(locations.size(), 2);
        QCOMPARE(str(locations[1], "location_name"), std::string("North Depot"));
        // The configuration screen asks with a typed link before anything is stored.
        ApiService::logout();
        // With the store cleared by logout, the client must use the link given here, and the
        // trailing slash on it must still reach the server.
        QCOMPARE(ok(ApiService::getAllLocations(f.link() + QStringLiteral("/"))).size(), 3);
    }

    void employeesAndAdministrators() {
        ServerFixture f;
        f.bindTo();
        const auto employees = ok(ApiService::getEmployees());
        QCOMPARE(employees.size(), 6); // the inactive receptionist is left out
        QCOMPARE(employees[0].empPrintname, QStringLiteral("Amara Okafor"));
        QCOMPARE(employees[0].empDesignation, QStringLiteral("Operations Manager"));
        QVERIFY(
            std::all_of(employees.begin(), employees.end(), [](const Employee &e) { return e.isActive(); }));

        const auto admins = ok(ApiService::getAdminUsers());
        QCOMPARE(admins.size(), 2);
        QCOMPARE(admins[0].username, QStringLiteral("admin"));
        QCOMPARE(admins[1].username, QStringLiteral("supervisor"));
        QCOMPARE(admins[1].groupId, QStringLiteral("2"));

        // Changing the stored site changes both lists, so the server filters by the site each
        // request carries.
        f.bindTo(QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(ok(ApiService::getEmployees()).size(), 3);
        QCOMPARE(ok(ApiService::getAdminUsers()).size(), 1);
    }

    void signIn() {
        ServerFixture f;
        f.bindTo();
        // A wrong password is not a failed call: the outcome succeeds and its inner optional is
        // empty, which keeps refusals apart from transport or HTTP errors.
        const auto refused = await(ApiService::adminLogin(QStringLiteral("admin"), QStringLiteral("wrong")));
        QVERIFY(!refused.failed());
        QVERIFY(!refused.value->has_value());
        QVERIFY(!await(ApiService::adminLogin(QStringLiteral("nobody"), ServerFixture::adminPassword))
                     .value->has_value());

        const auto data = ok(ApiService::adminLogin(QStringLiteral("admin"), ServerFixture::adminPassword));
        QVERIFY(data);
        const std::string token = str(*data, "token");
        QCOMPARE(token.size(), size_t(64)); // 256 random bits
        QCOMPARE(str(*data, "username"), std::string("admin"));
        QCOMPARE(str(*data, "com_id"), std::string("1"));
        QCOMPARE(str(*data, "loc_id"), std::string("1"));
        QVERIFY(str(*data, "user_id") != "<none>");
        // A successful sign-in leaves the token in the preference store.
        QVERIFY(PreferenceStore::contains(PreferenceStore::Key::Token));
        // Kept hashed: the token itself is nowhere in the database, nor any password.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM admin_tokens WHERE digest = ?"),
                         {QString::fromStdString(token)}),
                 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM admin_tokens")), 1);
        // Neither the hash nor the salt column may equal the plain password.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM admins WHERE hash = ? OR salt = ?"),
                         {ServerFixture::adminPassword.toUtf8(), ServerFixture::adminPassword.toUtf8()}),
                 0);
    }

    void checkInAgainAndCheckOut() {
        ServerFixture f;
        f.bindTo();
        const QString dana = QStringLiteral("4");
        const QString today = f.now.date().toString(Qt::ISODate);
        const GpsPosition where{38.7, -9.14, 6.5};

        // The server's clock reads f.now, so setting the time here fixes the times the server
        // records below.
        f.now.setTime(QTime(9, 30, 5));
        const Json in = ok(ApiService::checkIn(dana, where));
        QCOMPARE(in.value("success", false), true);
        const std::string morningIn = today.toStdString() + " 09:30:05";
        QCOMPARE(str(in, "morning_in"), morningIn);

        // A second check-in a minute later is answered with already_in and the first time, not
        // with a new time.
        f.now.setTime(QTime(9, 31));
        const Json again = ok(ApiService::checkIn(dana, where));
        QCOMPARE(again.value("already_in", false), true);
        QCOMPARE(str(again, "morning_in"), morningIn);

        // Still at the kiosk a minute later: the check-out is refused and nothing changes.
        const Json early = ok(ApiService::checkOut(dana, where));
        QCOMPARE(early.value("success", true), false);
        QVERIFY(str(early, "message") != "<none>");

        // 17:45:05 minus 09:30:05 is 8 h 15 min, which is 8.25 hours.
        f.now.setTime(QTime(17, 45, 5));
        // Checked out without a position; the stored latitude and accuracy below are still those
        // sent at check-in.
        const Json out = ok(ApiService::checkOut(dana));
        QCOMPARE(out.value("success", false), true);
        QCOMPARE(str(out, "evening_out"), today.toStdString() + " 17:45:05");
        QCOMPARE(out.value("total_work_hours", 0.0), 8.25);

        // Exactly one row for the day, holding what a person would expect.
        QSqlQuery q(f.db.sql());
        q.prepare(QStringLiteral(
            "SELECT morning_in, evening_out, total_work_hours, latitude, longitude, gps_accuracy, "
            "att_source, att_method FROM attendance WHERE emp_id = ? AND date = ?"));
        q.addBindValue(4);
        q.addBindValue(today);
        // Columns by index: 0 morning_in, 1 evening_out, 2 hours, 3 latitude, 5 accuracy, 6 and 7
        // the source and method of the mark.
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString().toStdString(), morningIn);
        QCOMPARE(q.value(1).toString(), today + QStringLiteral(" 17:45:05"));
        QCOMPARE(q.value(2).toDouble(), 8.25);
        QCOMPARE(q.value(3).toDouble(), 38.7);
        QCOMPARE(q.value(5).toDouble(), 6.5);
        QCOMPARE(q.value(6).toString(), QStringLiteral("face"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("face_scan"));
        // A second row for the same employee and day would fail here.
        QVERIFY(!q.next());
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM attendance WHERE emp_id = 4 AND date = ?"), {today}),
            1);

        // The figures and the day's list agree with the rows.
        const auto stats = ok(ApiService::getStats());
        QVERIFY(stats);
        const auto rows = ok(ApiService::getAttendance(today));
        // One row per active employee of the site, whether present or not.
        QCOMPARE(rows.size(), 6);
        const qint64 present =
            std::count_if(rows.begin(), rows.end(), [](const auto &r) { return r.isPresent(); });
        QCOMPARE(stats->present, present);
        QCOMPARE(stats->absent, qint64(rows.size()) - present);
        // The present figure must also equal a direct count of today's rows for active employees
        // of company 1, location 1.
        QCOMPARE(present, f.count(QStringLiteral(
                                      "SELECT COUNT(*) FROM attendance a JOIN employees e ON e.id = a.emp_id "
                                      "WHERE a.date = ? AND e.com_id = 1 AND e.loc_id = 1 AND e.active = 1"),
                                  {today}));
        // Late: the seeded 09:18 arrival and Dana at 09:30; 08:47 and 07:55 were on time.
        QCOMPARE(stats->late, 2);
        const auto danaRow = std::find_if(rows.begin(), rows.end(), [](const auto &r) {
            return r.empPrintname == QLatin1String("Dana Kowalski");
        });
        QVERIFY(danaRow != rows.end());
        QCOMPARE(danaRow->morningIn.value_or(QString()).toStdString(), morningIn);
        QCOMPARE(danaRow->totalWorkHours.value_or(0), 8.25);
        const auto absentRow = std::find_if(rows.begin(), rows.end(), [](const auto &r) {
            return r.empPrintname == QLatin1String("Elif Yilmaz");
        });
        QCOMPARE(absentRow->morningIn.value_or(QStringLiteral("<none>")), QString());
    }

    void checkOutWithoutCheckIn() {
        ServerFixture f;
        f.bindTo();
        const QString today = f.now.date().toString(Qt::ISODate);
        // The total taken first lets the last check prove that the refusal wrote no row at all,
        // not only none for this employee.
        const auto before = f.count(QStringLiteral("SELECT COUNT(*) FROM attendance"));
        const Json out = ok(ApiService::checkOut(QStringLiteral("5")));
        QCOMPARE(out.value("success", true), false);
        QVERIFY(str(out, "message") != "<none>");
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM attendance WHERE emp_id = 5 AND date = ?"), {today}),
            0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM attendance")), before);
    }

    void pastDayAndFaces() {
        ServerFixture f;
        f.bindTo();
        // Yesterday comes from the seed, with six rows and at least one finished day.
        const auto rows = ok(ApiService::getAttendance(f.now.date().addDays(-1).toString(Qt::ISODate)));
        QCOMPARE(rows.size(), 6);
        QVERIFY(std::any_of(rows.begin(), rows.end(),
                            [](const auto &r) { return r.totalWorkHours.has_value(); }));
        const auto faces = ok(ApiService::getAllFaceEncodings());
        QCOMPARE(faces.size(), 6 * 3); // several samples per active employee of the site
        // Each encoding is an array of 128 numbers.
        QCOMPARE(faces[0]["encoding"].size(), size_t(128));
    }

    // Each row names a scenario handled in badRequests and the HTTP status the server must answer
    // with.
    void badRequests_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong key") << "key" << 401;
        QTest::newRow("unknown endpoint") << "endpoint" << 404;
        QTest::newRow("other path") << "path" << 404;
        QTest::newRow("wrong method") << "method" << 405;
        QTest::newRow("malformed JSON") << "malformed" << 400;
        QTest::newRow("body not an object") << "array" << 400;
        QTest::newRow("missing member") << "missing" << 400;
        QTest::newRow("wrong kind of member") << "kind" << 400;
        QTest::newRow("unknown employee") << "employee" << 404;
        QTest::newRow("employee of another site") << "othersite" << 404;
        QTest::newRow("undecodable image") << "image" << 400;
        QTest::newRow("not Base64") << "base64" << 400;
        QTest::newRow("body too large") << "large" << 413;
        QTest::newRow("bad date") << "date" << 400;
    }

    void badRequests() {
        QFETCH(QString, scenario);
        QFETCH(int, status);
        ServerOptions options;
        // A 64 KiB body limit, under which the 40 KiB image of the large scenario must be refused
        // with 413.
        options.maxBodyBytes = 64 * 1024;
        ServerFixture f(options);
        f.bindTo();
        // base() is the script URL; most requests below pick their endpoint with the endpoint
        // query parameter.
        const QString script = ApiService::base();
        // Counted first so the end can prove that no refusal wrote an attendance row.
        const auto before = f.count(QStringLiteral("SELECT COUNT(*) FROM attendance"));
        const auto post = [&](const QString &endpoint, const QByteArray &body) {
            return await(HttpClient::post(script + QStringLiteral("?endpoint=") + endpoint, body));
        };
        Outcome<HttpAnswer> outcome;
        if (scenario == QLatin1String("key")) {
            // Replaces the key the client sends, so the server gets a key that does not match its
            // own.
            Deployment::setForTesting({QStringLiteral("wrong-key"), QString()});
            outcome = await(HttpClient::get(script + QStringLiteral("?endpoint=branches")));
        } else if (scenario == QLatin1String("endpoint")) {
            outcome = await(HttpClient::get(script + QStringLiteral("?endpoint=nope")));
        } else if (scenario == QLatin1String("path")) {
            // Another script name under the same link.
            outcome = await(HttpClient::get(f.link() + QStringLiteral("/other.php?endpoint=branches")));
        } else if (scenario == QLatin1String("method")) {
            // A POST to employees is expected to be refused as the wrong method.
            outcome = post(QStringLiteral("employees"), "{}");
        } else if (scenario == QLatin1String("malformed")) {
            // The JSON text stops after a key, so it cannot be parsed.
            outcome = post(QStringLiteral("attendance"), "{\"action\":");
        } else if (scenario == QLatin1String("array")) {
            outcome = post(QStringLiteral("attendance"), "[]");
        } else if (scenario == QLatin1String("missing")) {
            // Valid JSON without emp_id.
            outcome = post(QStringLiteral("attendance"), R"({"action":"checkin","com_id":"1","loc_id":"1"})");
        } else if (scenario == QLatin1String("kind")) {
            // latitude is a string where a number is expected.
            outcome =
                post(QStringLiteral("attendance"),
                     R"({"action":"checkin","emp_id":"1","com_id":"1","loc_id":"1","latitude":"north"})");
        } else if (scenario == QLatin1String("employee")) {
            outcome = post(QStringLiteral("attendance"),
                           R"({"action":"checkin","emp_id":"999","com_id":"1","loc_id":"1"})");
        } else if (scenario == QLatin1String("othersite")) {
            // Per the row name, employee 10 belongs to another site; it must get the same 404 as
            // an unknown employee.
            outcome = post(QStringLiteral("attendance"),
                           R"({"action":"checkin","emp_id":"10","com_id":"1","loc_id":"1"})");
        } else if (scenario == QLatin1String("image")) {
            outcome =
                post(QStringLiteral("recognize"),
                     ApiService::recognizeBody("not a picture", QStringLiteral("1"), QStringLiteral("1")));
        } else if (scenario == QLatin1String("base64")) {
            // Percent signs are not Base64 characters.
            outcome =
                post(QStringLiteral("recognize"), R"({"image_base64":"%%%","com_id":"1","loc_id":"1"})");
        } else if (scenario == QLatin1String("large")) {
            outcome = post(QStringLiteral("recognize"),
                           ApiService::recognizeBody(QByteArray(40 * 1024, 'x'), QStringLiteral("1"),
                                                     QStringLiteral("1")));
        } else if (scenario == QLatin1String("date")) {
            // A day-first date with slashes, not the ISO form the other requests use.
            outcome = await(HttpClient::get(
                script + QStringLiteral("?endpoint=attendance&com_id=1&loc_id=1&date=15/12/2026")));
        }
        // Each scenario must surface as an HttpError that carries the status; a success or another
        // kind of failure fails QVERIFY2 with the outcome's text.
        const auto error = outcome.errorAs<HttpError>();
        QVERIFY2(error, qPrintable(outcome.errorText()));
        QCOMPARE(error->statusCode().value_or(0), status);
        // Every refusal is JSON with a message for people, and nothing was written.
        QVERIFY(error->body() && error->body()->is_object());
        QCOMPARE(error->body()->value("success", true), false);
        QVERIFY(!error->body()->value("message", std::string()).empty());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM attendance")), before);
    }

    void commandLine() {
        QTemporaryDir dir;
        // A database that cannot be opened: the server refuses to start and says why.
        QProcess p;
        // The database path lies under directories that were never created.
        p.start(QStringLiteral(OLVENA_SERVER_BINARY),
                {QStringLiteral("serve"), QStringLiteral("--db"),
                 dir.filePath(QStringLiteral("missing/dir/x.db")), QStringLiteral("--api-key-file"),
                 dir.filePath(QStringLiteral("key"))});
        // Twenty seconds bound the wait; a process still running then fails the check.
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(p.readAllStandardError().contains("cannot open the database"), "the reason is given");

        // Seeding reads the password from a file and refuses a second time.
        const QString pw = dir.filePath(QStringLiteral("pw"));
        QFile f(pw);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("secret-demo\n");
        f.close();
        const QString db = dir.filePath(QStringLiteral("demo.db"));
        const QStringList seed{QStringLiteral("seed"), QStringLiteral("--db"), db,
                               QStringLiteral("--admin-password-file"), pw};
        // Both runs use the same database path: the first creates and seeds it and exits 0, the
        // second exits 1.
        QCOMPARE(QProcess::execute(QStringLiteral(OLVENA_SERVER_BINARY), seed), 0);
        QCOMPARE(QProcess::execute(QStringLiteral(OLVENA_SERVER_BINARY), seed), 1);
        // An unreadable key file: no server without a key.
        p.start(QStringLiteral(OLVENA_SERVER_BINARY),
                {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--api-key-file"),
                 dir.filePath(QStringLiteral("absent"))});
        // The database now exists and is seeded, so the missing key file is what stops this start.
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerContract)
#include "tst_server_contract.moc"
