/*
 * Turns a stored or typed API link into its editable domain form, and into the full script URL
 * built on that form.
 */
#include "utils/constants.h"

#include "services/deployment.h"

QString AppConstants::defaultApiLink() {
    return Deployment::current().defaultApiLink;
}

// Trims, then drops scriptPath if the link ends with it, otherwise one trailing "/": "
// host/controller/getfunctionvantrel.php " gives "host", and "host//" gives "host/".
QString AppConstants::editableDomainFromSavedValue(const std::optional<QString> &value) {
    const QString link = value.value_or(QString()).trimmed();
    if (link.isEmpty())
        return defaultApiLink();
    if (link.endsWith(scriptPath, Qt::CaseSensitive))
        return link.left(link.size() - scriptPath.size());
    if (link.endsWith(QLatin1Char('/')))
        return link.left(link.size() - 1);
    return link;
}

QString AppConstants::composeApiUrl(const std::optional<QString> &value) {
    return editableDomainFromSavedValue(value) + scriptPath;
}
