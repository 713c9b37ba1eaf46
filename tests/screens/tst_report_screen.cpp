/*
 * Tests the attendance report screen against a TestHttpServer that answers every request with
 * m_rows, or drops the request while m_down is set. The screen exposes static hooks (now,
 * datePicker and savePathPicker) that tests replace to fix the clock and to answer in place of the
 * dialogs. cleanup restores these hooks after each test function so that no override reaches the
 * next one. open waits for the first request and for loading to end. lastDate reads the date
 * parameter of the most recent request, which is how the tests see which day was asked for.
 */
#include "screen_fixture.h"

#include "screens/report_screen.h"
#include "widgets/kit.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QTimer>

namespace {
QString s(const char *text) {
    return QString::fromUtf8(text);
}
} // namespace

class TestReportScreen : public QObject {
    Q_OBJECT

    TestHttpServer *m_server = nullptr;
    // When true, the handler drops requests so that loads fail.
    bool m_down = false;
    // Single quotes stand for double quotes; the second name is a formula a spreadsheet must not run.
    QByteArray m_rows = QByteArray("{'success':true,'data':["
                                   "{'emp_printname':'Ann','morning_in':'2026-12-14 08:10:00',"
                                   "'evening_out':'2026-12-14 16:40:00','total_work_hours':8.5},"
                                   "{'emp_printname':'=1+2 QqQ','morning_in':'2026-12-14 09:30:00'},"
                                   "{'emp_printname':'Lima, Jo','morning_in':''}]}")
                            .replace('\'', '"')
                            .replace("QqQ", "\\\"q\\\"");

    // Requires a recorded request as well as a cleared loading flag, so the wait cannot end before
    // the first load has begun.
    ReportScreen *open(ScreenFixture &f) {
        ApiFixture::configure(*m_server);
        auto *screen = f.open(new ReportScreen());
        if (!QTest::qWaitFor([&] { return !m_server->requests().isEmpty() && !screen->isLoading(); }, 5000))
            qWarning("the screen did not finish its first load");
        return screen;
    }

    // Returns the date query value of the last request, or an empty string when it has none; at
    // least one request must exist.
    QString lastDate() const {
        for (const auto &[k, v] : m_server->requests().last().query) {
            if (k == QLatin1String("date"))
                return v;
        }
        return {};
    }

private Q_SLOTS:
    void init() {
        m_down = false;
        m_server = new TestHttpServer(this);
        m_server->setHandler(
            [this](const TestHttpServer::Request &) -> std::optional<TestHttpServer::Response> {
                if (m_down) {
                    TestHttpServer::Response r;
                    r.drop = true;
                    return r;
                }
                return TestHttpServer::json(m_rows);
            });
    }
    void cleanup() {
        delete m_server;
        // The static hooks outlive a test function, so each one is reset: now goes back to the
        // real clock, and both pickers go back to nullptr.
        ReportScreen::now = [] {
            return QDateTime::currentDateTime();
        };
        ReportScreen::datePicker = nullptr;
        ReportScreen::savePathPicker = nullptr;
    }

    void opensOnTodayWithCounts() {
        ScreenFixture f;
        auto *screen = open(f);
        // With the real clock, the screen first asks for today, with filter chip 0 active.
        QCOMPARE(lastDate(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(screen->filterIndex(), 0);
        QCOMPARE(screen->records().size(), 3);
        // Rows with a non-empty check-in count as present (Ann and the formula row), so "Lima, Jo"
        // is the one absent.
        QCOMPARE(screen->presentCount(), 2);
        QCOMPARE(screen->absentCount(), 1);
    }

    void shortcuts_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("day");
        const QDateTime monday(QDate(2026, 12, 14), QTime(15, 30));
        const QDateTime sunday(QDate(2026, 12, 20), QTime(8, 0));
        const QDateTime first(QDate(2026, 12, 1), QTime(10, 0));
        // Chip 1 starts the week on Monday, so the Sunday row expects the Monday six days earlier;
        // chip 2 starts at the first of the month; chip 0 is the fixed day itself.
        QTest::newRow("this week on a Monday") << monday << 1 << "2026-12-14";
        QTest::newRow("this week on a Sunday") << sunday << 1 << "2026-12-14";
        QTest::newRow("this month") << sunday << 2 << "2026-12-01";
        QTest::newRow("this month on the first") << first << 2 << "2026-12-01";
        QTest::newRow("today") << sunday << 0 << "2026-12-20";
    }

    void shortcuts() {
        QFETCH(QDateTime, now);
        QFETCH(int, chip);
        QFETCH(QString, day);
        // Fixes the screen's clock for this data row.
        ReportScreen::now = [now] {
            return now;
        };
        ScreenFixture f;
        auto *screen = open(f);
        // Chips are found by the object names chip0 to chip3.
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("chip%1").arg(chip)),
                          Qt::LeftButton);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->filterIndex(), chip);
        QCOMPARE(lastDate(), day);
    }

    void datePickerLimitsAndOutcomes() {
        ScreenFixture f;
        auto *screen = open(f);
        QDate offeredFirst, offeredLast;
        std::optional<QDate> answer;
        // Records the offered range and returns answer; std::nullopt behaves like a dismissed
        // dialog.
        ReportScreen::datePicker = [&](QWidget *, QDate, QDate first, QDate last) {
            offeredFirst = first;
            offeredLast = last;
            return answer;
        };
        // Dismissed: nothing changes.
        const int requests = int(m_server->requests().size());
        // Chip 3 opens the picker; dismissing it keeps filter 0 and sends no request.
        QTest::mouseClick(screen->findChild<QAbstractButton *>(s("chip3")), Qt::LeftButton);
        QCOMPARE(offeredFirst, QDate(2020, 1, 1));
        QCOMPARE(offeredLast, QDate::currentDate());
        QCOMPARE(screen->filterIndex(), 0);
        QCOMPARE(int(m_server->requests().size()), requests);
        // Picked, even today: "Custom" is highlighted.
        answer = QDate::currentDate();
        screen->pickDate();
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->filterIndex(), 3);
        // The selected date-time is set to midnight of the picked day.
        QCOMPARE(screen->selectedDate().time(), QTime(0, 0));
        answer = QDate(2021, 3, 9);
        screen->pickDate();
        QTRY_COMPARE(lastDate(), s("2021-03-09"));
        // Nothing outside the range, whatever hands the date in.
        screen->applyPickedDate(QDate(2019, 12, 31));
        QTRY_COMPARE(lastDate(), s("2020-01-01"));
        screen->applyPickedDate(QDate::currentDate().addDays(3));
        QTRY_COMPARE(lastDate(), QDate::currentDate().toString(Qt::ISODate));
    }

    void theRealPickerOffersOnlyTheRange() {
        ScreenFixture f;
        auto *screen = open(f);
        bool checked = false;
        // Fires while pickDate's modal dialog runs its own event loop, checks the calendar's
        // limits and closes the dialog; if no modal calendar is found, checked stays false.
        QTimer::singleShot(100, [&] {
            auto *calendar = qApp->activeModalWidget()
                                 ? qApp->activeModalWidget()->findChild<QCalendarWidget *>()
                                 : nullptr;
            if (calendar) {
                checked = calendar->minimumDate() == QDate(2020, 1, 1) &&
                          calendar->maximumDate() == QDate::currentDate();
                qApp->activeModalWidget()->close();
            }
        });
        screen->pickDate();
        QVERIFY(checked);
        // Closing the dialog counts as a dismissal, so the filter stays on today.
        QCOMPARE(screen->filterIndex(), 0);
    }

    void failedReloadKeepsTheList() {
        ScreenFixture f;
        auto *screen = open(f);
        m_down = true;
        screen->loadReport();
        QTRY_VERIFY(!screen->isLoading());
        // The three rows from the first load remain after the failed reload.
        QCOMPARE(screen->records().size(), 3);
    }

    void csvExport() {
        ScreenFixture f;
        auto *screen = open(f);
        const QString path = f.dir.filePath(s("day.csv"));
        // Returns the path the test chose. The inner lambda is needed because QVERIFY returns from
        // its enclosing function, which must return void.
        ReportScreen::savePathPicker = [&](QWidget *, const QString &suggested) {
            [&] {
                QVERIFY(suggested.endsWith(s(".csv")));
            }();
            return path;
        };
        screen->download();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheet programs then read UTF-8
        const QString text = QString::fromUtf8(bytes.mid(3));
        // Rows end with CRLF, times use the 12-hour format, and 8.5 hours becomes 8h 30m; missing
        // times show --:-- and missing hours show -. The formula name gets a leading apostrophe,
        // its inner quotes are doubled and the whole field is quoted, and the name containing a
        // comma is quoted too.
        QCOMPARE(text, QStringLiteral("Name,Check-in,Check-out,Worked hours,Status\r\n"
                                      "Ann,08:10 AM,04:40 PM,8h 30m,Present\r\n"
                                      "\"'=1+2 \"\"q\"\"\",09:30 AM,--:--,-,Present\r\n"
                                      "\"Lima, Jo\",--:--,--:--,-,Absent\r\n"));
        auto *toast = screen->findChild<Toast *>();
        QVERIFY(toast);
        QVERIFY(toast->text().startsWith(s("Report saved to ")));

        // A place that cannot be written: a clear message, and nothing half-written.
        const QString bad = f.dir.filePath(s("no/such/folder/day.csv"));
        // A path inside folders that do not exist cannot be written; the screen must report "Could
        // not save" and leave no file behind.
        ReportScreen::savePathPicker = [&](QWidget *, const QString &) {
            return bad;
        };
        screen->download();
        QTRY_VERIFY(screen->findChild<Toast *>() &&
                    screen->findChild<Toast *>()->text().startsWith(s("Could not save")));
        QVERIFY(!QFile::exists(bad));
        // Cancelled: nothing happens.
        ReportScreen::savePathPicker = [&](QWidget *, const QString &) {
            return QString();
        };
        // An empty path is treated as a cancel, and the test only requires download to return.
        screen->download();
    }
};

QTEST_MAIN(TestReportScreen)
#include "tst_report_screen.moc"
