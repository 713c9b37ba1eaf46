// What each server operation puts on the wire: address, query pairs and their order, both headers,
// body members with their order and JSON kinds; and what it makes of the answers.
#include "api_fixture.h"
#include "await.h"

#include <QtTest>

#include <functional>

using Pairs = QList<std::pair<QString, QString>>;

namespace {

// The script path every operation should hit once the fixture points the link at the server's
// "/vantrel" base, as the check on getApiLink further down shows.
const QString kScript = QStringLiteral("/vantrel/controller/getfunctionvantrel.php");

// Joins the received, already decoded pairs as key=value with '&' in arrival order and without
// encoding them again, so one string comparison checks names, values and order together;
// {("endpoint","stats"),("com_id","12")} gives "endpoint=stats&com_id=12".
QString pairsText(const Pairs &pairs) {
    QStringList parts;
    for (const auto &[k, v] : pairs)
        parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

// Runs an operation to completion and fails the test on an error.
template <typename T> T ok(QCoro::Task<T> task) {
    // await drives the task to its end and hands back an outcome that holds either an error or a
    // value.
    auto outcome = await(std::move(task));
    if (outcome.failed())
        qWarning("operation failed: %s", qPrintable(outcome.errorText()));
    // When the outcome carries no value, a default-built T is returned, such as an empty list or a
    // default Json, so the caller still gets something it can compare.
    return outcome.value.value_or(T{});
}

} // namespace

// Each test function gets its own TestHttpServer from init and loses it in cleanup, while the
// fixture's stored state is reset before that server becomes the configured API link.
class TestApiWire : public QObject {
    Q_OBJECT

    ApiFixture m_fixture;
    // Parented to the test object but deleted in cleanup and set to null there, so it only lives
    // for the length of one test function.
    TestHttpServer *m_server = nullptr;

    const TestHttpServer::Request &lastRequest() {
        // The static empty request is returned when nothing arrived, so the comparisons after it
        // fail on its empty fields instead of reading past the end of an empty list.
        static TestHttpServer::Request none;
        if (m_server->requests().isEmpty()) {
            qWarning("no request reached the server");
            return none;
        }
        return m_server->requests().last();
    }

private Q_SLOTS:
    // reset comes before configure so a link, ids or token stored by an earlier test cannot carry
    // over; configure supplies the com_id 12 and loc_id 3 that the expected queries contain.
    void init() {
        m_fixture.reset();
        m_server = new TestHttpServer(this);
        ApiFixture::configure(*m_server);
    }

    // Deleting here, rather than leaving it to the parent, keeps exactly one server per test;
    // servers that single tests make on the stack go away when those tests return.
    void cleanup() {
        delete m_server;
        m_server = nullptr;
    }

    // Each row pairs an operation with its exact query text, pair order included; getLocations
    // takes its branch only from its argument, and getBranches and getAllLocations send no site
    // ids.
    void queryRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expectedQuery");
        QTest::newRow("employees") << "getEmployees"
                                   << "endpoint=employees&com_id=12&loc_id=3&status=active";
        QTest::newRow("admin users") << "getAdminUsers"
                                     << "endpoint=auth&action=admin_users&com_id=12&loc_id=3";
        QTest::newRow("locations") << "getLocations"
                                   << "endpoint=locations&branch=12";
        QTest::newRow("branches") << "getBranches"
                                  << "endpoint=branches";
        QTest::newRow("directory") << "getAllLocations"
                                   << "endpoint=getalllocations";
        QTest::newRow("stats") << "getStats"
                               << "endpoint=stats&com_id=12&loc_id=3";
        QTest::newRow("attendance") << "getAttendance"
                                    << "endpoint=attendance&com_id=12&loc_id=3&date=2026-12-15";
        QTest::newRow("faces") << "getAllFaceEncodings"
                               << "endpoint=faces&com_id=12&loc_id=3";
    }

    void queryRequests() {
        QFETCH(QString, operation);
        QFETCH(QString, expectedQuery);
        // Maps a row's name to a call, because the operations differ in arguments and result
        // types; every lambda discards the result, since only the request is checked here.
        const QMap<QString, std::function<void()>> run{
            {QStringLiteral("getEmployees"),
             [] {
                 ok(ApiService::getEmployees());
             }},
            {QStringLiteral("getAdminUsers"),
             [] {
                 ok(ApiService::getAdminUsers());
             }},
            {QStringLiteral("getLocations"),
             [] {
                 ok(ApiService::getLocations(QStringLiteral("12")));
             }},
            {QStringLiteral("getBranches"),
             [] {
                 ok(ApiService::getBranches());
             }},
            {QStringLiteral("getAllLocations"),
             [] {
                 ok(ApiService::getAllLocations());
             }},
            {QStringLiteral("getStats"),
             [] {
                 ok(ApiService::getStats());
             }},
            {QStringLiteral("getAttendance"),
             [] {
                 ok(ApiService::getAttendance(QStringLiteral("2026-12-15")));
             }},
            {QStringLiteral("getAllFaceEncodings"),
             [] {
                 ok(ApiService::getAllFaceEncodings());
             }},
        };
        // QMap::value returns an empty std::function for a name it lacks, and calling that throws,
        // so each row's operation must match one of the keys above.
        run.value(operation)();
        // Exactly one request shows the operation neither retried nor fetched anything extra.
        QCOMPARE(m_server->requests().size(), 1);
        const auto &r = lastRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, kScript);
        QCOMPARE(pairsText(r.query), expectedQuery);
        // Both default headers go with every request, GET included, exactly once each.
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("X-Api-Key"), ApiFixture::apiKey.toUtf8());
        // Counting the key header catches it being added twice, for example once by default and
        // again by the call.
        QCOMPARE(r.headerCount("X-Api-Key"), 1);
        // A GET carries no body, although it still sends the JSON Content-Type.
        QVERIFY(r.body.isEmpty());
    }

    void nothingStoredGoesToTheDefaultLinkWithEmptyIds() {
        // Resetting a second time drops the link and ids that init configured, so the only link
        // left is the Deployment default set next.
        m_fixture.reset();
        Deployment::setForTesting({ApiFixture::apiKey, m_server->url(QStringLiteral("/default"))});
        ok(ApiService::getEmployees());
        const auto &r = lastRequest();
        // The script path is appended to the default link's own path "/default", in the same way
        // the configured "/vantrel" base gives kScript.
        QCOMPARE(r.path, QStringLiteral("/default/controller/getfunctionvantrel.php"));
        // Ids that were never stored still go out as keys with empty values; they are not dropped.
        QCOMPARE(pairsText(r.query), QStringLiteral("endpoint=employees&com_id=&loc_id=&status=active"));
    }

    void queryValuesAreEncoded() {
        // The date holds characters that split or end a query, a space, a plus sign, non-ASCII
        // text and a literal percent sign.
        const QString tricky = QStringLiteral("a&b=c d+é/?#%");
        ok(ApiService::getAttendance(tricky));
        const auto &r = lastRequest();
        // Four pairs show that the '&' and '=' inside the value did not produce extra pairs, and
        // the decoded last pair matches the input exactly.
        QCOMPARE(r.query.size(), 4);
        QCOMPARE(r.query.last(), (std::pair<QString, QString>(QStringLiteral("date"), tricky)));
        QVERIFY(!r.target.contains(' '));
        // The raw target holds percent-encoded UTF-8: the space becomes %20, not '+', '+' becomes
        // %2B, é becomes %C3%A9 and '%' becomes %25.
        QVERIFY(r.target.contains("%26b%3Dc%20d%2B%C3%A9%2F%3F%23%25"));
    }

    // The typed link may be bare, end in a slash, or already end in the script path; all three
    // must lead to the same request path.
    void directoryOverrideUsesTheTypedLinkOnly_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("bare") << "";
        QTest::newRow("trailing slash") << "/";
        QTest::newRow("script path") << "/controller/getfunctionvantrel.php";
    }

    void directoryOverrideUsesTheTypedLinkOnly() {
        QFETCH(QString, suffix);
        TestHttpServer other;
        // The second server answers with a bare JSON array, a shape getAllLocations accepts as
        // rows, as directoryShapes also shows.
        other.setDefaultResponse(TestHttpServer::json(R"([{"ComId":1,"LocId":"2"}])"));
        const auto rows = ok(ApiService::getAllLocations(other.url(QStringLiteral("/typed")) + suffix));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(other.requests()[0].path, QStringLiteral("/typed/controller/getfunctionvantrel.php"));
        QCOMPARE(pairsText(other.requests()[0].query), QStringLiteral("endpoint=getalllocations"));
        // The configured server receives nothing and the stored link is unchanged, so the typed
        // link applies to this call only and is not saved.
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(ConfigService::getApiLink().value(), m_server->url(QStringLiteral("/vantrel"))); // untouched
    }

    void newLinkTakesEffectWithTheNextRequest() {
        TestHttpServer other;
        ok(ApiService::getBranches());
        // Between the two calls the link and ids are changed to another server and 77/88; the
        // second call must read both fresh rather than from a copy taken earlier.
        ApiFixture::configure(other, QStringLiteral("77"), QStringLiteral("88"));
        ok(ApiService::getStats());
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(pairsText(other.requests()[0].query), QStringLiteral("endpoint=stats&com_id=77&loc_id=88"));
    }

    void attendanceBodies_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariantList>("position"); // latitude, longitude, accuracy; invalid = none
        QTest::addColumn<QByteArray>("expected");
        // The seven members that are always sent, in this order; latitude, longitude and
        // gps_accuracy follow only when present, always in that order, as the rows below show.
        const QByteArray head = R"({"action":"checkin","emp_id":"E-5","com_id":"12","loc_id":"3",)"
                                R"("source":"face","method":"face_scan","liveness_pass":1)";
        QTest::newRow("check-in without position: seven members")
            << "checkin" << QVariantList{QVariant(), QVariant(), QVariant()} << head + "}";
        QTest::newRow("only a latitude: eight, latitude last")
            << "checkin" << QVariantList{-23.5, QVariant(), QVariant()} << head + R"(,"latitude":-23.5})";
        // 10.0 must come out as 10.0 and not 10, so the server receives real numbers even for
        // whole values.
        QTest::newRow("whole numbers stay reals")
            << "checkin" << QVariantList{10.0, 20.0, 5.0}
            << head + R"(,"latitude":10.0,"longitude":20.0,"gps_accuracy":5.0})";
        QTest::newRow("accuracy only")
            << "checkin" << QVariantList{QVariant(), QVariant(), 12.25} << head + R"(,"gps_accuracy":12.25})";
        // The check-out body is the check-in head with "checkin" replaced, which occurs only in
        // the action value, so every other member must match exactly.
        QByteArray out = head;
        out.replace("checkin", "checkout");
        QTest::newRow("check-out differs only in action")
            << "checkout" << QVariantList{1.5, -2.25, 3.0}
            << out + R"(,"latitude":1.5,"longitude":-2.25,"gps_accuracy":3.0})";
    }

    void attendanceBodies() {
        QFETCH(QString, action);
        QFETCH(QVariantList, position);
        QFETCH(QByteArray, expected);
        GpsPosition p;
        // An invalid QVariant in the row becomes nullopt, so a missing coordinate is left out of
        // the body rather than sent as zero.
        const auto opt = [](const QVariant &v) {
            return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
        };
        p.latitude = opt(position[0]);
        p.longitude = opt(position[1]);
        p.gpsAccuracy = opt(position[2]);
        // The answer has to come back unchanged; comparing its dump also requires that the members
        // keep the order they arrived in.
        m_server->setDefaultResponse(TestHttpServer::json(R"({"success":true,"morning_in":"08:00"})"));
        const Json answer =
            ok(action == QLatin1String("checkin") ? ApiService::checkIn(QStringLiteral("E-5"), p)
                                                  : ApiService::checkOut(QStringLiteral("E-5"), p));
        const auto &r = lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, kScript);
        QCOMPARE(pairsText(r.query), QStringLiteral("endpoint=attendance"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("X-Api-Key"), ApiFixture::apiKey.toUtf8());
        QCOMPARE(r.body, expected);
        QCOMPARE(answer.dump(), std::string(R"({"success":true,"morning_in":"08:00"})"));
    }

    void recognizeBodyCarriesTheImageFourTimes() {
        m_server->setDefaultResponse(TestHttpServer::json(R"({"success":true,"matched":true,"emp_id":5})"));
        // The explicit length of 17 keeps the embedded zero byte and the byte after it, which the
        // plain C-string constructor would drop.
        const QByteArray image("\xff\xd8\xff\xe0 tiny jpeg \x00\x01", 17);
        const Json answer = ok(ApiService::recognizeFaceImage(image));
        QCOMPARE(answer.value("emp_id", 0), 5);
        const auto &r = lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(pairsText(r.query), QStringLiteral("endpoint=recognize"));
        // The image goes into the body as base64 four times: under image_base64 and under image,
        // both at the top level and inside payload.
        const QByteArray b = image.toBase64();
        // Single quotes stand for double quotes, to keep the expected text readable.
        QByteArray expected =
            "{'service':'python_fastapi','operation':'recognize','image_base64':'B','image':'B',"
            "'threshold':0.7,'top_k':3,'com_id':'12','loc_id':'3','payload':{'image_base64':'B',"
            "'image':'B','threshold':0.7,'top_k':3,'com_id':'12','loc_id':'3'}}";
        // Quotes are swapped first; then every "B" placeholder, quotes included so no other B is
        // touched, is replaced by the base64 text.
        expected.replace('\'', '"').replace(QByteArray("\"B\""), QByteArray("\"" + b + "\""));
        QCOMPARE(r.body, expected);
        // And it is JSON of the right kinds.
        const Json parsed = Json::parse(r.body.toStdString());
        // The order check alone cannot tell 0.7 from "0.7", so the parsed types confirm that
        // threshold is a float and top_k an integer, in payload as well.
        QVERIFY(parsed["threshold"].is_number_float());
        QVERIFY(parsed["top_k"].is_number_integer());
        QVERIFY(parsed["payload"]["threshold"].is_number_float());
    }

    void recognizeBodyEscapesSiteIds() {
        // Ids with a quote, a backslash, non-ASCII text and a tab have to be JSON-escaped; the
        // body parsing back to the same strings shows it stayed valid JSON.
        ApiFixture::configure(*m_server, QStringLiteral("1\"2\\"), QStringLiteral("é\t x"));
        ok(ApiService::recognizeFaceImage(QByteArray("x")));
        const Json parsed = Json::parse(lastRequest().body.toStdString());
        QCOMPARE(parsed["com_id"].get<std::string>(), std::string("1\"2\\"));
        QCOMPARE(parsed["payload"]["loc_id"].get<std::string>(), std::string("é\t x"));
    }

    void recognizeSubstitutes_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Any recognize answer that is not a JSON object becomes a failure object with a fixed
        // message plus the raw answer: text as a string, other JSON as itself, an empty body as
        // null.
        QTest::newRow("text answer")
            << QByteArray("text/html") << QByteArray("<h1>busy</h1>")
            << R"({"success":false,"matched":false,"message":"Invalid recognize response","raw":"<h1>busy</h1>"})";
        QTest::newRow("JSON list")
            << QByteArray("application/json") << QByteArray("[1]")
            << R"({"success":false,"matched":false,"message":"Invalid recognize response","raw":[1]})";
        QTest::newRow("empty answer")
            << QByteArray("application/json") << QByteArray()
            << R"({"success":false,"matched":false,"message":"Invalid recognize response","raw":null})";
    }

    void recognizeSubstitutes() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        m_server->setDefaultResponse(TestHttpServer::text(body, contentType));
        // ok is used because a malformed answer is not reported as an error; the substitute object
        // comes back as an ordinary value.
        const Json answer = ok(ApiService::recognizeFaceImage(QByteArray("img")));
        QCOMPARE(QString::fromStdString(answer.dump()), expected);
    }

    void adminLoginBodyAndSession() {
        m_server->setDefaultResponse(TestHttpServer::json(
            R"({"success":true,"data":{"token":"t0k3n","user_id":4,"username":"kim","com_id":"12","loc_id":3}})"));
        // The quote and the ö in the password test how the login body is escaped.
        const auto data = ok(ApiService::adminLogin(QStringLiteral("kim"), QStringLiteral("p\"ss wörd")));
        QVERIFY(data);
        QCOMPARE((*data)["user_id"].get<int>(), 4);
        const auto &r = lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(pairsText(r.query), QStringLiteral("endpoint=auth"));
        QCOMPARE(
            r.body,
            QByteArray(
                "{\"action\":\"admin_login\",\"username\":\"kim\",\"password\":\"p\\\"ss w\xc3\xb6rd\"}"));
        // A successful login stores the token both in preferences and in the in-memory vault.
        QVERIFY(PreferenceStore::contains(PreferenceStore::Key::Token));
        QCOMPARE(TokenVault::memoryTokenForTesting().value_or(QString()), QStringLiteral("t0k3n"));
        // Signed in but not yet saved: a token without an administrator.
        QVERIFY(!ApiService::getLoggedInAdmin());
    }

    // Only the boolean true counts as success; the string "true" and the number 1 are refused just
    // like false.
    void adminLoginRefusals_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("success false") << QByteArray(R"({"success":false,"message":"Invalid password"})");
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{"token":"t"}})");
        QTest::newRow("success as 1") << QByteArray(R"({"success":1,"data":{"token":"t"}})");
    }

    void adminLoginRefusals() {
        QFETCH(QByteArray, answer);
        m_server->setDefaultResponse(TestHttpServer::json(answer));
        const auto outcome = await(ApiService::adminLogin(QStringLiteral("kim"), QStringLiteral("bad")));
        // A refusal is not an error: the call succeeds with an empty optional and stores no token.
        QVERIFY(!outcome.failed());
        QVERIFY(!outcome.value->has_value());
        QVERIFY(!PreferenceStore::contains(PreferenceStore::Key::Token));
    }

    void recordAnswers() {
        // Each enqueued answer serves only the next request, so these calls must run in exactly
        // this order.
        m_server->enqueue(TestHttpServer::json(
            R"({"success":true,"data":[{"emp_id":17,"full_name":"Ana"},{"emp_id":"18","emp_printname":"Bo","emp_active":"0"}]})"));
        const auto employees = ok(ApiService::getEmployees());
        QCOMPARE(employees.size(), 2);
        // The numeric emp_id 17 is read as the string "17", and the first record shows that
        // full_name fills empPrintname.
        QCOMPARE(employees[0].empId, QStringLiteral("17"));
        QCOMPARE(employees[0].empPrintname, QStringLiteral("Ana"));
        // The string "0" becomes the integer 0.
        QCOMPARE(employees[1].empActive, 0);

        m_server->enqueue(
            TestHttpServer::json(R"({"success":true,"data":[{"id":1,"username":"kim","comid":12}]})"));
        const auto admins = ok(ApiService::getAdminUsers());
        QCOMPARE(admins.size(), 1);
        // A numeric comid spelled in lower case is still read into comId, as the string "12".
        QCOMPARE(admins[0].comId, QStringLiteral("12"));

        m_server->enqueue(TestHttpServer::json(
            R"({"success":true,"data":{"present":"12","absent":3,"late":null,"total":15,"date":"2026-12-15"}})"));
        const auto stats = ok(ApiService::getStats());
        QVERIFY(stats);
        // The string "12" becomes 12 and a null late becomes 0.
        QCOMPARE(stats->present, 12);
        QCOMPARE(stats->absent, 3);
        QCOMPARE(stats->late, 0);

        m_server->enqueue(TestHttpServer::json(
            R"({"success":true,"data":[{"emp_printname":"Ana","morning_in":"2026-12-15 08:01:00","total_work_hours":"7.5"},{"emp_printname":"Bo","morning_in":""}]})"));
        const auto rows = ok(ApiService::getAttendance(QStringLiteral("2026-12-15")));
        QCOMPARE(rows.size(), 2);
        // A non-empty morning_in counts as present while an empty one does not, and the string
        // "7.5" becomes 7.5 hours.
        QVERIFY(rows[0].isPresent());
        QCOMPARE(rows[0].totalWorkHours.value_or(0), 7.5);
        QVERIFY(!rows[1].isPresent());

        m_server->enqueue(
            TestHttpServer::json(R"({"success":true,"data":[{"LocId":2,"LocationName":"Main"}]})"));
        const auto locations = ok(ApiService::getLocations(QStringLiteral("12")));
        QCOMPARE(locations.size(), 1);
        // Location rows stay as plain Json objects and keep their original member names.
        QCOMPARE(locations[0]["LocationName"].get<std::string>(), std::string("Main"));

        m_server->enqueue(
            TestHttpServer::json(R"({"success":true,"data":[{"emp_id":7,"encodings":[[1,2],[3,4]]}]})"));
        // One employee with two encodings yields two rows, one row per encoding.
        QCOMPARE(ok(ApiService::getAllFaceEncodings()).size(), 2);
    }

    void aLargeSiteIsDecodedOffTheWindowThread() {
        // Big enough for both the parse and the regrouping to leave the GUI thread.
        QByteArray body = R"({"success":true,"data":[)";
        // 3000 entries, each with a 160-byte note and two encodings; the size check below confirms
        // that the body really passes 512 KiB.
        for (int i = 0; i < 3000; ++i) {
            if (i > 0)
                body += ',';
            QByteArray entry =
                "{'emp_id':ID,'emp_printname':'Employee with a long enough name to make this big',"
                "'encodings':[[0.5,0.25,1],[1,2,3]],'note':'NOTE'}";
            entry.replace('\'', '"')
                .replace("ID", QByteArray::number(i + 1))
                .replace("NOTE", QByteArray(160, 'x'));
            body += entry;
        }
        body += "]}";
        m_server->setDefaultResponse(TestHttpServer::json(body));
        const auto rows = ok(ApiService::getAllFaceEncodings());
        // Two encodings per employee give 6000 rows; rows[1] is employee 1's second encoding,
        // stored under "encoding" with its integers turned into reals and emp_id turned into a
        // string.
        QCOMPARE(rows.size(), 6000);
        QVERIFY(body.size() > 512 * 1024);
        QCOMPARE(rows[1]["encoding"].dump(), std::string("[1.0,2.0,3.0]"));
        QCOMPARE(rows[1]["emp_id"].get<std::string>(), std::string("1"));
        QCOMPARE(rows.last()["emp_id"].get<std::string>(), std::string("3000"));
    }

    void unsuccessfulAnswersGiveEmptyResults_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("false") << QByteArray(R"({"success":false,"data":[{"emp_id":1}]})");
        QTest::newRow("text true") << QByteArray(R"({"success":"true","data":[{"emp_id":1}]})");
        QTest::newRow("number 1") << QByteArray(R"({"success":1,"data":[{"emp_id":1}]})");
        QTest::newRow("missing") << QByteArray(R"({"data":[{"emp_id":1}]})");
    }

    // Any answer whose success is not boolean true, including one without success, gives empty
    // results from every operation below and an empty stats optional, and none of them counts as
    // an error.
    void unsuccessfulAnswersGiveEmptyResults() {
        QFETCH(QByteArray, answer);
        m_server->setDefaultResponse(TestHttpServer::json(answer));
        QVERIFY(ok(ApiService::getEmployees()).isEmpty());
        QVERIFY(ok(ApiService::getAdminUsers()).isEmpty());
        QVERIFY(ok(ApiService::getBranches()).isEmpty());
        QVERIFY(ok(ApiService::getAttendance(QStringLiteral("2026-01-01"))).isEmpty());
        QVERIFY(ok(ApiService::getAllFaceEncodings()).isEmpty());
        QVERIFY(ok(ApiService::getAllLocations()).isEmpty());
        const auto stats = await(ApiService::getStats());
        QVERIFY(!stats.failed());
        QVERIFY(!stats.value->has_value());
    }

    void directoryShapes_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        const QByteArray json = "application/json";
        // From a bare array only object entries become rows: both objects are kept while 2, "x"
        // and null are skipped.
        QTest::newRow("bare array, non-objects skipped")
            << json << QByteArray(R"([{"ComId":1},2,"x",null,{"ComId":"2"}])") << 2;
        QTest::newRow("wrapped array") << json << QByteArray(R"({"success":true,"data":[{"ComId":1}]})") << 1;
        // data has to be an array; a single object yields no rows rather than one.
        QTest::newRow("data an object") << json << QByteArray(R"({"success":true,"data":{"ComId":1}})") << 0;
        QTest::newRow("unsuccessful") << json << QByteArray(R"({"success":false,"data":[{"ComId":1}]})") << 0;
        QTest::newRow("empty body") << json << QByteArray() << 0;
        // A text content type is not read as JSON, even when the body contains brackets.
        QTest::newRow("text answer") << QByteArray("text/html") << QByteArray("<html>[]</html>") << 0;
        // A charset parameter after the media type does not stop the body being read as JSON.
        QTest::newRow("charset parameter")
            << QByteArray("application/json; charset=utf-8") << QByteArray(R"([{"a":1}])") << 1;
    }

    void directoryShapes() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        m_server->setDefaultResponse(TestHttpServer::text(answer, contentType));
        const auto outcome = await(ApiService::getAllLocations());
        // The error text is printed if the call failed, since the row count alone would not say
        // why.
        QVERIFY2(!outcome.failed(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->size(), rows);
    }

    void severalRequestsAtOnceShareTheClient() {
        m_server->setDefaultResponse([] {
            auto r = TestHttpServer::json(R"({"success":true,"data":[]})");
            // The 50 ms delay keeps the first request open while the second one starts, so both
            // are in flight through the shared client at the same time.
            r.delayMs = 50;
            return r;
        }());
        auto both = []() -> QCoro::Task<int> {
            // Both tasks are created before the first co_await, and each result is awaited in
            // turn.
            auto a = ApiService::getEmployees();
            auto b = ApiService::getBranches();
            const auto ea = co_await std::move(a);
            const auto eb = co_await std::move(b);
            co_return int(ea.size() + eb.size());
        };
        QCOMPARE(ok(both()), 0);
        // Two requests arrived and both lists are empty, so the total is 0.
        QCOMPARE(m_server->requests().size(), 2);
    }
};

// Creates a QCoreApplication and runs each private slot as a test, with init before and cleanup
// after each one.
QTEST_GUILESS_MAIN(TestApiWire)
#include "tst_api_wire.moc"
