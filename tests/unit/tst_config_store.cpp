/*
 * Tests the stored configuration, the admin session and the token against a real INI file, with a
 * new file for each test function and the token kept in memory. The tests cover defaults on an
 * empty store, trimming, and the difference between a name not given (kept) and given empty
 * (stored empty). They also check that logout removes every key and that the token text never
 * lands in the file. Finally, they check that a store that cannot be read or written throws
 * StoreError, and that a write failing for lack of space leaves the earlier file and readings
 * unchanged.
 */
#include "services/api_service.h"
#include "services/config_service.h"
#include "services/preference_store.h"
#include "services/token_vault.h"
#include "utils/errors.h"

#include "await.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using Key = PreferenceStore::Key;

class TestConfigStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the current test's store, kept so that tests can open the file directly and check
    // its bytes.
    QString m_ini;

private Q_SLOTS:
    // The token stays in memory for the whole run; the keyring test switches back to this before
    // it checks anything.
    void initTestCase() { TokenVault::useMemoryForTesting(); }

    void init() {
        // The static counter gives each test function a fresh file name in the shared temporary
        // folder, so no state carries over between tests.
        static int n = 0;
        m_ini = m_dir.filePath(QStringLiteral("store-%1.ini").arg(++n));
        PreferenceStore::useFileForTesting(m_ini);
    }

    void emptyStore() {
        QVERIFY(!ConfigService::isConfigured());
        QVERIFY(!ConfigService::getDarkMode());
        const auto all = ConfigService::getAllConfig();
        // Six entries, the five texts plus darkMode. The "<missing>" default makes an absent key
        // fail, so each text must be present as an empty string.
        QCOMPARE(all.size(), 6);
        for (const auto *k : {"comId", "locId", "apiLink", "companyName", "locationName"})
            QCOMPARE(all.value(QString::fromLatin1(k), QStringLiteral("<missing>")), QString());
        QCOMPARE(all.value(QStringLiteral("darkMode")), QStringLiteral("false"));
    }

    void setAllConfigTrimsAndKeepsNamesNotGiven() {
        ConfigService::setAllConfig(QStringLiteral(" http://h/v "), QStringLiteral(" 12 "),
                                    QStringLiteral(" Acme "), QStringLiteral("3 "), QStringLiteral("Main"));
        QCOMPARE(ConfigService::getComId().value(), QStringLiteral("12"));
        QCOMPARE(ConfigService::getLocId().value(), QStringLiteral("3"));
        QCOMPARE(ConfigService::getApiLink().value(), QStringLiteral("http://h/v"));
        QCOMPARE(ConfigService::getCompanyName().value(), QStringLiteral("Acme"));

        // std::nullopt keeps the stored company name, while an empty QString overwrites the
        // location name with empty text.
        ConfigService::setAllConfig(QStringLiteral("http://other"), QStringLiteral("7"), std::nullopt,
                                    QStringLiteral("8"), QString());
        QCOMPARE(ConfigService::getComId().value(), QStringLiteral("7"));
        QCOMPARE(ConfigService::getCompanyName().value(), QStringLiteral("Acme")); // not given: kept
        QCOMPARE(ConfigService::getLocationName().value(), QString()); // given empty: stored empty

        // The store is a real file: a fresh reader sees what was saved.
        QSettings file(m_ini, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("config_com_id")).toString(), QStringLiteral("7"));
        QCOMPARE(file.value(QStringLiteral("config_company_name")).toString(), QStringLiteral("Acme"));
    }

    void textsWithCommasAndQuotesSurvive() {
        // The name holds characters that are special in INI files and in settings keys, to show
        // they are stored and read back unchanged.
        const QString name = QStringLiteral("Lima, Souza & \"Filhos\" ; = [x]");
        ConfigService::setAllConfig(QStringLiteral("http://h"), QStringLiteral("1"), name,
                                    QStringLiteral("2"), std::nullopt);
        QCOMPARE(ConfigService::getCompanyName().value(), name);
    }

    void isConfigured_data() {
        QTest::addColumn<QVariant>("comId");
        QTest::addColumn<QVariant>("locId");
        QTest::addColumn<bool>("expected");
        // An invalid QVariant means the key is never written, so "company missing" (no key) and
        // "location empty" (an empty value) test different states.
        QTest::newRow("both") << QVariant(QStringLiteral("1")) << QVariant(QStringLiteral("2")) << true;
        QTest::newRow("company missing") << QVariant() << QVariant(QStringLiteral("2")) << false;
        QTest::newRow("location empty") << QVariant(QStringLiteral("1")) << QVariant(QString()) << false;
        QTest::newRow("blank counts, not trimmed")
            << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral("2")) << true;
    }

    void isConfigured() {
        QFETCH(QVariant, comId);
        QFETCH(QVariant, locId);
        if (comId.isValid())
            PreferenceStore::setText(Key::ComId, comId.toString());
        if (locId.isValid())
            PreferenceStore::setText(Key::LocId, locId.toString());
        QTEST(ConfigService::isConfigured(), "expected");
        QVERIFY(!ConfigService::getApiLink()); // no link stored is still configured when both ids are there
    }

    void darkModeRoundTrip() {
        QVERIFY(ConfigService::setDarkMode(true));
        QVERIFY(ConfigService::getDarkMode());
        QCOMPARE(ConfigService::getAllConfig().value(QStringLiteral("darkMode")), QStringLiteral("true"));
        QVERIFY(ConfigService::setDarkMode(false));
        QVERIFY(!ConfigService::getDarkMode());
    }

    void sessionRoundTripAndLogout() {
        ConfigService::setAllConfig(QStringLiteral("http://h"), QStringLiteral("1"), QStringLiteral("A"),
                                    QStringLiteral("2"), QStringLiteral("B"));
        ConfigService::setDarkMode(true);
        QVERIFY(!ApiService::getLoggedInAdmin());
        // await turns a failing store into an Outcome, so !failed() means the token was accepted.
        QVERIFY(!await(TokenVault::store(QStringLiteral("secret-token"))).failed());
        // The store records that a token exists, while the next checks prove its text is absent
        // from the file.
        QVERIFY(PreferenceStore::contains(Key::Token));
        // The token itself never reaches the file.
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret-token"));
        QVERIFY(!ApiService::getLoggedInAdmin()); // a token alone is no signed-in administrator

        ApiService::saveLoggedInAdmin(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("44"), QStringLiteral(" kim "));
        const auto admin = ApiService::getLoggedInAdmin();
        QVERIFY(admin);
        // The AdminUser fields come in a different order from the arguments of saveLoggedInAdmin:
        // the fourth argument first, then the username, then the first, third and second
        // arguments. The username keeps its spaces.
        QCOMPARE(*admin, (AdminUser{QStringLiteral("44"), QStringLiteral(" kim "), QStringLiteral("1"),
                                    QStringLiteral("3"), QStringLiteral("2")}));

        ApiService::logout();
        // Each key that allKeys lists must be gone, and keyName labels the key that fails.
        for (Key key : PreferenceStore::allKeys())
            QVERIFY2(!PreferenceStore::contains(key), qPrintable(PreferenceStore::keyName(key)));
        QVERIFY(!ApiService::getLoggedInAdmin());
        QVERIFY(!ConfigService::isConfigured());
        QVERIFY(!ConfigService::getDarkMode());
        QVERIFY(!TokenVault::memoryTokenForTesting());
    }

    void withoutAKeyringOnlyThePresenceIsKept() {
#ifndef Q_OS_WIN
        // No session bus: no Secret Service to ask. The session still opens, and the file never holds it.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        TokenVault::usePlatformStorage();
        const auto outcome = await(TokenVault::store(QStringLiteral("platform-secret-token")));
        // Storage and the bus address are restored before any QVERIFY, because a failing check
        // returns at once and would leave later tests on platform storage with no session bus.
        TokenVault::useMemoryForTesting();
        // Only a variable that was set is put back; one that was unset stays unset.
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QVERIFY(!outcome.failed());
        QVERIFY(PreferenceStore::contains(Key::Token));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("platform-secret-token"));
#endif
    }

    void emptyUsernameIsNoAdmin() {
        ApiService::saveLoggedInAdmin(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QString());
        QVERIFY(!ApiService::getLoggedInAdmin());
    }

    void unusableStoreIsAnError() {
        // A store whose file would lie inside a regular file can be neither read nor written, even by root.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The store's path runs through a regular file, so the folder needed for it cannot exist.
        PreferenceStore::useFileForTesting(blocker + QStringLiteral("/store.ini"));
        QVERIFY_THROWS_EXCEPTION(StoreError, ConfigService::setDarkMode(true));
        // A try block is used instead of the macro so that the test can also require the error to
        // carry text.
        try {
            ConfigService::setAllConfig(QStringLiteral("http://h"), QStringLiteral("9"), QStringLiteral("X"),
                                        QStringLiteral("9"), QStringLiteral("Y"));
            QFAIL("a failed save must be reported");
        } catch (const StoreError &e) {
            QVERIFY(!e.text().isEmpty());
        }

        // A store that exists but cannot be opened fails the reader too.
        QVERIFY(QDir().mkpath(m_ini));
        PreferenceStore::useFileForTesting(m_ini);
        QVERIFY_THROWS_EXCEPTION(StoreError, ConfigService::isConfigured());
        QVERIFY_THROWS_EXCEPTION(StoreError, ConfigService::getDarkMode());
    }

    void fullDiskKeepsThePreviousConfiguration() {
        ConfigService::setAllConfig(QStringLiteral("http://h"), QStringLiteral("1"), QStringLiteral("A"),
                                    QStringLiteral("2"), QStringLiteral("B"));
        ApiService::saveLoggedInAdmin(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("kim"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // A file size limit makes every write past a few bytes fail, as a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored first, so that exceeding the limit makes the write fail with an error
        // instead of ending the process. Only the soft limit drops to 16 bytes, which lets
        // setrlimit restore the old value afterwards.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        // Results go into flags instead of QVERIFY so that the size limit is always lifted before
        // any check can return early.
        bool threw = false;
        try {
            ConfigService::setAllConfig(QStringLiteral("http://new"), QStringLiteral("5"),
                                        QStringLiteral("C"), QStringLiteral("6"), std::nullopt);
        } catch (const StoreError &) {
            threw = true;
        }
        bool logoutThrew = false;
        try {
            ApiService::logout();
        } catch (const StoreError &) {
            logoutThrew = true;
        }
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(threw);
        QVERIFY(logoutThrew);

        // Neither the file nor what the terminal reads changed.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A byte-identical file shows that neither failed save truncated it or left part of a
        // write in it.
        QCOMPARE(file.readAll(), before);
        QCOMPARE(ConfigService::getComId().value_or(QString()), QStringLiteral("1"));
        QCOMPARE(ConfigService::getLocId().value_or(QString()), QStringLiteral("2"));
        QCOMPARE(ConfigService::getApiLink().value_or(QString()), QStringLiteral("http://h"));
        QCOMPARE(ConfigService::getCompanyName().value_or(QString()), QStringLiteral("A"));
        QVERIFY(ApiService::getLoggedInAdmin());
    }

    void damagedFileIsReadAsFarAsItGoes() {
        QFile f(m_ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The third line has control bytes and no '=', and the test expects the value before it to
        // be read anyway.
        f.write("[General]\nconfig_com_id=4\n\x01\x02garbage without equals\nconfig_loc_id=5\n");
        f.close();
        QCOMPARE(ConfigService::getComId().value_or(QString()), QStringLiteral("4"));
        // A save over the damaged file must succeed and read back.
        ConfigService::setDarkMode(true); // the next save rewrites it cleanly
        QVERIFY(ConfigService::getDarkMode());
    }
};

QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_config_store.moc"
