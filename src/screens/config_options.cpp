/*
 * Derives company and location choices from the server's directory rows and resolves the current
 * selection against them. Every read goes through field(), so ids and names are compared trimmed,
 * and a missing member reads as empty. The config screen builds the company list first, then the
 * location list for the chosen company. keepOrFirst settles each choice, and nameOf recovers the
 * name for saving.
 */
#include "screens/config_options.h"

namespace ConfigOptions {

QString field(const Json &row, std::string_view name) {
    return JsonForms::textForm(JsonForms::member(row, name)).value_or(QString()).trimmed();
}

namespace {

// Rows fail the company filter when their trimmed ComId differs. Duplicates are found by a linear
// search over the entries already built. Example: ids and names (1,"A"), (2,"B"), (1,"A2") give
// [(1,"A2"), (2,"B")].
QList<Option> distinct(const QList<Json> &rows, std::string_view idKey, std::string_view nameKey,
                       const std::optional<QString> &companyFilter) {
    QList<Option> options;
    for (const Json &row : rows) {
        if (companyFilter && field(row, "ComId") != *companyFilter)
            continue;
        const QString id = field(row, idKey);
        if (id.isEmpty())
            continue;
        QString name = field(row, nameKey);
        if (name.isEmpty())
            name = id;
        const auto it =
            std::find_if(options.begin(), options.end(), [&](const Option &o) { return o.id == id; });
        if (it == options.end())
            options.append({id, name});
        else
            it->name = name; // first place, last name
    }
    return options;
}

} // namespace

QList<Option> companies(const QList<Json> &rows) {
    return distinct(rows, "ComId", "CompanyName", std::nullopt);
}

QList<Option> locations(const QList<Json> &rows, const std::optional<QString> &companyId) {
    return distinct(rows, "LocId", "LocationName", companyId);
}

std::optional<QString> keepOrFirst(const std::optional<QString> &current, const QList<Option> &options) {
    // Example: current "3" with options 1 and 2 gives "1"; current none with no options gives
    // none.
    if (current &&
        std::any_of(options.begin(), options.end(), [&](const Option &o) { return o.id == *current; }))
        return current;
    if (options.isEmpty())
        return std::nullopt;
    return options.first().id;
}

// Empty both when no id is given and when the id is not among the options.
QString nameOf(const std::optional<QString> &id, const QList<Option> &options) {
    if (!id)
        return {};
    for (const Option &o : options) {
        if (o.id == *id)
            return o.name;
    }
    return {};
}

QString shown(const Option &option) {
    return option.name + QStringLiteral(" (") + option.id + QLatin1Char(')');
}

} // namespace ConfigOptions
