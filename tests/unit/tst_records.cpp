/*
 * Unit tests for turning parsed JSON rows into the app's record types and text forms. Each _data
 * function builds named rows of raw JSON text and the expected field values; the matching test
 * parses the text with Json::parse, builds the record through its fromJson and compares field by
 * field with QTEST, which reads the column of the same name. The rows pin how loosely typed server
 * values are accepted: numbers given as text, alternative key spellings, null treated as absent,
 * and which bad values raise FormatError rather than falling back.
 */
#include "models/admin_user.h"
#include "models/attendance.h"
#include "models/employee.h"
#include "utils/errors.h"

#include <QtTest>

namespace {
// Lets single-check tests pass a raw string literal straight to Json::parse without going through
// QString.
Json parse(const char *text) {
    return Json::parse(text);
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textForm_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // "<none>" for none
        // Strings come back verbatim, surrounding blanks included; the other rows show numbers and
        // booleans turned into their JSON spelling, e.g. 5.0 keeps its fractional part so a real
        // stays distinct from the integer 5.
        QTest::newRow("text unchanged, not trimmed") << R"(" a ")"
                                                     << " a ";
        QTest::newRow("integer") << "17"
                                 << "17";
        QTest::newRow("negative integer") << "-4"
                                          << "-4";
        // The largest 64-bit unsigned value comes back digit for digit, which a double or signed
        // 64-bit conversion could not give.
        QTest::newRow("big unsigned") << "18446744073709551615"
                                      << "18446744073709551615";
        QTest::newRow("whole real keeps .0") << "5.0"
                                             << "5.0";
        QTest::newRow("real") << "7.25"
                              << "7.25";
        // 0.1 must print as 0.1, the shortest text that reads back to the same double, not a long
        // expansion.
        QTest::newRow("shortest real") << "0.1"
                                       << "0.1";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "<none>";
    }

    void textForm() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const Json v = Json::parse(value.toStdString());
        // textForm takes a pointer so an absent key can be passed as nullptr; both JSON null and
        // nullptr give an empty optional, mapped here to the sentinel.
        QCOMPARE(JsonForms::textForm(&v).value_or(QStringLiteral("<none>")), expected);
        QVERIFY(!JsonForms::textForm(nullptr));
    }

    void employee_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("empId");
        QTest::addColumn<QString>("printname");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<qint64>("active");
        // A numeric emp_id becomes its decimal text; with no emp_printname, full_name fills the
        // print name, and a missing designation and emp_active give empty text and 1.
        QTest::newRow("number id, full_name fallback") << R"({"emp_id":17,"full_name":"Ana Lima"})"
                                                       << "17"
                                                       << "Ana Lima"
                                                       << "" << qint64(1);
        QTest::newRow("printname wins over full_name")
            << R"({"emp_id":"3","emp_printname":"A","full_name":"B","emp_designation":"Clerk"})"
            << "3"
            << "A"
            << "Clerk" << qint64(1);
        // A null emp_printname counts as missing, so full_name is used.
        QTest::newRow("null printname falls back") << R"({"emp_printname":null,"full_name":"B"})"
                                                   << ""
                                                   << "B"
                                                   << "" << qint64(1);
        // emp_active accepts an integer or text holding an integer, sign included; text that is
        // not a bare integer, a boolean, a real even when it is 0.0, null, or text with a leading
        // blank all leave the default 1.
        QTest::newRow("active number 0") << R"({"emp_active":0})"
                                         << ""
                                         << ""
                                         << "" << qint64(0);
        QTest::newRow("active text 0") << R"({"emp_active":"0"})"
                                       << ""
                                       << ""
                                       << "" << qint64(0);
        QTest::newRow("active text -2") << R"({"emp_active":"-2"})"
                                        << ""
                                        << ""
                                        << "" << qint64(-2);
        QTest::newRow("active text yes") << R"({"emp_active":"yes"})"
                                         << ""
                                         << ""
                                         << "" << qint64(1);
        QTest::newRow("active boolean") << R"({"emp_active":true})"
                                        << ""
                                        << ""
                                        << "" << qint64(1);
        QTest::newRow("active real 0.0") << R"({"emp_active":0.0})"
                                         << ""
                                         << ""
                                         << "" << qint64(1);
        QTest::newRow("active null") << R"({"emp_active":null})"
                                     << ""
                                     << ""
                                     << "" << qint64(1);
        QTest::newRow("active text with blank") << R"({"emp_active":" 0"})"
                                                << ""
                                                << ""
                                                << "" << qint64(1);
    }

    void employee() {
        QFETCH(QString, json);
        // Only json is fetched here; QTEST reads the other columns by name itself.
        const Employee e = Employee::fromJson(Json::parse(json.toStdString()));
        QTEST(e.empId, "empId");
        QTEST(e.empPrintname, "printname");
        QTEST(e.empDesignation, "designation");
        QTEST(e.empActive, "active");
    }

    void adminUser_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("comId");
        QTest::addColumn<QString>("locId");
        QTest::newRow("second spellings") << R"({"comid":5,"locid":"2"})"
                                          << "5"
                                          << "2";
        // com_id and loc_id take precedence over comid and locid whenever present and not null,
        // even when empty; a null first spelling defers to the second, and with neither the field
        // is empty text.
        QTest::newRow("first spelling wins even empty") << R"({"com_id":"","comid":5,"loc_id":9,"locid":1})"
                                                        << ""
                                                        << "9";
        QTest::newRow("null first spelling falls back") << R"({"com_id":null,"comid":5})"
                                                        << "5"
                                                        << "";
        QTest::newRow("neither") << R"({})"
                                 << ""
                                 << "";
    }

    void adminUser() {
        QFETCH(QString, json);
        const AdminUser a = AdminUser::fromJson(Json::parse(json.toStdString()));
        QTEST(a.comId, "comId");
        QTEST(a.locId, "locId");
        // Besides the row, a fixed object checks that numeric id and group_id come out as text
        // alongside username.
        const AdminUser full = AdminUser::fromJson(parse(R"({"id":4,"username":"kim","group_id":1})"));
        QCOMPARE(full.id, QStringLiteral("4"));
        QCOMPARE(full.username, QStringLiteral("kim"));
        QCOMPARE(full.groupId, QStringLiteral("1"));
    }

    void attendance_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("hours"); // -1 for none
        QTest::newRow("hours number")
            << R"({"morning_in":"2026-12-15 08:59:00","total_work_hours":7.5})" << false << true << 7.5;
        QTest::newRow("hours text") << R"({"morning_in":"x","total_work_hours":"7.5"})" << false << true
                                    << 7.5;
        QTest::newRow("hours integer") << R"({"total_work_hours":8})" << false << false << 8.0;
        QTest::newRow("hours null") << R"({"total_work_hours":null})" << false << false << -1.0;
        QTest::newRow("hours absent, empty morning_in") << R"({"morning_in":""})" << false << false << -1.0;
        // Non-numeric text, the text nan and a boolean raise FormatError instead of falling back;
        // the hours column of those rows is never read.
        QTest::newRow("hours not a number") << R"({"total_work_hours":"seven"})" << true << false << 0.0;
        QTest::newRow("hours nan text") << R"({"total_work_hours":"nan"})" << true << false << 0.0;
        QTest::newRow("hours boolean") << R"({"total_work_hours":true})" << true << false << 0.0;
        // Other numeric fields such as latitude are checked the same way, while numeric text in
        // gps_accuracy and an integer longitude are accepted.
        QTest::newRow("latitude not a number") << R"({"latitude":"north"})" << true << false << 0.0;
        QTest::newRow("gps_accuracy text number")
            << R"({"gps_accuracy":"12.5","longitude":-3})" << false << false << -1.0;
    }

    void attendance() {
        QFETCH(QString, json);
        QFETCH(bool, fails);
        QFETCH(bool, present);
        QFETCH(double, hours);
        // fromJson reports refusal by throwing FormatError, so success and failure are judged in
        // separate branches against the fails column.
        try {
            const AttendanceRecord r = AttendanceRecord::fromJson(Json::parse(json.toStdString()));
            QVERIFY2(!fails, "the row should have been refused");
            QCOMPARE(r.isPresent(), present);
            QCOMPARE(r.totalWorkHours.value_or(-1.0), hours);
        } catch (const FormatError &e) {
            QVERIFY2(fails, qPrintable(e.text()));
            // A refused row must also carry a message.
            QVERIFY(!e.text().isEmpty());
        }
    }

    void attendanceTimesKeptAsSent() {
        // Times are stored as the exact text sent, not reparsed, and a null evening_out gives an
        // empty optional rather than empty text.
        const auto r = AttendanceRecord::fromJson(
            parse(R"({"emp_printname":"Ana","morning_in":"2026-12-15T08:01:00","evening_out":null})"));
        QCOMPARE(r.empPrintname, QStringLiteral("Ana"));
        QCOMPARE(r.morningIn.value(), QStringLiteral("2026-12-15T08:01:00"));
        QVERIFY(!r.eveningOut);
    }

    void stats_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("present");
        QTest::addColumn<qint64>("absent");
        QTest::addColumn<qint64>("late");
        // Counts accept integers and integer text with an optional + or - sign; null, missing
        // keys, non-numeric text and even a whole real like 12.0 become 0 instead of raising an
        // error, unlike attendance rows.
        QTest::newRow("mixed kinds") << R"({"present":"12","absent":3,"late":null})" << qint64(12)
                                     << qint64(3) << qint64(0);
        QTest::newRow("whole real is not an integer")
            << R"({"present":12.0})" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("empty object") << R"({})" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("signed texts")
            << R"({"present":"+4","absent":"-1","late":"x"})" << qint64(4) << qint64(-1) << qint64(0);
    }

    void stats() {
        QFETCH(QString, json);
        const DashboardStats s = DashboardStats::fromJson(Json::parse(json.toStdString()));
        QTEST(s.present, "present");
        QTEST(s.absent, "absent");
        QTEST(s.late, "late");
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
