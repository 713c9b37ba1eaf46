/*
 * Tests how face encoding data from the server becomes vectors without any network.
 * parseEncodingSamples takes a list of numbers, a list of such lists, or either one as JSON text,
 * and yields samples of reals. decodeFaceEncodings splits each data entry into one entry per
 * sample, with the id as text. buildEncodingIndex groups unit-length vectors by employee in the
 * order they are first met, and normalizeVector scales a vector by its length.
 */
#include "services/api_service.h"
#include "services/face_service.h"

#include <QtTest>

#include <cmath>

namespace {

Json j(const char *text) {
    return Json::parse(text);
}

// Every answer is marked as JSON with status 200, so only the body's shape varies between cases.
HttpAnswer answerOf(const char *text) {
    HttpAnswer a;
    a.isJson = true;
    a.statusCode = 200;
    a.body = Json::parse(text);
    return a;
}

// Joins the samples' JSON texts with '|', so one string compares the whole result and no samples
// compare as "".
QString dumpSamples(const QList<Json> &samples) {
    QStringList parts;
    for (const Json &s : samples)
        parts << QString::fromStdString(s.dump());
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestFaceEncodings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseEncodingSamples_data() {
        QTest::addColumn<QString>("value"); // "<absent>" for no member at all
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << "<absent>"
                                << "";
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("one sample, integers become reals") << "[0.1, 2, 0.3]"
                                                           << "[0.1,2.0,0.3]";
        QTest::newRow("same as JSON text") << "\"  [0.1, 2, 0.3] \""
                                           << "[0.1,2.0,0.3]";
        QTest::newRow("empty text") << "\"  \""
                                    << "";
        QTest::newRow("text that is not JSON") << "\"[0.1, \""
                                               << "";
        QTest::newRow("text holding an object") << "\"{\\\"a\\\":1}\""
                                                << "";
        QTest::newRow("empty list") << "[]"
                                    << "";
        // A flat list with one non-number gives no sample at all rather than a shortened one.
        QTest::newRow("number then text: nothing") << R"([1, 2, "x"])"
                                                   << "";
        QTest::newRow("two samples") << "[[1,2],[3.5]]"
                                     << "[1.0,2.0]|[3.5]";
        // Inner samples are judged one by one: [1,"x"], [], "s", null and [[5]] are each dropped,
        // leaving only [4].
        QTest::newRow("bad inner samples skipped") << R"([[1,"x"],[],"s",[4],null,[[5]]])"
                                                   << "[4.0]";
        QTest::newRow("list of samples as text") << "\"[[1],[2]]\""
                                                 << "[1.0]|[2.0]";
        QTest::newRow("an object") << R"({"0":1})"
                                   << "";
        QTest::newRow("a number") << "5"
                                  << "";
    }

    void parseEncodingSamples() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        if (value == QLatin1String("<absent>")) {
            QCOMPARE(dumpSamples(ApiService::parseEncodingSamples(nullptr)), expected);
            return;
        }
        const Json v = Json::parse(value.toStdString());
        const auto samples = ApiService::parseEncodingSamples(&v);
        QCOMPARE(dumpSamples(samples), expected);
        // Integers such as 2 must come out stored as reals, so every element of every sample is
        // checked for its type.
        for (const Json &s : samples) {
            for (const Json &x : s)
                QVERIFY2(x.is_number_float(), "every element of a sample is a real");
        }
    }

    void decodeFaceEncodingsFlattensAndSkips() {
        const auto entries = ApiService::decodeFaceEncodings(
            answerOf("{\"success\":true,\"data\":["
                     "{\"emp_id\":7,\"emp_printname\":\"Ana\",\"encodings\":[0.1,2,0.3]},"
                     "{\"emp_id\":\"8\",\"encodings\":\"[[1,0],[0,1]]\"},"
                     "{\"emp_id\":\"9\",\"encodings\":null,\"encoding\":[3,4],\"emp_printname\":null},"
                     "{\"emp_printname\":\"no id\",\"encoding\":[1]},"
                     "{\"emp_id\":\"\",\"encoding\":[1]},"
                     "\"not an object\","
                     "{\"emp_id\":\"10\",\"encoding\":\"garbage\"},"
                     "{\"emp_id\":11,\"emp_printname\":42,\"encoding\":[1]}"
                     "]}"));
        QStringList got;
        for (const Json &e : entries)
            got << QString::fromStdString(e.dump());
        // Ids 7 and 11 turn from numbers into text. The text list of 8 gives two entries. For 9,
        // the null encodings falls back to encoding, and the null name becomes "". Entries with no
        // id, an empty id, no object or an unreadable encoding are dropped, and 11's numeric name
        // 42 is kept as it is.
        QCOMPARE(got, (QStringList{
                          QStringLiteral(R"({"emp_id":"7","emp_printname":"Ana","encoding":[0.1,2.0,0.3]})"),
                          QStringLiteral(R"({"emp_id":"8","emp_printname":"","encoding":[1.0,0.0]})"),
                          QStringLiteral(R"({"emp_id":"8","emp_printname":"","encoding":[0.0,1.0]})"),
                          QStringLiteral(R"({"emp_id":"9","emp_printname":"","encoding":[3.0,4.0]})"),
                          QStringLiteral(R"({"emp_id":"11","emp_printname":42,"encoding":[1.0]})"),
                      }));
    }

    void decodeFaceEncodingsAnswerShapes() {
        // Only a literal true counts as success: false and the string "true" both give no entries.
        // A data value that is not a list, or a body that is not an object, throws AppError.
        QVERIFY(ApiService::decodeFaceEncodings(answerOf(R"({"success":false,"data":[{"emp_id":1}]})"))
                    .isEmpty());
        QVERIFY(ApiService::decodeFaceEncodings(answerOf(R"({"success":"true","data":[]})")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 ApiService::decodeFaceEncodings(answerOf(R"({"success":true,"data":{}})")));
        QVERIFY_THROWS_EXCEPTION(AppError, ApiService::decodeFaceEncodings(answerOf(R"([1,2])")));
    }

    void buildEncodingIndex() {
        const QList<Json> rows{
            j(R"({"emp_id":"7","encoding":[3,4]})"),
            j(R"({"emp_id":12,"encoding":[0,5]})"),
            j(R"({"emp_id":"7","encoding":[0,0]})"),
            j(R"({"emp_id":"7","encoding":[1,"x"]})"),
            j(R"({"emp_id":"","encoding":[1]})"),
            j(R"({"encoding":[1]})"),
            j(R"({"emp_id":"5","encoding":[]})"),
            j(R"({"emp_id":"5","encoding":"[1]"})"),
            j(R"({"emp_id":"7","encoding":[2.0,0.0,0.0]})"),
        };
        const FaceEncodingIndex index = FaceService::buildEncodingIndex(rows);
        // Employee 7 keeps three vectors: [3,4] becomes [0.6,0.8], the zero vector stays, and
        // [1,"x"] is dropped. Rows with an empty or missing id are dropped. Employee 5 has no
        // usable rows, so it is absent. The numeric id 12 becomes "12".
        QCOMPARE(index.encodingsByEmployee.size(), 2);
        QCOMPARE(index.encodingsByEmployee[0].first, QStringLiteral("7")); // first met first
        QCOMPARE(index.encodingsByEmployee[1].first, QStringLiteral("12"));
        const auto &seven = index.encodingsByEmployee[0].second;
        QCOMPARE(seven.size(), 3);
        QCOMPARE(seven[0], (QList<double>{0.6, 0.8}));
        QCOMPARE(seven[1], (QList<double>{0.0, 0.0}));
        QCOMPARE(seven[2], (QList<double>{1.0, 0.0, 0.0})); // lengths are not checked
        QCOMPARE(*index.encodingsOf(QStringLiteral("12")), (QList<QList<double>>{{0.0, 1.0}}));
        QVERIFY(!index.encodingsOf(QStringLiteral("5")));
    }

    void normalizeVector() {
        const QList<double> input{3, 4};
        // The length of [3,4] is sqrt(9+16) = 5, so each element is divided by 5.
        const QList<double> unit = FaceService::normalizeVector(input);
        QCOMPARE(unit, (QList<double>{0.6, 0.8}));
        QCOMPARE(input, (QList<double>{3, 4})); // the input is left alone
        // A zero-length vector comes back unchanged instead of being divided by zero, and an empty
        // one stays empty.
        QCOMPARE(FaceService::normalizeVector({0, 0, 0}), (QList<double>{0, 0, 0}));
        QCOMPARE(FaceService::normalizeVector({}), QList<double>{});
        QCOMPARE(FaceService::normalizeVector({1e-150}), (QList<double>{1.0})); // no threshold
        // A NaN element makes the length NaN, which spreads to every element of the result.
        const auto withNan = FaceService::normalizeVector({1, std::nan("")});
        QVERIFY(std::isnan(withNan[0]) && std::isnan(withNan[1]));
    }
};

QTEST_GUILESS_MAIN(TestFaceEncodings)
#include "tst_face_encodings.moc"
