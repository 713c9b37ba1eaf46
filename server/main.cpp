// attendance-server: the reference attendance server of the Olvena terminal.
//   serve  --listen 127.0.0.1:8787 --db PATH --api-key-file PATH --prefix /vantrel --recognizer
//   opencv|unavailable enroll --db PATH --emp ID PHOTO... seed   --db PATH --admin-password-file PATH
#include "database.h"
#include "demo_data.h"
#include "recognizer.h"
#include "server_app.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>

#include <cstdio>

namespace {

// Prints the message on standard error after the program name and gives exit status 1, so each
// early return of main reads return failWith(...).
int failWith(const QString &message) {
    std::fprintf(stderr, "attendance-server: %s\n", qPrintable(message));
    return 1;
}

// Reads the whole file and trims surrounding whitespace, so a trailing newline is not part of the
// secret. An unopenable file gives nullopt; an empty or whitespace-only file gives an empty array,
// which the callers reject themselves.
std::optional<QByteArray> readSecret(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll().trimmed();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("attendance-server"));
    QStringList args = app.arguments();
    // The subcommand is removed before parsing, so the parser sees only options and photo paths;
    // left in place it would count as enroll's first photo.
    const QString command = args.size() > 1 ? args.takeAt(1) : QString();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("SQLite database file."),
                                QStringLiteral("path"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address and port."),
                                    QStringLiteral("host:port"), QStringLiteral("127.0.0.1:8787"));
    const QCommandLineOption keyFile(QStringLiteral("api-key-file"),
                                     QStringLiteral("File holding the API key."), QStringLiteral("path"));
    const QCommandLineOption prefix(QStringLiteral("prefix"), QStringLiteral("Folder of the script."),
                                    QStringLiteral("path"), QStringLiteral("/vantrel"));
    const QCommandLineOption recognizer(QStringLiteral("recognizer"),
                                        QStringLiteral("opencv or unavailable."), QStringLiteral("mode"),
                                        QStringLiteral("opencv"));
    // Read with toInt later, so a non-numeric value becomes 0, and a check-out is then refused
    // only when the recorded check-in lies after the current time.
    const QCommandLineOption guard(
        QStringLiteral("checkout-guard"),
        QStringLiteral("Seconds after a check-in during which a check-out is refused."),
        QStringLiteral("seconds"), QStringLiteral("120"));
    const QCommandLineOption emp(QStringLiteral("emp"), QStringLiteral("Employee id."), QStringLiteral("id"));
    const QCommandLineOption passwordFile(QStringLiteral("admin-password-file"),
                                          QStringLiteral("File holding the demo administrators' password."),
                                          QStringLiteral("path"));
    parser.addOptions({db, listen, keyFile, prefix, recognizer, guard, emp, passwordFile});
    parser.addPositionalArgument(QStringLiteral("photos"), QStringLiteral("Photographs to enrol."));
    // process ends the program by itself on --help or an unknown option, before the command is
    // checked.
    parser.process(args);

    if (command != QLatin1String("serve") && command != QLatin1String("enroll") &&
        command != QLatin1String("seed"))
        return failWith(QStringLiteral("usage: attendance-server serve|enroll|seed [options]; see --help"));
    // All three commands work on the database, so the file is opened before branching.
    if (!parser.isSet(db))
        return failWith(QStringLiteral("--db is required"));

    Database database;
    QString error;
    if (!database.open(parser.value(db), &error))
        return failWith(QStringLiteral("cannot open the database %1: %2").arg(parser.value(db), error));

    if (command == QLatin1String("seed")) {
        const auto password = readSecret(parser.value(passwordFile));
        if (!password || password->isEmpty())
            return failWith(QStringLiteral("--admin-password-file must name a readable, non-empty file"));
        // Seeding only a database with no data keeps the demo rows from mixing with existing ones.
        if (!database.isEmpty())
            return failWith(QStringLiteral("the database already holds data; seed a new file"));
        // The demo attendance is laid out around this moment, so its today is the day the seed
        // runs.
        DemoData::seed(database, QString::fromUtf8(*password), QDateTime::currentDateTime());
        std::printf("seeded %s\n", qPrintable(parser.value(db)));
        return 0;
    }

    if (command == QLatin1String("enroll")) {
        bool ok = false;
        // toLongLong accepts any integer, zero and negatives included. Only non-numeric text or a
        // missing --emp fails here; an unknown id is left to enroll, which throws.
        const qint64 id = parser.value(emp).toLongLong(&ok);
        if (!ok || parser.positionalArguments().isEmpty())
            return failWith(QStringLiteral("enroll needs --emp ID and at least one photo"));
        try {
            const int stored = DemoData::enroll(database, id, parser.positionalArguments());
            // Finding no face across all photos counts as a failure even though nothing threw.
            if (stored == 0)
                return failWith(QStringLiteral("no face found in the photos"));
            std::printf("stored %d face sample(s) for employee %lld\n", stored, static_cast<long long>(id));
            return 0;
        } catch (const std::exception &e) {
            return failWith(QString::fromUtf8(e.what()));
        }
    }

    const auto key = readSecret(parser.value(keyFile));
    if (!key || key->isEmpty())
        return failWith(QStringLiteral("--api-key-file must name a readable, non-empty file"));
    const QString listenText = parser.value(listen);
    const qsizetype colon = listenText.lastIndexOf(QLatin1Char(':'));
    const QHostAddress address(listenText.left(colon));
    bool portOk = false;
    const int port = listenText.mid(colon + 1).toInt(&portOk);
    // colon is -1 when there is no colon and 0 when the text starts with one; both are refused,
    // along with an unparsable address or a port outside 0..65535.
    if (colon <= 0 || address.isNull() || !portOk || port < 0 || port > 65535)
        return failWith(QStringLiteral("--listen must be an address and a port, such as 127.0.0.1:8787"));
    const QString mode = parser.value(recognizer);
    if (mode != QLatin1String("opencv") && mode != QLatin1String("unavailable"))
        return failWith(QStringLiteral("--recognizer must be opencv or unavailable"));
    // In opencv mode the Haar cascade must load now, so a missing detector stops startup instead
    // of failing each recognize request.
    if (mode == QLatin1String("opencv") && !Recognizer::cascadeAvailable())
        return failWith(QStringLiteral("the face detector (Debian package opencv-data) is not installed"));

    ServerOptions options;
    options.apiKey = *key;
    options.prefix = parser.value(prefix);
    options.recognizerAvailable = mode == QLatin1String("opencv");
    options.checkoutGuardSeconds = parser.value(guard).toInt();
    AttendanceServer server(database, options);
    // listen gives 0 on failure and otherwise the port it bound, which is the one printed below
    // rather than the one requested.
    const quint16 bound = server.listen(address, quint16(port));
    if (bound == 0)
        return failWith(QStringLiteral("cannot listen on %1").arg(listenText));
    std::printf("listening on http://%s:%u%s\n", qPrintable(address.toString()), unsigned(bound),
                qPrintable(server.scriptPath()));
    // Flushed so the listening line reaches a pipe or log before exec blocks in the event loop.
    std::fflush(stdout);
    // Runs until the event loop quits; its return value becomes the exit status.
    return app.exec();
}
