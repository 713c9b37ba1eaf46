#pragma once

#include <QString>

// What a deployment sets for all of its terminals: the key its server expects and the link a fresh
// terminal talks to. Read from deployment.ini beside the executable, else from the system's config
// folder ("Olvena/deployment.ini"); section [api], keys "key" and "default_link".
struct DeploymentSettings {
    QString apiKey;
    QString defaultApiLink;
};

class Deployment {
public:
    static DeploymentSettings current();
    static void setForTesting(DeploymentSettings settings);

    // Reads one deployment.ini; missing keys keep the built-in values.
    static DeploymentSettings readFile(const QString &path);
    static QString builtInDefaultApiLink();
};
