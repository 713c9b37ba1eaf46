/*
 * Unit tests pinning how a saved API link is normalised for editing, how the full API address is
 * composed from it, and how deployment settings are read from an INI file. initTestCase installs a
 * fixed deployment default before any test runs, and every row or check that expects defaultLink
 * depends on it. Each editableDomain row pairs an optional saved value with the text expected
 * back.
 */
#include "services/deployment.h"
#include "utils/constants.h"

#include <QtTest>

class TestLinkRules : public QObject {
    Q_OBJECT

    const QString defaultLink = QStringLiteral("https://default.example/vantrel");

private Q_SLOTS:
    // QtTest calls this once before all test functions, so the default rows and the nullopt
    // compose case see this link rather than the built-in one.
    void initTestCase() { Deployment::setForTesting({QStringLiteral("k"), defaultLink}); }

    void editableDomain_data() {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("expected");
        const QString link = QStringLiteral("http://host:8787/vantrel");
        const QString script = QStringLiteral("/controller/getfunctionvantrel.php");
        // A missing value, an empty one and one holding only blanks all fall back to the
        // deployment default.
        QTest::newRow("none gives the default") << std::optional<QString>() << defaultLink;
        QTest::newRow("empty gives the default") << std::optional<QString>(QString()) << defaultLink;
        QTest::newRow("blanks give the default")
            << std::optional<QString>(QStringLiteral("  \t ")) << defaultLink;
        QTest::newRow("bare link unchanged") << std::optional<QString>(link) << link;
        // Only the exact lower-case script path at the end is cut; the other-letter-case row below
        // keeps a differently cased one.
        QTest::newRow("script path removed") << std::optional<QString>(link + script) << link;
        QTest::newRow("one slash removed") << std::optional<QString>(link + QStringLiteral("/")) << link;
        // Just one trailing slash is removed, so a doubled slash leaves one behind.
        QTest::newRow("two slashes lose one")
            << std::optional<QString>(link + QStringLiteral("//")) << link + QStringLiteral("/");
        // The script-path suffix is tested before the slash is cut: here the value still ends in a
        // slash when checked, so only the slash goes.
        QTest::newRow("script path then slash loses only the slash")
            << std::optional<QString>(link + script + QStringLiteral("/")) << link + script;
        QTest::newRow("blanks around are trimmed")
            << std::optional<QString>(QStringLiteral("  ") + link + QStringLiteral("/ \n")) << link;
        QTest::newRow("script path in other letter case kept")
            << std::optional<QString>(link + QStringLiteral("/Controller/GetFunctionVantrel.php"))
            << link + QStringLiteral("/Controller/GetFunctionVantrel.php");
        // No scheme check happens in this function; a bare host only loses its trailing slash.
        QTest::newRow("no scheme is not checked here")
            << std::optional<QString>(QStringLiteral("example.com/")) << QStringLiteral("example.com");
    }

    void editableDomain() {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, expected);
        QCOMPARE(AppConstants::editableDomainFromSavedValue(value), expected);
    }

    void composeAddsTheScriptPathOnce() {
        const QString link = QStringLiteral("https://a.example/v");
        const QString expected = link + QStringLiteral("/controller/getfunctionvantrel.php");
        QCOMPARE(AppConstants::composeApiUrl(link), expected);
        // composeApiUrl strips the same suffixes before appending scriptPath, so a bare link, one
        // already ending in the script path and one ending in a slash all give the same address.
        QCOMPARE(AppConstants::composeApiUrl(link + AppConstants::scriptPath), expected);
        QCOMPARE(AppConstants::composeApiUrl(link + QStringLiteral("/")), expected);
        // With no saved value the default installed by initTestCase is used.
        QCOMPARE(AppConstants::composeApiUrl(std::nullopt), defaultLink + AppConstants::scriptPath);
    }

    void deploymentFileIsReadAndKeepsDefaults() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deployment.ini"));
        {
            // The inner scope destroys f, closing the file and flushing the bytes before readFile
            // opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[api]\nkey=abc123\ndefault_link=http://127.0.0.1:9/vantrel/\n");
        }
        const auto settings = Deployment::readFile(path);
        QCOMPARE(settings.apiKey, QStringLiteral("abc123"));
        // The trailing slash on default_link is dropped when the file is read.
        QCOMPARE(settings.defaultApiLink, QStringLiteral("http://127.0.0.1:9/vantrel"));

        // A file that does not exist yields an empty key and the built-in default link, not the
        // one set in initTestCase.
        const auto missing = Deployment::readFile(dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(missing.apiKey, QString());
        QCOMPARE(missing.defaultApiLink, Deployment::builtInDefaultApiLink());
    }
};

QTEST_GUILESS_MAIN(TestLinkRules)
#include "tst_link_rules.moc"
