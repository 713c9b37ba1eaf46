// Launch to the first painted frame, as whole processes: the Olvena window (splash screen) against an
// empty Qt window started the same way, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

void runProcess(benchmark::State &state, const QString &program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("OLVENA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, {});
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not reach its first frame");
            return;
        }
    }
}

void BM_EmptyQtWindow(benchmark::State &state) {
    runProcess(state, QStringLiteral(OLVENA_EMPTY_WINDOW));
}
BENCHMARK(BM_EmptyQtWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OlvenaFirstFrame(benchmark::State &state) {
    runProcess(state, QStringLiteral(OLVENA_APP));
}
BENCHMARK(BM_OlvenaFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
