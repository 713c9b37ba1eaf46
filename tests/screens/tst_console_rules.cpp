/*
 * Unit tests for the console's pure helpers, with no window or server. TimeFormat covers the
 * 12-hour clock, greetings, date labels and lenient ISO parsing. ConsoleRules covers the company
 * meta line, status badge, activity rows, newest-first order, report times and durations,
 * administrator role and meta lines, and initials. The employee list filter is tested through
 * EmployeeListModel. Most tests are data-driven, with each row naming the boundary it pins, and
 * rec and s build records and strings from UTF-8 literals.
 */
#include "screens/console_rules.h"
#include "screens/employees_screen.h"
#include "utils/time_format.h"

#include <QtTest>

using namespace ConsoleRules;

namespace {

// A null pointer leaves the time unset rather than empty, which lets ordering have a row with no
// times at all.
AttendanceRecord rec(const char *in, const char *out = nullptr, std::optional<double> hours = std::nullopt,
                     const char *name = "Ana") {
    AttendanceRecord r;
    r.empPrintname = QString::fromUtf8(name);
    if (in)
        r.morningIn = QString::fromUtf8(in);
    if (out)
        r.eveningOut = QString::fromUtf8(out);
    r.totalWorkHours = hours;
    return r;
}

// Reads the literal as UTF-8, so characters such as the middle dot and emoji in the expectations
// survive.
QString s(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

class TestConsoleRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Hour 0 shows as 12 AM and hour 12 as 12 PM. The greeting changes exactly at 12:00 and at
    // 17:00, so 11:59 is still morning and 16:59 still afternoon.
    void clockAndGreeting_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("midnight") << QTime(0, 0) << "12:00 AM"
                                  << "Good Morning";
        QTest::newRow("00:05") << QTime(0, 5) << "12:05 AM"
                               << "Good Morning";
        QTest::newRow("09:07") << QTime(9, 7) << "09:07 AM"
                               << "Good Morning";
        QTest::newRow("11:59") << QTime(11, 59) << "11:59 AM"
                               << "Good Morning";
        QTest::newRow("noon") << QTime(12, 0) << "12:00 PM"
                              << "Good Afternoon";
        QTest::newRow("13:00") << QTime(13, 0) << "01:00 PM"
                               << "Good Afternoon";
        QTest::newRow("16:59") << QTime(16, 59) << "04:59 PM"
                               << "Good Afternoon";
        QTest::newRow("17:00") << QTime(17, 0) << "05:00 PM"
                               << "Good Evening";
        QTest::newRow("23:59") << QTime(23, 59) << "11:59 PM"
                               << "Good Evening";
    }

    void clockAndGreeting() {
        QFETCH(QTime, time);
        QTEST(TimeFormat::clock12(time), "clock");
        QTEST(TimeFormat::greeting(time.hour()), "greeting");
    }

    void dates() {
        // The short label gives the abbreviated weekday, the day without zero padding, the
        // abbreviated month and the year.
        QCOMPARE(TimeFormat::shortDateLabel(QDate(2026, 4, 15)), s("Wed, 15 Apr 2026"));
        QCOMPARE(TimeFormat::shortDateLabel(QDate(2026, 11, 1)), s("Sun, 1 Nov 2026"));
        QCOMPARE(TimeFormat::longDateLabel(QDate(2025, 1, 6)), s("Monday, 6 January 2025"));
        QCOMPARE(TimeFormat::isoDay(QDate(2026, 4, 5)), s("2026-04-05"));
        // Years below 1000 are not padded to four digits.
        QCOMPARE(TimeFormat::isoDay(QDate(987, 12, 31)), s("987-12-31"));
    }

    void parseIso_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "none", or local ISO text, or UTC ISO text with Z
        // A space or a T separates date and time. Missing minutes and seconds become zero, and a
        // fraction of a second is dropped from the text.
        QTest::newRow("date and time") << "2026-12-15 08:30:00"
                                       << "2026-12-15T08:30:00";
        QTest::newRow("T separator") << "2026-12-15T08:30"
                                     << "2026-12-15T08:30:00";
        QTest::newRow("hours only") << "2026-12-15 08"
                                    << "2026-12-15T08:00:00";
        QTest::newRow("date only") << "2026-12-15"
                                   << "2026-12-15T00:00:00";
        QTest::newRow("fraction") << "2026-12-15T08:30:00.250"
                                  << "2026-12-15T08:30:00";
        // Zoned input is compared after conversion to UTC, so 10:30 at +02:00 becomes 08:30Z.
        QTest::newRow("zulu") << "2026-12-15T08:30:00Z"
                              << "2026-12-15T08:30:00Z";
        QTest::newRow("offset") << "2026-12-15T10:30:00+02:00"
                                << "2026-12-15T08:30:00Z";
        // A time without a date, an out-of-range month or hour, empty text and free text all parse
        // to no value.
        QTest::newRow("time without date") << "08:30"
                                           << "none";
        QTest::newRow("bad month") << "2026-13-01 08:00"
                                   << "none";
        QTest::newRow("bad hour") << "2026-12-15 25:00"
                                  << "none";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("garbage") << "yesterday"
                                 << "none";
    }

    void parseIso() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto parsed = TimeFormat::parseIso(text);
        if (expected == QLatin1String("none")) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        if (expected.endsWith(QLatin1Char('Z')))
            QCOMPARE(parsed->toUTC().toString(Qt::ISODate), expected);
        else {
            // Input without a zone is read as local time, not UTC.
            QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
            QCOMPARE(parsed->toString(Qt::ISODate), expected);
        }
    }

    void companyMetaLine_data() {
        QTest::addColumn<QStringList>("inputs"); // companyName, comId, locationName, locId
        QTest::addColumn<QString>("line");
        // Empty parts are left out and ids stand in for missing names ("Location 3", "Company 7"),
        // with a middle dot between the parts. When every part is empty the line is "Session
        // active".
        QTest::newRow("name and id, location id only")
            << s("Acme|12||3").split(QLatin1Char('|')) << s("Acme (ID: 12) \u00B7 Location 3");
        QTest::newRow("all empty") << s("|||").split(QLatin1Char('|')) << s("Session active");
        QTest::newRow("names without ids") << s("Acme||HQ|").split(QLatin1Char('|')) << s("Acme \u00B7 HQ");
        QTest::newRow("company id only") << s("|7||").split(QLatin1Char('|')) << s("Company 7");
    }

    void companyMetaLine() {
        QFETCH(QStringList, inputs);
        QTEST(companyMeta(inputs[0], inputs[1], inputs[2], inputs[3]), "line");
    }

    // The rows pin the order of precedence: loading first, then a missing record, then any
    // check-out, and only then the check-in compared with 09:00.
    void badges_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("in");  // "<none>": no latest record
        QTest::addColumn<QString>("out"); // "": absent
        QTest::addColumn<QString>("badge");
        QTest::newRow("loading wins") << true << "2026-12-15 08:00:00"
                                      << "x"
                                      << "SYNCING";
        QTest::newRow("no record") << false << "<none>"
                                   << ""
                                   << "NO LOGS";
        QTest::newRow("checked out") << false << ""
                                     << "anything"
                                     << "CHECKED OUT";
        // 09:00:00 exactly is on time; anything after it is late, even by one millisecond.
        QTest::newRow("exactly nine is on time") << false << "2026-12-15 09:00:00"
                                                 << ""
                                                 << "ON TIME";
        QTest::newRow("a second late") << false << "2026-12-15 09:00:01"
                                       << ""
                                       << "LATE";
        QTest::newRow("a millisecond late") << false << "2026-12-15T09:00:00.001"
                                            << ""
                                            << "LATE";
        // A record whose check-in does not parse counts as having no logs.
        QTest::newRow("time without date") << false << "08:00"
                                           << ""
                                           << "NO LOGS";
    }

    void badges() {
        QFETCH(bool, loading);
        QFETCH(QString, in);
        QFETCH(QString, out);
        std::optional<AttendanceRecord> latest;
        if (in != QLatin1String("<none>")) {
            AttendanceRecord r;
            r.morningIn = in;
            if (!out.isEmpty())
                r.eveningOut = out;
            latest = r;
        }
        QTEST(statusBadge(loading, latest).text, "badge");
    }

    // The time shown is the check-out when there is one, else the check-in. Status is Late after
    // nine, Present otherwise, and Absent when the check-in does not parse, even if the check-out
    // does.
    void activityRows_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("status");
        QTest::newRow("full day") << "2026-12-15 08:30:00"
                                  << "2026-12-15 17:45:00"
                                  << "05:45 PM"
                                  << "Present";
        QTest::newRow("late, still in") << "2026-12-15 09:15:00"
                                        << ""
                                        << "09:15 AM"
                                        << "Late";
        QTest::newRow("nothing parses") << ""
                                        << ""
                                        << "--:--"
                                        << "Absent";
        QTest::newRow("bad check-in, good check-out") << "soon"
                                                      << "2026-12-15 17:00:00"
                                                      << "05:00 PM"
                                                      << "Absent";
    }

    void activityRows() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        AttendanceRecord r;
        r.morningIn = in;
        if (!out.isEmpty())
            r.eveningOut = out;
        QTEST(formatActivityTime(r), "time");
        QTEST(activityStatus(r), "status");
    }

    // Each record is ranked by its latest parseable time, so the 17:00 check-out comes before the
    // 11:00 check-in. Records with no time that parses come last, in their list order.
    void ordering() {
        QList<AttendanceRecord> list{
            rec("2026-12-15 10:00:00", nullptr, std::nullopt, "in at ten"),
            rec("2026-12-15 08:00:00", "2026-12-15 17:00:00", std::nullopt, "out at five"),
            rec(nullptr, nullptr, std::nullopt, "no times"),
            rec("2026-12-15 07:00:00", nullptr, std::nullopt, "in at seven"),
            rec("garbage", "garbage", std::nullopt, "unparseable"),
            rec("2026-12-15 11:00:00", nullptr, std::nullopt, "in at eleven"),
            rec("2026-12-15 09:00:00", nullptr, std::nullopt, "in at nine"),
        };
        const auto sorted = newestFirst(list);
        QStringList names;
        for (const auto &r : sorted)
            names << r.empPrintname;
        QCOMPARE(names, s("out at five|in at eleven|in at ten|in at nine|in at seven|no times|unparseable")
                            .split(QLatin1Char('|')));
        // Taking the first five of the seven sorted rows gives exactly five.
        QCOMPARE(sorted.mid(0, 5).size(), 5);
    }

    // Zoned text is shown in UTC. In these rows, text that does not parse shows the five
    // characters at the time position of the space form ("99:99"), and text too short for that is
    // shown whole.
    void reportFormatting_data() {
        QTest::addColumn<QString>("text"); // "<none>" for none
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "<none>"
                              << "--:--";
        QTest::newRow("empty") << ""
                               << "--:--";
        QTest::newRow("afternoon") << "2026-12-15 14:07:00"
                                   << "02:07 PM";
        QTest::newRow("T form") << "2026-12-15T00:30:00"
                                << "12:30 AM";
        QTest::newRow("zone shown in UTC") << "2026-12-15T10:07:00+02:00"
                                           << "08:07 AM";
        QTest::newRow("hours and minutes only") << "14:07"
                                                << "14:07";
        QTest::newRow("long unreadable text") << "2026-12-15 99:99 later"
                                              << "99:99";
        QTest::newRow("date only is short") << "2026-12-15"
                                            << "2026-12-15";
    }

    void reportFormatting() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const auto value = text == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(text);
        QCOMPARE(fmtTime(value), shown);
    }

    // Minutes are rounded and the result carries into the hours: 7.999 h is 479.94 min, which
    // rounds to 480, giving "8h 0m". Likewise 0.01 h is 0.6 min, which rounds to 1 min.
    void durations() {
        QCOMPARE(duration(std::nullopt), s("-"));
        QCOMPARE(duration(7.5), s("7h 30m"));
        QCOMPARE(duration(8.0), s("8h 0m"));
        QCOMPARE(duration(8.25), s("8h 15m"));
        QCOMPARE(duration(7.999), s("8h 0m")); // never "7h 60m"
        QCOMPARE(duration(0.01), s("0h 1m"));
    }

    // No group, an empty group and group 1 all read as Administrator; any other group id is shown
    // as "Group N".
    void roles() {
        QCOMPARE(buildAdminRole(std::nullopt), s("Administrator"));
        QCOMPARE(buildAdminRole(QString()), s("Administrator"));
        QCOMPARE(buildAdminRole(s("1")), s("Administrator"));
        QCOMPARE(buildAdminRole(s("4")), s("Group 4"));
    }

    void adminMeta() {
        // The expectations below show that the first field is the user id, and that, with true,
        // siteIdOr takes "9" from this user.
        AdminUser a{s("5"), s("kim"), s("9"), s("8"), s("2")};
        QCOMPARE(buildAdminMeta(std::nullopt, s("1"), s("2"), s("A"), s("B")),
                 s("Session details unavailable"));
        // Each part carries its id; missing names shrink the line to "Company 7". A user with no
        // ids and no site gives "Session active", and no user at all gives "Session details
        // unavailable".
        QCOMPARE(buildAdminMeta(a, s("7"), s("3"), s("Acme"), s("HQ")),
                 s("User ID 5 \u00B7 Acme (ID: 7) \u00B7 HQ (ID: 3)"));
        QCOMPARE(buildAdminMeta(a, s("7"), QString(), QString(), QString()), s("User ID 5 \u00B7 Company 7"));
        AdminUser bare{QString(), s("kim"), QString(), QString(), QString()};
        QCOMPARE(buildAdminMeta(bare, QString(), QString(), QString(), QString()), s("Session active"));
        // The stored id wins when not empty; the administrator's fills an empty one.
        QCOMPARE(siteIdOr(QString(), a, true), s("9"));
        QCOMPARE(siteIdOr(s("3"), a, true), s("3"));
        QCOMPARE(siteIdOr(QString(), std::nullopt, false), QString());
    }

    // "?" stands in for empty text, and a character outside the Basic Multilingual Plane comes out
    // whole, with both of its UTF-16 halves.
    void initials() {
        QCOMPARE(initial(s("alice"), true), s("A"));
        QCOMPARE(initial(s("alice"), false), s("a"));
        QCOMPARE(initial(QString(), true), s("?"));
        QCOMPARE(initial(s("\U0001F600x"), true), s("\U0001F600"));
    }

    // The query is matched case-insensitively against name, id and designation, without trimming,
    // so " john" finds nothing. An empty query shows everyone, including the unnamed employee
    // shown here as "?".
    void filtering_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty shows all") << ""
                                         << "John Smith|Eve|?";
        QTest::newRow("designation in capitals") << "ENG"
                                                 << "Eve";
        QTest::newRow("id lower case") << "e-17"
                                       << "Eve";
        QTest::newRow("leading blank is kept") << " john"
                                               << "";
        QTest::newRow("name") << "smi"
                              << "John Smith";
        QTest::newRow("nothing") << "zzz"
                                 << "";
    }

    void filtering() {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        EmployeeListModel model;
        model.setEmployees({Employee{s("E-1"), s("John Smith"), s("Clerk"), 1},
                            Employee{s("E-17"), s("Eve"), s("Engineer"), 0},
                            Employee{s("E-20"), QString(), QString(), 2}});
        model.setQuery(query);
        QStringList names;
        for (int i = 0; i < model.rowCount(); ++i)
            names << (model.employeeAt(i).empPrintname.isEmpty() ? s("?") : model.employeeAt(i).empPrintname);
        QCOMPARE(names.join(QLatin1Char('|')), shown);
        // total counts every employee whatever the filter shows.
        QCOMPARE(model.total(), 3);
        // Every shown row must also pass employeeMatches with the lower-cased query, so the model
        // and the free function agree.
        for (int i = 0; i < model.rowCount(); ++i)
            QVERIFY(employeeMatches(model.employeeAt(i), query.toLower()));
    }
};

QTEST_MAIN(TestConsoleRules)
#include "tst_console_rules.moc"
