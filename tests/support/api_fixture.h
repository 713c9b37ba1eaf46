#pragma once

#include "services/api_service.h"
#include "services/config_service.h"
#include "services/deployment.h"
#include "services/preference_store.h"
#include "services/token_vault.h"

#include "test_http_server.h"

#include <QTemporaryDir>

// A real store file in a temporary folder, a known API key, and the default link pointing at nothing
// that answers, so a test only reaches the servers it configured.
struct ApiFixture {
    static inline const QString apiKey = QStringLiteral("olv_test_key_0123456789abcd");

    QTemporaryDir dir;

    ApiFixture() { reset(); }

    void reset() {
        static int n = 0;
        PreferenceStore::useFileForTesting(dir.filePath(QStringLiteral("store-%1.ini").arg(++n)));
        TokenVault::useMemoryForTesting();
        Deployment::setForTesting({apiKey, QStringLiteral("http://127.0.0.1:9/unused")});
        ApiService::setTimeoutsForTesting(std::chrono::seconds(20), std::chrono::seconds(20));
        HttpClient::setMaxAnswerBytesForTesting(HttpClient::maxAnswerBytes);
    }

    static void configure(const TestHttpServer &server, const QString &comId = QStringLiteral("12"),
                          const QString &locId = QStringLiteral("3")) {
        ConfigService::setAllConfig(server.url(QStringLiteral("/vantrel")), comId, std::nullopt, locId,
                                    std::nullopt);
    }
};
