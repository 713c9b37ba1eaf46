// Every way a request can fail reaches the caller as an error with a clear text, carrying the status
// and decoded body when an answer arrived, and nothing is stored.
#include "api_fixture.h"
#include "await.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace std::chrono_literals;
using Kind = HttpError::Kind;

// Registers Kind as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(HttpError::Kind)

namespace {

// The password of every sign-in here; verifyCleanText checks it never appears in an error text.
const QString kPassword = QStringLiteral("hunter2-Secret!");

// No error text may carry a secret or a request body.
void verifyCleanText(const QString &text) {
    // An empty text fails as well; the other checks print the offending text.
    QVERIFY(!text.isEmpty());
    QVERIFY2(!text.contains(ApiFixture::apiKey), qPrintable(text));
    QVERIFY2(!text.contains(kPassword), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("admin_login")), qPrintable(text));
}

} // namespace

class TestApiFailures : public QObject {
    Q_OBJECT

    ApiFixture m_fixture;
    // Created fresh in init and deleted in cleanup, so each test starts with no queued answers or
    // recorded requests.
    TestHttpServer *m_server = nullptr;
    // A member so it keeps listening while the request of the tls row runs; it listens only in
    // that row.
    QTcpServer plainPeer;

    HttpError loginFailure() {
        const auto outcome = await(ApiService::adminLogin(QStringLiteral("kim"), kPassword));
        // QVERIFY returns from the enclosing function; this function returns an HttpError, so the
        // check sits in a lambda that returns void.
        [&] {
            QVERIFY2(outcome.failed(), "the sign-in should have failed");
        }();
        const auto error = outcome.errorAs<HttpError>();
        if (!error) {
            qWarning("not an HttpError: %s", qPrintable(outcome.errorText()));
            return HttpError(Kind::Network, QStringLiteral("<none>"));
        }
        return *error;
    }

private Q_SLOTS:
    void init() {
        // Resets stored state between tests, then points the service at the new server.
        m_fixture.reset();
        m_server = new TestHttpServer(this);
        ApiFixture::configure(*m_server);
    }

    void cleanup() {
        delete m_server;
        m_server = nullptr;
    }

    // bodyDump is the decoded body dumped as JSON: a body that is not valid JSON comes back as a
    // JSON string, an empty one as null. textPart is a fragment the error text must contain, with
    // the server's message after the status when it sent one.
    void statusOutsideTheRange_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("bodyDump");
        QTest::addColumn<QString>("textPart");
        QTest::newRow("500 with a JSON message")
            << 500 << QByteArray("application/json")
            << QByteArray(R"({"success":false,"message":"Database down"})")
            << R"({"success":false,"message":"Database down"})"
            << "(HTTP 500): Database down";
        QTest::newRow("401 refusal") << 401 << QByteArray("application/json")
                                     << QByteArray(R"({"success":false,"message":"Invalid API key"})")
                                     << R"({"success":false,"message":"Invalid API key"})"
                                     << "(HTTP 401)";
        QTest::newRow("404 HTML page")
            << 404 << QByteArray("text/html") << QByteArray("<h1>Not Found</h1>") << "\"<h1>Not Found</h1>\""
            << "(HTTP 404).";
        QTest::newRow("502 broken JSON")
            << 502 << QByteArray("application/json") << QByteArray("{oops") << "\"{oops\""
            << "(HTTP 502).";
        QTest::newRow("302 without a location")
            << 302 << QByteArray("application/json") << QByteArray() << "null"
            << "(HTTP 302).";
    }

    void statusOutsideTheRange() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // The default response answers every request of this test, including checkIn and
        // recognition below.
        m_server->setDefaultResponse(TestHttpServer::text(body, contentType, status));
        const HttpError error = loginFailure();
        QCOMPARE(error.kind(), Kind::BadStatus);
        // value_or(0) makes a missing status fail the comparison instead of throwing.
        QCOMPARE(error.statusCode().value_or(0), status);
        QVERIFY(error.body().has_value());
        QTEST(QString::fromStdString(error.body()->dump()), "bodyDump");
        QFETCH(QString, textPart);
        QVERIFY2(error.text().contains(textPart), qPrintable(error.text()));
        verifyCleanText(error.text());
        QVERIFY(!PreferenceStore::contains(PreferenceStore::Key::Token));

        // checkIn and recognition pass the same error on unchanged.
        const auto check = await(ApiService::checkIn(QStringLiteral("1")));
        // The error is dereferenced directly; a failure that is not an HttpError would crash this
        // row.
        QCOMPARE(check.errorAs<HttpError>()->statusCode().value_or(0), status);
        const auto recognize = await(ApiService::recognizeFaceImage(QByteArray("img")));
        QCOMPARE(recognize.errorAs<HttpError>()->kind(), Kind::BadStatus);
    }

    void transportFailures_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<HttpError::Kind>("kind");
        QTest::newRow("dead port") << "dead" << Kind::ConnectionRefused;
        QTest::newRow("server never answers") << "hang" << Kind::Timeout;
        QTest::newRow("answer arrives too late") << "late" << Kind::Timeout;
        QTest::newRow("connection dropped") << "drop" << Kind::Network;
        QTest::newRow("TLS to a plain server") << "tls" << Kind::Tls;
        QTest::newRow("unknown host") << "nohost" << Kind::HostNotFound;
        QTest::newRow("link without a scheme") << "noscheme" << Kind::InvalidAddress;
        QTest::newRow("answer too large") << "large" << Kind::TooLarge;
        QTest::newRow("labelled JSON, is not") << "malformed" << Kind::MalformedAnswer;
    }

    void transportFailures() {
        QFETCH(QString, scenario);
        QFETCH(HttpError::Kind, kind);
        // Both limits drop to 400 ms so the hang and late rows finish quickly; late's 1500 ms
        // delay is well past them.
        ApiService::setTimeoutsForTesting(400ms, 400ms);
        TestHttpServer::Response response;
        if (scenario == QLatin1String("dead")) {
            // Listening on port 0 picks a free port; closing it again leaves a port where
            // connections are refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            const quint16 port = probe.serverPort();
            probe.close();
            ConfigService::setAllConfig(QStringLiteral("http://127.0.0.1:%1/v").arg(port),
                                        QStringLiteral("1"), std::nullopt, QStringLiteral("2"), std::nullopt);
        } else if (scenario == QLatin1String("hang")) {
            response.hang = true;
        } else if (scenario == QLatin1String("late")) {
            response = TestHttpServer::json(R"({"success":true,"data":{"token":"t"}})");
            response.delayMs = 1500;
        } else if (scenario == QLatin1String("drop")) {
            response.drop = true;
        } else if (scenario == QLatin1String("tls")) {
            // A peer that answers the TLS greeting with plain text, as a misconfigured port does.
            QVERIFY(plainPeer.listen(QHostAddress::LocalHost, 0));
            // Whatever arrives, including the TLS greeting, gets a plain HTTP reply, which the TLS
            // handshake cannot accept.
            connect(&plainPeer, &QTcpServer::newConnection, &plainPeer, [this] {
                while (QTcpSocket *s = plainPeer.nextPendingConnection())
                    s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            });
            ConfigService::setAllConfig(QStringLiteral("https://127.0.0.1:%1/v").arg(plainPeer.serverPort()),
                                        QStringLiteral("1"), std::nullopt, QStringLiteral("2"), std::nullopt);
        } else if (scenario == QLatin1String("nohost")) {
            // The reserved .invalid domain never resolves.
            ConfigService::setAllConfig(QStringLiteral("http://no-such-host.invalid/v"), QStringLiteral("1"),
                                        std::nullopt, QStringLiteral("2"), std::nullopt);
        } else if (scenario == QLatin1String("noscheme")) {
            // Without a scheme the address is refused before sending; the check at the end
            // confirms the server saw no request.
            ConfigService::setAllConfig(QStringLiteral("attendance.example/v"), QStringLiteral("1"),
                                        std::nullopt, QStringLiteral("2"), std::nullopt);
        } else if (scenario == QLatin1String("large")) {
            // A 4096-byte limit against a body of more than 10000 bytes.
            HttpClient::setMaxAnswerBytesForTesting(4096);
            response = TestHttpServer::json("{\"success\":true,\"pad\":\"" + QByteArray(10000, 'x') + "\"}");
        } else if (scenario == QLatin1String("malformed")) {
            // Cut off mid-object while labelled JSON, so a status arrives but the body cannot be
            // read.
            response = TestHttpServer::json(R"({"success":true,"data":)");
        }
        m_server->setDefaultResponse(response);

        const HttpError error = loginFailure();
        QCOMPARE(error.kind(), kind);
        // Transport failures have no status; only a malformed answer arrived with one.
        QVERIFY(!error.statusCode() || kind == Kind::MalformedAnswer);
        verifyCleanText(error.text());
        QVERIFY(!PreferenceStore::contains(PreferenceStore::Key::Token));
        if (scenario == QLatin1String("noscheme"))
            QVERIFY(m_server->requests().isEmpty());
    }

    void slowButSteadyAnswerIsNoTimeout() {
        // The receive limit is on silence, not on the whole transfer.
        ApiService::setTimeoutsForTesting(400ms, 400ms);
        // Six chunks 200 ms apart take about 1.2 s in all, three times the 400 ms limit, but no
        // single gap reaches it.
        auto response = TestHttpServer::json(R"({"success":true,"data":[{"emp_id":1},{"emp_id":2}]})");
        response.trickleChunks = 6;
        response.trickleIntervalMs = 200;
        m_server->setDefaultResponse(response);
        const auto outcome = await(ApiService::getEmployees());
        QVERIFY2(!outcome.failed(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->size(), 2);
    }

    // Each row arrives with status 200 and is rejected when read, as a FormatError.
    void unreadableAnswers_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray json = "application/json";
        QTest::newRow("HTML labelled as text") << QByteArray("text/html") << QByteArray("<html>Error</html>");
        QTest::newRow("empty body") << json << QByteArray();
        QTest::newRow("array where an object belongs") << json << QByteArray(R"([{"success":true}])");
        QTest::newRow("data of the wrong kind") << json << QByteArray(R"({"success":true,"data":{"a":1}})");
        QTest::newRow("data missing") << json << QByteArray(R"({"success":true})");
        QTest::newRow("row not an object")
            << json << QByteArray(R"({"success":true,"data":[{"emp_id":1},3]})");
        QTest::newRow("a JSON text") << json << QByteArray("\"success\"");
    }

    void unreadableAnswers() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        m_server->setDefaultResponse(TestHttpServer::text(body, contentType));
        const auto employees = await(ApiService::getEmployees());
        QVERIFY(employees.failed());
        QVERIFY(employees.errorAs<FormatError>());
        verifyCleanText(employees.errorText());
        // The other list operations read the same envelope and fail on each row too.
        QVERIFY(await(ApiService::getAdminUsers()).failed());
        QVERIFY(await(ApiService::getAttendance(QStringLiteral("2026-12-15"))).failed());
        QVERIFY(await(ApiService::getLocations(QStringLiteral("1"))).failed());
    }

    void operationSpecificShapes() {
        const auto fails = [this](const QByteArray &answer, auto task) {
            m_server->setDefaultResponse(TestHttpServer::json(answer));
            return await(std::move(task)).failed();
        };
        QVERIFY(fails(R"({"success":true,"data":null})", ApiService::getStats()));
        QVERIFY(fails(R"({"success":true,"data":[1]})", ApiService::getStats()));
        QVERIFY(fails(R"({"success":true,"data":{"a":1}})", ApiService::getAllFaceEncodings()));
        QVERIFY(fails(R"([])", ApiService::checkIn(QStringLiteral("1"))));
        QVERIFY(fails("", ApiService::checkOut(QStringLiteral("1"))));
        // An answer with success false and a message is a result for checkOut, not a failure.
        QVERIFY(!fails(R"({"success":false,"message":"Already checked out"})",
                       ApiService::checkOut(QStringLiteral("1"))));
        // One bad row fails the whole list, no partial result.
        QVERIFY(fails(R"({"success":true,"data":[{"total_work_hours":8},{"total_work_hours":"eight"}]})",
                      ApiService::getAttendance(QStringLiteral("2026-12-15"))));
    }

    // A usable token is a string inside a data object; each row breaks one part of that.
    void signInAnswersWithoutAUsableToken_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("token a number") << QByteArray(R"({"success":true,"data":{"token":12345}})");
        QTest::newRow("token missing") << QByteArray(R"({"success":true,"data":{"user_id":1}})");
        QTest::newRow("token null") << QByteArray(R"({"success":true,"data":{"token":null}})");
        QTest::newRow("data a list") << QByteArray(R"({"success":true,"data":[{"token":"t"}]})");
        QTest::newRow("data missing") << QByteArray(R"({"success":true})");
    }

    void signInAnswersWithoutAUsableToken() {
        QFETCH(QByteArray, answer);
        m_server->setDefaultResponse(TestHttpServer::json(answer));
        const auto outcome = await(ApiService::adminLogin(QStringLiteral("kim"), kPassword));
        QVERIFY(outcome.errorAs<FormatError>());
        verifyCleanText(outcome.errorText());
        QVERIFY(!PreferenceStore::contains(PreferenceStore::Key::Token));
        // The token is neither persisted nor held in memory.
        QVERIFY(!TokenVault::memoryTokenForTesting());
    }

    void signInWithAStoreThatCannotBeWritten() {
        // A plain file is created where the store's folder would go, so the store file beneath it
        // cannot be written.
        const QString blocker = m_fixture.dir.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        PreferenceStore::useFileForTesting(blocker + QStringLiteral("/store.ini"));
        // Nothing stored: the request goes to the default link.
        Deployment::setForTesting({ApiFixture::apiKey, m_server->url(QStringLiteral("/v"))});
        // The sign-in itself succeeds; only saving the token fails, which must surface as a
        // StoreError.
        m_server->setDefaultResponse(TestHttpServer::json(R"({"success":true,"data":{"token":"abc"}})"));
        const auto outcome = await(ApiService::adminLogin(QStringLiteral("kim"), kPassword));
        QVERIFY(outcome.errorAs<StoreError>());
        verifyCleanText(outcome.errorText());
    }

    void redirects() {
        // Same origin: followed, key and all.
        m_server->enqueue([this] {
            auto r = TestHttpServer::text("", "text/plain", 302);
            r.extraHeaders.append({"Location", m_server->url(QStringLiteral("/moved")).toUtf8()});
            return r;
        }());
        m_server->enqueue(TestHttpServer::json(R"({"success":true,"data":[{"emp_id":1}]})"));
        const auto followed = await(ApiService::getEmployees());
        QVERIFY2(!followed.failed(), qPrintable(followed.errorText()));
        QCOMPARE(followed.value->size(), 1);
        // The original request and the one to /moved.
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->requests()[1].path, QStringLiteral("/moved"));

        // Another origin (another port): not followed, and the key never travels there.
        TestHttpServer elsewhere;
        m_server->enqueue([&elsewhere] {
            auto r = TestHttpServer::text("", "text/plain", 302);
            r.extraHeaders.append({"Location", elsewhere.url(QStringLiteral("/steal")).toUtf8()});
            return r;
        }());
        const auto refused = await(ApiService::getEmployees());
        QVERIFY(refused.failed());
        verifyCleanText(refused.errorText());
        // The other server received nothing, so neither the key nor the request reached it.
        QVERIFY(elsewhere.requests().isEmpty());
    }
};

// Runs the tests under QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestApiFailures)
#include "tst_api_failures.moc"
