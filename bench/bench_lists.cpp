// Lists of a large site: one keystroke of search-as-you-type in the employee list (filter and
// relayout of the view), and a full reload of the day's report rows.
#include "screens/employees_screen.h"
#include "screens/report_screen.h"
#include "services/deployment.h"
#include "services/preference_store.h"
#include "services/token_vault.h"
#include "vantrel_app.h"
#include "widgets/navigator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

namespace {

// Names cycle through 10 first and 8 last names with the index appended, so every name is
// distinct. For example, i = 23 uses first[3], last[2], the suffix " 23" and empId "E-24".
QList<Employee> employees(int n) {
    static const char *designations[] = {"Engineer",           "Driver",    "Clerk", "Nurse",
                                         "Operations Manager", "Dispatcher"};
    static const char *first[] = {"Amara", "Bruno", "Chen", "Dana", "Elif",
                                  "Farid", "Grace", "Hugo", "Ines", "Jonas"};
    static const char *last[] = {"Okafor", "Silva",  "Wei",    "Kowalski",
                                 "Yilmaz", "Haddad", "Mensah", "Laurent"};
    QList<Employee> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Employee e;
        e.empId = QStringLiteral("E-%1").arg(i + 1);
        e.empPrintname = QString::fromLatin1(first[i % 10]) + QLatin1Char(' ') +
                         QString::fromLatin1(last[(i / 10) % 8]) + QStringLiteral(" %1").arg(i);
        e.empDesignation = QString::fromLatin1(designations[i % 6]);
        // Indexes 0, 17, 34 and so on are inactive, which is about one employee in seventeen.
        e.empActive = i % 17 == 0 ? 0 : 1;
        out.append(e);
    }
    return out;
}

// The worst keystroke: typing the last letter of a query while the whole list is shown and laid out.
void BM_EmployeeSearchKeystroke(benchmark::State &state) {
    VantrelApp app;
    app.show();
    auto *screen = new EmployeesScreen();
    app.navigator()->replaceAll(screen);
    auto *list = screen->findChild<QListView *>();
    // Let the screen's own first load (against nothing) finish, then fill it.
    for (int tries = 0; tries < 200 && screen->isLoading(); ++tries) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    screen->model()->setEmployees(employees(int(state.range(0))));
    // One fill-and-clear runs a filter pass with an empty query before timing, so the loop starts
    // from the whole list.
    screen->searchField()->setText(QStringLiteral("x"));
    screen->searchField()->clear();
    QCoreApplication::processEvents();
    // On failure, the repaint would draw nothing, so the run is reported as an error instead of a
    // time.
    if (!list->isVisible()) {
        state.SkipWithError("the list is not shown");
        return;
    }
    // Cycles through three growing queries and then the empty one, which restores the full list
    // before the next round.
    const QStringList queries{QStringLiteral("e"), QStringLiteral("en"), QStringLiteral("eng"), QString()};
    int i = 0;
    qint64 worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        screen->searchField()->setText(queries[i++ % queries.size()]);
        list->doItemsLayout(); // what the view does before it paints the next frame
        list->viewport()->repaint();
        // The worst single iteration is kept because a mean hides the one slow keystroke.
        worst = std::max(worst, timer.nsecsElapsed());
    }
    state.counters["worst_ms"] = double(worst) / 1e6;
}
// Each Arg value reaches the benchmark as state.range(0).
BENCHMARK(BM_EmployeeSearchKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReportReload(benchmark::State &state) {
    VantrelApp app;
    app.show();
    auto *screen = new ReportScreen();
    app.navigator()->replaceAll(screen);
    QList<AttendanceRecord> rows;
    // The morning minute is zero-padded, so i = 5 gives "08:05:00". Every third row is closed at
    // 17:05 with 8.5 hours, and the rest stay open with no hours.
    for (int i = 0; i < state.range(0); ++i) {
        AttendanceRecord r;
        r.empPrintname = QStringLiteral("Employee %1").arg(i);
        r.morningIn = QStringLiteral("2026-12-15 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i % 3 == 0)
            r.eveningOut = QStringLiteral("2026-12-15 17:05:00");
        r.totalWorkHours = i % 3 == 0 ? std::optional<double>(8.5) : std::nullopt;
        rows.append(r);
    }
    auto *list = screen->findChild<QListView *>();
    for (int tries = 0; tries < 200 && screen->isLoading(); ++tries)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    qint64 worst = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        screen->showRecords(rows);
        list->doItemsLayout();
        list->viewport()->repaint();
        worst = std::max(worst, timer.nsecsElapsed());
    }
    state.counters["worst_ms"] = double(worst) / 1e6;
    // Checked after timing, so worst_ms is still recorded but the run is marked as an error.
    if (!list->isVisible())
        state.SkipWithError("the list is not shown");
}
BENCHMARK(BM_ReportReload)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Set before QApplication is built, because the platform plugin is chosen when the application
    // is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VantrelApp::prepareApplication();
    QTemporaryDir dir;
    // Preferences go to a temporary file and tokens to memory. The temporary directory is deleted
    // when main returns.
    PreferenceStore::useFileForTesting(dir.filePath(QStringLiteral("store.ini")));
    TokenVault::useMemoryForTesting();
    // The screens' own first loads go nowhere, quickly.
    Deployment::setForTesting({QStringLiteral("k"), QStringLiteral("http://127.0.0.1:9/none")});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
