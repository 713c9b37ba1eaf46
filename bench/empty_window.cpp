// The floor for the start-up benchmark: an empty Qt window that quits after its first paint.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
class Empty : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Empty window;
    window.resize(440, 880);
    window.show();
    return app.exec();
}
