#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// The company and location choices derived from the server's directory rows.
namespace ConfigOptions {

struct Option {
    QString id;
    QString name;
    friend bool operator==(const Option &, const Option &) = default;
};

// A member read as trimmed text; missing reads as "".
QString field(const Json &row, std::string_view name);

// One entry per distinct ComId in first-met order, named after the last row that has it (the id when
// that row has no name). Rows without a ComId give nothing.
QList<Option> companies(const QList<Json> &rows);
// The same for LocId, over the rows of the chosen company, or every row when none is chosen.
QList<Option> locations(const QList<Json> &rows, const std::optional<QString> &companyId);
// The current choice when still offered, else the first entry, else none.
std::optional<QString> keepOrFirst(const std::optional<QString> &current, const QList<Option> &options);
QString nameOf(const std::optional<QString> &id, const QList<Option> &options);
// "Acme (7)"
QString shown(const Option &option);

} // namespace ConfigOptions
