/*
 * Settings are read once per process and cached: current() locates deployment.ini, parses it with
 * readFile and keeps the result under a mutex. setForTesting replaces the cache, so the file is
 * never consulted afterwards.
 */
#include "services/deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

QMutex g_mutex;
std::optional<DeploymentSettings> g_settings;

QString locateFile() {
    const QString name = QStringLiteral("deployment.ini");
    // applicationDirPath needs an application object, so without one only the config folder is
    // searched.
    if (QCoreApplication::instance() != nullptr) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo::exists(beside))
            return beside;
    }
    // QStandardPaths::locate gives an empty string when nothing is found, which readFile turns
    // into the built-in defaults.
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("Olvena/") + name);
}

} // namespace

QString Deployment::builtInDefaultApiLink() {
    return QStringLiteral("https://attendance.olvena.app/vantrel");
}

DeploymentSettings Deployment::readFile(const QString &path) {
    DeploymentSettings settings{QString(), builtInDefaultApiLink()};
    if (path.isEmpty())
        return settings;
    QSettings ini(path, QSettings::IniFormat);
    settings.apiKey = ini.value(QStringLiteral("api/key")).toString().trimmed();
    QString link = ini.value(QStringLiteral("api/default_link")).toString().trimmed();
    // The default link is a folder without a trailing "/"; the script path is appended to it as it is.
    while (link.endsWith(QLatin1Char('/')))
        link.chop(1);
    // A link made only of slashes, such as "//", ends up empty and keeps the built-in one.
    if (!link.isEmpty())
        settings.defaultApiLink = link;
    return settings;
}

DeploymentSettings Deployment::current() {
    QMutexLocker lock(&g_mutex);
    if (!g_settings)
        g_settings = readFile(locateFile());
    return *g_settings;
}

void Deployment::setForTesting(DeploymentSettings settings) {
    QMutexLocker lock(&g_mutex);
    g_settings = std::move(settings);
}
