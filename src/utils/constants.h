#pragma once

#include <QString>

#include <optional>

class AppConstants {
public:
    // The server script below every API link.
    static inline const QString scriptPath = QStringLiteral("/controller/getfunctionvantrel.php");

    // The link used whenever none is stored or typed; a deployment setting.
    static QString defaultApiLink();

    // The link as it is shown for editing and stored: trimmed, without the script path or one trailing
    // "/", and the default link when nothing is left.
    static QString editableDomainFromSavedValue(const std::optional<QString> &value);

    // The full address of the server script for a stored or typed link.
    static QString composeApiUrl(const std::optional<QString> &value);
};
