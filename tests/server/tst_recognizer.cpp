// The server's recogniser on real photographs of two people, taken from Debian packages at set-up
// time. Each person is enrolled from one set of variations of their photograph (turned, scaled,
// lit differently) and probed with a variation that is in no enrolment set.
#include "await.h"
#include "server_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// One distortion of a photograph: a turn in degrees, a scale factor, a pixel shift of the centre,
// and a brightness factor for every channel.
struct Variation {
    double angle;
    double scale;
    int dx;
    int dy;
    double light;
};

// Draws the photo turned and scaled about its centre and shifted by dx and dy on a gray canvas of
// the same size, so uncovered corners stay gray. It then scales each channel by light, clamped to
// 0 to 255, and encodes JPEG at quality 88; at light 1.12 a channel of 240 becomes 268 and is
// clamped to 255.
QByteArray vary(const QImage &photo, const Variation &v) {
    QImage canvas(photo.size(), QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    {
        // The painter lives only inside this block, so drawing has ended before the pixels are
        // rewritten below.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(photo.width() / 2.0 + v.dx, photo.height() / 2.0 + v.dy);
        p.rotate(v.angle);
        p.scale(v.scale, v.scale);
        p.translate(-photo.width() / 2.0, -photo.height() / 2.0);
        p.drawImage(0, 0, photo);
    }
    for (int y = 0; y < canvas.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb c = line[x];
            const auto f = [&](int ch) {
                // int() truncates: at light 0.9 a channel of 101 gives 90.9 and becomes 90.
                return std::clamp(int(ch * v.light), 0, 255);
            };
            line[x] = qRgb(f(qRed(c)), f(qGreen(c)), f(qBlue(c)));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "JPEG", 88);
    return jpeg;
}

// Five enrolment shots per person: the plain photo, turned 4 degrees each way, shrunk to 92
// percent, and darkened to 80 percent.
const QList<Variation> kEnrol{{0, 1.0, 0, 0, 1.0},
                              {-4, 1.0, 0, 0, 1.0},
                              {4, 1.0, 0, 0, 1.0},
                              {0, 0.92, 0, 0, 1.0},
                              {0, 1.0, 0, 0, 0.8}};
// Both probes mix a small turn, a scale change, a shift and a lighting change, so neither equals
// an enrolment entry.
const QList<Variation> kProbe{{2, 0.96, 6, -4, 1.12}, {-2, 1.04, -5, 3, 0.9}};

QString photo(const char *name) {
    return QStringLiteral(OLVENA_TEST_PHOTOS_DIR "/") + QString::fromLatin1(name);
}

} // namespace

class TestRecognizer : public QObject {
    Q_OBJECT

    QImage m_grace;
    QImage m_astronaut;
    QTemporaryDir m_dir;

    // Writes one JPEG per enrolment variation, named by employee and index, and requires the
    // server's enrol call to accept all five.
    void enroll(ServerFixture &f, qint64 empId, const QImage &image) {
        QStringList files;
        for (int i = 0; i < kEnrol.size(); ++i) {
            const QString path = m_dir.filePath(QStringLiteral("e%1-%2.jpg").arg(empId).arg(i));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(vary(image, kEnrol[i]));
            files << path;
        }
        QCOMPARE(DemoData::enroll(f.db, empId, files), kEnrol.size());
    }

    Json recognize(const QImage &image, const Variation &v) {
        auto outcome = await(ApiService::recognizeFaceImage(vary(image, v)));
        // A failed call is logged and becomes an empty object, so each lookup below falls back to
        // its default.
        if (outcome.failed())
            qWarning("recognition failed: %s", qPrintable(outcome.errorText()));
        const Json answer = outcome.value.value_or(Json::object());
        qInfo("answer: %s", answer.dump().c_str());
        return answer;
    }

private Q_SLOTS:
    void initTestCase() {
        m_grace.load(photo("grace_hopper.jpg"));
        m_astronaut.load(photo("astronaut.png"));
        if (m_grace.isNull() || m_astronaut.isNull())
            QSKIP("the test photographs were not set up (scripts/setup fetches them)");
    }

    void recognisesEachEnrolledPerson() {
        ServerFixture f;
        f.bindTo();
        enroll(f, 1, m_grace);
        enroll(f, 2, m_astronaut);
        for (const Variation &v : kProbe) {
            const Json grace = recognize(m_grace, v);
            // Defaults run against the expectation: a missing matched reads false here and true in
            // the refusal checks, so an absent member fails either way.
            QCOMPARE(grace.value("matched", false), true);
            QCOMPARE(grace.value("emp_id", std::string()), std::string("1"));
            QVERIFY(grace.value("confidence", 0.0) >= 0.7);
            const Json astronaut = recognize(m_astronaut, v);
            QCOMPARE(astronaut.value("matched", false), true);
            QCOMPARE(astronaut.value("emp_id", std::string()), std::string("2"));
        }
    }

    void refusesAStranger() {
        ServerFixture f;
        f.bindTo();
        enroll(f, 1, m_grace);
        for (const Variation &v : kProbe) {
            const Json answer = recognize(m_astronaut, v);
            QCOMPARE(answer.value("matched", true), false);
            QVERIFY(!answer.contains("emp_id"));
        }
        // Another site's terminal does not see this site's faces at all.
        f.bindTo(QStringLiteral("2"), QStringLiteral("3"));
        // Site 2, location 3 has no enrolled faces, so even a probe of the first photograph is not
        // matched.
        QCOMPARE(recognize(m_grace, kProbe[0]).value("matched", true), false);
    }

    void noFaceInThePicture() {
        ServerFixture f;
        f.bindTo();
        enroll(f, 1, m_grace);
        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(QColor(0x80, 0x90, 0xA0));
        // kEnrol[0] changes nothing, so the probe is just the flat-coloured image.
        const Json answer = recognize(blank, kEnrol[0]);
        QCOMPARE(answer.value("success", false), true);
        QCOMPARE(answer.value("matched", true), false);
    }

    void unavailableRecogniser() {
        ServerOptions options;
        // With the recogniser off, recognition is refused but the encoding download still answers
        // with the 18 seeded encodings of this site.
        options.recognizerAvailable = false;
        ServerFixture f(options);
        f.bindTo();
        const Json answer = recognize(m_grace, kProbe[0]);
        QCOMPARE(answer.value("matched", true), false);
        // What a terminal looks for to switch to its local fallback.
        const std::string text =
            answer.value("error", std::string()) + " " + answer.value("message", std::string());
        // The phrase may sit in either member, so both are joined and searched without regard to
        // case.
        QVERIFY(QString::fromStdString(text).toLower().contains(
            QStringLiteral("face_recognition package is not installed")));
        // The fallback's download works in that mode.
        QCOMPARE(await(ApiService::getAllFaceEncodings()).value->size(), 18);
    }
};

QTEST_GUILESS_MAIN(TestRecognizer)
#include "tst_recognizer.moc"
