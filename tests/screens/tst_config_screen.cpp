/*
 * Tests the configuration screen and the ConfigOptions helpers it uses: turning directory rows
 * into company and location options, the keep-or-first selection rule, and the screen itself
 * against a local TestHttpServer. Unless a test sets another response, the server answers every
 * request with kDirectory. Each screen test opens a fresh window through ScreenFixture and points
 * Deployment at the server's /vantrel link. It then waits for the first options load to end before
 * acting. Load failures and save rules are table-driven, and they check the error text, the stored
 * values read back through ConfigService, and whether a successful save moved on to the sign-in
 * screen.
 */
#include "screen_fixture.h"

#include "screens/config_screen.h"
#include "screens/login_screen.h"
#include "widgets/kit.h"

#include "await.h"

using namespace ConfigOptions;

namespace {

// Turns a JSON array literal into the list of row objects that companies and locations take.
QList<Json> rows(const char *json) {
    QList<Json> out;
    for (const Json &r : Json::parse(json))
        out.append(r);
    return out;
}

// Joins each option's shown text with " | ", so an empty list gives the empty string that the
// table rows use for "no options".
QString optionsText(const QList<Option> &options) {
    QStringList parts;
    for (const Option &o : options)
        parts << shown(o);
    return parts.join(QStringLiteral(" | "));
}

// Two companies: Acme with locations 1 and 2, and Lumen with location 3. Lumen's ids are JSON
// numbers, so the directory mixes text and number ids.
const QByteArray kDirectory = R"([
  {"ComId":"1","CompanyName":"Acme","LocId":"1","LocationName":"Head Office"},
  {"ComId":"1","CompanyName":"Acme","LocId":"2","LocationName":"Depot"},
  {"ComId":2,"CompanyName":"Lumen","LocId":3,"LocationName":"Clinic"}])";

} // namespace

class TestConfigScreen : public QObject {
    Q_OBJECT

    TestHttpServer *m_server = nullptr;

    // Waits up to five seconds; a timeout only warns, so a slow or missing load shows up as a
    // failing check in the test itself.
    ConfigScreen *openWithServer(ScreenFixture &f) {
        Deployment::setForTesting({ApiFixture::apiKey, m_server->url(QStringLiteral("/vantrel"))});
        auto *screen = f.open(new ConfigScreen());
        // Both conditions are needed, because isLoadingOptions may still be false before the load
        // has started; requiring a received request keeps the wait from ending too early.
        const auto loaded = [&] { return !m_server->requests().isEmpty() && !screen->state().isLoadingOptions; };
        if (!QTest::qWaitFor(loaded, 5000))
            qWarning("the screen did not finish its first load");
        return screen;
    }

private Q_SLOTS:
    void init() {
        // A new server for each test, parented to the test object; cleanup deletes it, so recorded
        // requests and changed default responses never carry over to the next test.
        m_server = new TestHttpServer(this);
        m_server->setDefaultResponse(TestHttpServer::json(kDirectory));
    }
    void cleanup() { delete m_server; }

    void derivation_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("companies");
        QTest::addColumn<QString>("locationsOfFirst");
        // Number ids come out as text and names are trimmed: " Acme " with ComId 7 is shown as
        // "Acme (7)".
        QTest::newRow("ids as numbers, names trimmed")
            << R"([{"ComId":7,"CompanyName":" Acme ","LocId":1,"LocationName":"HQ"}])"
            << "Acme (7)"
            << "HQ (1)";
        // A repeated company id keeps the place of its first row but takes the name of its last
        // row, so Old becomes New and stays ahead of B. No row has a LocId, so there are no
        // locations.
        QTest::newRow("first place, last name")
            << R"([{"ComId":"1","CompanyName":"Old"},{"ComId":"2","CompanyName":"B"},{"ComId":"1","CompanyName":"New"}])"
            << "New (1) | B (2)"
            << "";
        // The second row has no name, and the name falls back to the id, giving "1 (1)" and "5
        // (5)" rather than Acme and X.
        QTest::newRow("later row without a name shows the id")
            << R"([{"ComId":"1","CompanyName":"Acme","LocId":"5","LocationName":"X"},{"ComId":"1","LocId":"5"}])"
            << "1 (1)"
            << "5 (5)";
        // A missing or empty ComId gives no company, so nothing is chosen. The nameless company's
        // location 4 is still listed, while the row with an empty LocId adds nothing.
        QTest::newRow("rows without ids give nothing")
            << R"([{"CompanyName":"Nameless","LocId":"4","LocationName":"Lost"},{"ComId":"","LocId":""}])"
            << ""
            << "Lost (4)";
        // keepOrFirst chooses company "1", so only its locations A and C are listed, in row order,
        // and B of company 2 is left out.
        QTest::newRow("locations follow the chosen company")
            << R"([{"ComId":"1","LocId":"1","LocationName":"A"},{"ComId":"2","LocId":"2","LocationName":"B"},{"ComId":"1","LocId":"3","LocationName":"C"}])"
            << "1 (1) | 2 (2)"
            << "A (1) | C (3)";
    }

    void derivation() {
        QFETCH(QString, json);
        const QList<Json> r = rows(json.toUtf8().constData());
        const auto companyOptions = companies(r);
        QTEST(optionsText(companyOptions), "companies");
        // Passing no current id makes keepOrFirst pick the first company, which is what the
        // "locationsOfFirst" column describes.
        const auto chosen = keepOrFirst(std::nullopt, companyOptions);
        QTEST(optionsText(locations(r, chosen)), "locationsOfFirst");
    }

    // An offered id is kept ("2"), an id that is not offered gives way to the first one ("9"
    // becomes "1"), and an empty option list gives no selection at all.
    void keepOrFirstRule() {
        const QList<Option> options{{QStringLiteral("1"), QStringLiteral("A")},
                                    {QStringLiteral("2"), QStringLiteral("B")}};
        QCOMPARE(keepOrFirst(QStringLiteral("2"), options).value(), QStringLiteral("2"));
        QCOMPARE(keepOrFirst(QStringLiteral("9"), options).value(), QStringLiteral("1"));
        QCOMPARE(keepOrFirst(std::nullopt, options).value(), QStringLiteral("1"));
        QVERIFY(!keepOrFirst(QStringLiteral("1"), {}));
    }

    // With nothing stored, the screen loads straight from the deployment link. The first request
    // goes to that link plus /controller/getfunctionvantrel.php, and the first company and its
    // first location are selected.
    void freshInstallLoadsFromTheDefaultLinkAtOnce() {
        ScreenFixture f;
        auto *screen = openWithServer(f);
        QCOMPARE(screen->apiLinkField()->text(), m_server->url(QStringLiteral("/vantrel")));
        QCOMPARE(m_server->requests()[0].path, QStringLiteral("/vantrel/controller/getfunctionvantrel.php"));
        QCOMPARE(screen->state().companyOptions.size(), 2);
        QCOMPARE(screen->state().selectedCompanyId.value_or(QString()), QStringLiteral("1"));
        QCOMPARE(optionsText(screen->state().locationOptions), QStringLiteral("Head Office (1) | Depot (2)"));
        QCOMPARE(screen->state().selectedLocationId.value_or(QString()), QStringLiteral("1"));
        QVERIFY(!screen->state().errorMessage);
    }

    // The stored link ends in a slash, yet the field shows it without one. The stored company 1
    // and location 2 are both offered, so both are kept.
    void savedChoicesAreKeptWhenStillOffered() {
        ScreenFixture f;
        ConfigService::setAllConfig(m_server->url(QStringLiteral("/vantrel/")), QStringLiteral("1"),
                                    std::nullopt, QStringLiteral("2"), std::nullopt);
        auto *screen = openWithServer(f);
        QCOMPARE(screen->apiLinkField()->text(), m_server->url(QStringLiteral("/vantrel")));
        QCOMPARE(screen->state().selectedCompanyId.value_or(QString()), QStringLiteral("1"));
        QCOMPARE(screen->state().selectedLocationId.value_or(QString()), QStringLiteral("2"));

        // A saved company that is no longer offered gives way to the first one.
        ScreenFixture g;
        // Company 9 is not offered, so company 1 is selected. Location 3 belongs to Lumen, not to
        // company 1, so the first location of company 1 is selected instead.
        ConfigService::setAllConfig(m_server->url(QStringLiteral("/vantrel")), QStringLiteral("9"),
                                    std::nullopt, QStringLiteral("3"), std::nullopt);
        // Clearing the recorded requests makes openWithServer wait for this screen's own request
        // rather than the earlier one.
        m_server->clearRequests();
        auto *other = openWithServer(g);
        QCOMPARE(other->state().selectedCompanyId.value_or(QString()), QStringLiteral("1"));
        QCOMPARE(other->state().selectedLocationId.value_or(QString()), QStringLiteral("1"));
    }

    // A location choice never survives a company change. Picking Depot and then Lumen gives Clinic
    // (3); going back to Acme gives location 1, not 2. A null company falls back to the first one.
    void companyChangeSelectsItsFirstLocation() {
        ScreenFixture f;
        auto *screen = openWithServer(f);
        screen->onLocationChanged(QStringLiteral("2"));
        screen->onCompanyChanged(QStringLiteral("2"));
        QCOMPARE(optionsText(screen->state().locationOptions), QStringLiteral("Clinic (3)"));
        QCOMPARE(screen->state().selectedLocationId.value_or(QString()), QStringLiteral("3"));
        screen->onCompanyChanged(QStringLiteral("1"));
        QCOMPARE(screen->state().selectedLocationId.value_or(QString()), QStringLiteral("1")); // never kept
        screen->onCompanyChanged(std::nullopt);
        QCOMPARE(screen->state().selectedCompanyId.value_or(QString()), QStringLiteral("1"));
    }

    void loadFailures_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("answer"); // empty: the server is not reached
        QTest::addColumn<QString>("message");
        QTest::newRow("empty link") << "" << QByteArray()
                                    << "Enter valid API link starting with http:// or https://";
        QTest::newRow("ftp link") << "ftp://host" << QByteArray()
                                  << "Enter valid API link starting with http:// or https://";
        QTest::newRow("leading blank")
            << " http://host" << QByteArray() << "Enter valid API link starting with http:// or https://";
        QTest::newRow("capitals") << "HTTP://host" << QByteArray()
                                  << "Enter valid API link starting with http:// or https://";
        // The server is reached, but its wrapped answer has an empty data array, so there is
        // nothing to offer.
        QTest::newRow("no rows") << "<server>" << QByteArray(R"({"success":true,"data":[]})")
                                 << "No company/location data found for this API link";
        // The link points where, as the expected message shows, the connection is refused; the
        // request layer's error text is appended after the screen's prefix.
        QTest::newRow("server down")
            << "<dead>" << QByteArray()
            << "Failed to load company/location list: Could not connect to the server: the "
               "connection was refused.";
        // "httpnothing" passes the screen's own link check, which the rows above fail, so the
        // failure comes from the load and uses the load's message.
        QTest::newRow("http without separator")
            << "httpnothing" << QByteArray()
            << "Failed to load company/location list: The API link is not a usable "
               "address; it must start with http:// or https://.";
    }

    void loadFailures() {
        QFETCH(QString, link);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        ScreenFixture f;
        auto *screen = openWithServer(f);
        // A snapshot of the first successful load, compared at the end to show that a failed load
        // changes nothing.
        const auto before = screen->state();
        m_server->clearRequests();
        if (!answer.isEmpty())
            m_server->setDefaultResponse(TestHttpServer::json(answer));
        // The server's URL is known only at run time, so the table uses placeholders that are
        // resolved here.
        if (link == QLatin1String("<server>"))
            link = m_server->url(QStringLiteral("/vantrel"));
        if (link == QLatin1String("<dead>"))
            link = QStringLiteral("http://127.0.0.1:9/closed");
        screen->apiLinkField()->setText(link);
        screen->loadCompanyLocationOptions();
        QTRY_VERIFY(!screen->state().isLoadingOptions);
        QTRY_COMPARE(screen->state().errorMessage.value_or(QString()), message);
        // The same text is also shown in the NoticeBox named "error".
        QCOMPARE(screen->findChild<NoticeBox *>(QStringLiteral("error"))->text(), message);
        // A failed load changes no option and no selection.
        QCOMPARE(screen->state().companyOptions, before.companyOptions);
        QCOMPARE(screen->state().selectedCompanyId, before.selectedCompanyId);
        QCOMPARE(screen->state().selectedLocationId, before.selectedLocationId);
    }

    // Checks run in this order: company, then location, then link. The "company first" row gets
    // all three wrong and reports only the company.
    void saveRules_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::newRow("no company") << ""
                                    << "1"
                                    << "http://x"
                                    << "Please select Company";
        QTest::newRow("no location") << "1"
                                     << ""
                                     << "http://x"
                                     << "Please select Location";
        QTest::newRow("company first") << ""
                                       << ""
                                       << "ftp://x"
                                       << "Please select Company";
        QTest::newRow("bad link") << "1"
                                  << "1"
                                  << "ftp://x"
                                  << "API domain must start with http:// or https://";
        // An empty link stores the deployment default, the server's /vantrel link, as the expected
        // link below shows.
        QTest::newRow("empty link stores the default") << "1"
                                                       << "2"
                                                       << ""
                                                       << "";
        QTest::newRow("link normalised") << "2"
                                         << "3"
                                         << "http://h/v/controller/getfunctionvantrel.php"
                                         << "";
    }

    void saveRules() {
        QFETCH(QString, company);
        QFETCH(QString, location);
        QFETCH(QString, link);
        QFETCH(QString, message);
        ScreenFixture f;
        auto *screen = openWithServer(f);
        // A null company falls back to the first option, so reaching "nothing chosen" needs the
        // reload below.
        screen->onCompanyChanged(company.isEmpty() ? std::nullopt : std::optional<QString>(company));
        if (company.isEmpty()) {
            // Reach "nothing chosen" the way a server with no companies leaves the screen.
            m_server->setDefaultResponse(TestHttpServer::json(R"([{"LocId":"1","LocationName":"Only"}])"));
            screen->loadCompanyLocationOptions();
            QTRY_VERIFY(!screen->state().isLoadingOptions);
        }
        screen->onLocationChanged(location.isEmpty() ? std::nullopt : std::optional<QString>(location));
        screen->apiLinkField()->setText(link);
        screen->saveConfig();
        // A rejected save shows its message and stores nothing, so the installation stays
        // unconfigured.
        if (!message.isEmpty()) {
            QCOMPARE(screen->state().errorMessage.value_or(QString()), message);
            QVERIFY(!ConfigService::isConfigured());
            return;
        }
        // A successful save replaces the whole stack with the sign-in screen, leaving a depth of
        // one.
        QTRY_VERIFY(f.currentAs<LoginScreen>() != nullptr);
        QCOMPARE(f.nav()->depth(), 1);
        QCOMPARE(ConfigService::getComId().value_or(QString()), company);
        QCOMPARE(ConfigService::getLocId().value_or(QString()), location);
        const QString expectedLink =
            link.isEmpty() ? m_server->url(QStringLiteral("/vantrel")) : QStringLiteral("http://h/v");
        QCOMPARE(ConfigService::getApiLink().value_or(QString()), expectedLink);
        // The company name is stored from the chosen option: Acme for company 1 and Lumen for
        // company 2.
        QCOMPARE(ConfigService::getCompanyName().value_or(QString()),
                 company == QLatin1String("1") ? QStringLiteral("Acme") : QStringLiteral("Lumen"));
    }

    void failedSaveKeepsThePreviousSite() {
        ScreenFixture f;
        ConfigService::setAllConfig(m_server->url(QStringLiteral("/vantrel")), QStringLiteral("1"),
                                    QStringLiteral("Acme"), QStringLiteral("1"),
                                    QStringLiteral("Head Office"));
        auto *screen = openWithServer(f);
        // The save then has a different company to write.
        screen->onCompanyChanged(QStringLiteral("2"));
        // The store's file turns into a folder: it can be neither read nor written any more.
        const QString store = f.dir.filePath(QStringLiteral("broken.ini"));
        PreferenceStore::useFileForTesting(store);
        QDir().mkpath(store);
        // The failed write is reported with a fixed prefix, isSaving is reset, and the
        // configuration screen stays current instead of moving on.
        screen->saveConfig();
        QVERIFY(screen->state().errorMessage.value_or(QString()).startsWith(
            QStringLiteral("Failed to save configuration: ")));
        QVERIFY(!screen->state().isSaving);
        QVERIFY(f.currentAs<ConfigScreen>());
    }
};

QTEST_MAIN(TestConfigScreen)
#include "tst_config_screen.moc"
