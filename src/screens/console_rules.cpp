/*
 * Implements the administrator console's text and ordering rules as free functions over attendance
 * records, administrator data and employees. Two unnamed helpers do the shared work: one builds a
 * site part such as "name (ID: id)" or a prefix word plus an id, and one parses an optional ISO
 * string, treating empty text as absent. The summary-line, status and activity functions build on
 * these helpers. Every time reading goes through TimeFormat, so a record whose times fail to parse
 * falls back to a placeholder text or to the 1970 epoch. The functions keep no state and return
 * results from their arguments alone.
 */
#include "screens/console_rules.h"

#include "utils/time_format.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace ConsoleRules {

namespace {

// The name wins over the id. ("Acme", "12") gives "Acme (ID: 12)", and ("", "3") with the word
// "Location " gives "Location 3". With both empty it returns an empty string, so the caller can
// drop the part.
QString sitePart(const QString &name, const QString &id, const QString &word) {
    if (!name.isEmpty())
        return id.isEmpty() ? name : name + QStringLiteral(" (ID: ") + id + QLatin1Char(')');
    if (!id.isEmpty())
        return word + id;
    return {};
}

// Missing or empty text never reaches parseIso, and parseIso's own result, including a failure,
// passes through unchanged.
std::optional<QDateTime> parsed(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return std::nullopt;
    return TimeFormat::parseIso(*text);
}

} // namespace

namespace {

// The site parts of a summary line joined after the leading ones, or "Session active" when empty.
QString siteLine(QStringList parts, const QString &companyName, const QString &comId,
                 const QString &locationName, const QString &locId) {
    const QString company = sitePart(companyName, comId, QStringLiteral("Company "));
    const QString location = sitePart(locationName, locId, QStringLiteral("Location "));
    // Empty site parts are skipped, so the join never leaves a stray separator.
    if (!company.isEmpty())
        parts << company;
    if (!location.isEmpty())
        parts << location;
    return parts.isEmpty() ? QStringLiteral("Session active") : parts.join(middleDot);
}

} // namespace

QString companyMeta(const QString &companyName, const QString &comId, const QString &locationName,
                    const QString &locId) {
    // With no leading parts and both sites empty, the result is "Session active".
    return siteLine({}, companyName, comId, locationName, locId);
}

Badge statusBadge(bool loading, const std::optional<AttendanceRecord> &latest) {
    // The checks run in a fixed order: loading wins, then a non-empty check-out, then the check-in
    // time. No record, or a check-in that is missing or fails to parse, ends at NO LOGS.
    if (loading)
        return {Colors::orange, QStringLiteral("SYNCING")};
    if (latest && latest->eveningOut && !latest->eveningOut->isEmpty())
        return {Colors::primary, QStringLiteral("CHECKED OUT")};
    if (latest) {
        if (const auto in = TimeFormat::parseIso(latest->morningIn.value_or(QString()))) {
            if (TimeFormat::isAfterNine(*in))
                return {Colors::orange, QStringLiteral("LATE")};
            return {Colors::green, QStringLiteral("ON TIME")};
        }
    }
    return {Colors::grey, QStringLiteral("NO LOGS")};
}

QString activityStatus(const AttendanceRecord &record) {
    // A missing, empty or unparsable check-in counts as Absent. Otherwise isAfterNine alone
    // decides between Late and Present.
    const auto in = parsed(record.morningIn);
    if (!in)
        return QStringLiteral("Absent");
    return TimeFormat::isAfterNine(*in) ? QStringLiteral("Late") : QStringLiteral("Present");
}

QString formatActivityTime(const AttendanceRecord &record) {
    auto moment = parsed(record.eveningOut);
    if (!moment)
        moment = parsed(record.morningIn);
    if (!moment)
        return QStringLiteral("--:--");
    return TimeFormat::clock12(moment->time());
}

QDateTime activityDateTime(const AttendanceRecord &record) {
    if (const auto out = parsed(record.eveningOut))
        return *out;
    if (const auto in = parsed(record.morningIn))
        return *in;
    // The epoch fallback sorts records with no usable time behind every later moment in
    // newestFirst.
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
}

QList<AttendanceRecord> newestFirst(QList<AttendanceRecord> records) {
    // Each sort key is computed once and paired with the record's index. The keys are sorted, and
    // the records are then copied out in that index order.
    QList<std::pair<qint64, qsizetype>> keys;
    keys.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        keys.append({activityDateTime(records[i]).toMSecsSinceEpoch(), i});
    // The comparison is greater-than, so the order is descending. stable_sort keeps records with
    // equal keys in their input order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<AttendanceRecord> sorted;
    sorted.reserve(records.size());
    for (const auto &k : keys)
        sorted.append(records[k.second]);
    return sorted;
}

QString siteIdOr(const QString &stored, const std::optional<AdminUser> &admin, bool company) {
    if (!stored.isEmpty())
        return stored;
    // With no stored id, the company flag picks comId, and otherwise locId.
    if (admin)
        return company ? admin->comId : admin->locId;
    return {};
}

QString buildAdminRole(const std::optional<QString> &groupId) {
    // A group id of "5" gives "Group 5". A missing id, an empty one or "1" gives "Administrator".
    if (groupId && !groupId->isEmpty() && *groupId != QLatin1String("1"))
        return QStringLiteral("Group ") + *groupId;
    return QStringLiteral("Administrator");
}

QString buildAdminMeta(const std::optional<AdminUser> &admin, const QString &comId, const QString &locId,
                       const QString &companyName, const QString &locationName) {
    if (!admin)
        return QStringLiteral("Session details unavailable");
    QStringList parts;
    // The user id, when present, leads the line, as in "User ID 7 · Acme (ID: 12)".
    if (!admin->id.isEmpty())
        parts << QStringLiteral("User ID ") + admin->id;
    return siteLine(parts, companyName, comId, locationName, locId);
}

QString fmtTime(const std::optional<QString> &text) {
    if (!text || text->isEmpty())
        return QStringLiteral("--:--");
    // The report reads only full dates with times; a zone is shown in UTC, a local time as it is.
    const bool hasTime =
        text->size() > 10 && (text->at(10) == QLatin1Char('T') || text->at(10) == QLatin1Char(' '));
    if (hasTime) {
        if (auto moment = TimeFormat::parseIso(*text)) {
            // A time that carries a zone or offset is converted to UTC before formatting. A time
            // without a zone keeps its clock value.
            if (moment->timeSpec() != Qt::LocalTime)
                moment = moment->toUTC();
            return TimeFormat::clock12(moment->time());
        }
    }
    // This is reached by text without a time part or by text that failed to parse. Text shorter
    // than 16 characters is returned whole; longer text gives the five characters from index 11.
    if (text->size() < 16)
        return *text;
    return text->mid(11, 5);
}

QString duration(const std::optional<double> &hours) {
    // NaN and infinity are treated the same as no hours.
    if (!hours || !std::isfinite(*hours))
        return QStringLiteral("-");
    // For 7.5 hours, h is 7 and m is llround(30.0), which is 30, giving "7h 30m".
    qint64 h = qint64(std::floor(*hours));
    qint64 m = qint64(std::llround((*hours - double(h)) * 60.0));
    // 7.999 hours are 8h 0m, not 7h 60m.
    if (m == 60) {
        ++h;
        m = 0;
    }
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

bool employeeMatches(const Employee &e, const QString &lowerQuery) {
    // An empty query matches everyone. Only the fields are lower-cased here, so the caller must
    // pass a lower-case query.
    if (lowerQuery.isEmpty())
        return true;
    return e.empPrintname.toLower().contains(lowerQuery) || e.empId.toLower().contains(lowerQuery) ||
           e.empDesignation.toLower().contains(lowerQuery);
}

QString initial(const QString &name, bool upper) {
    if (name.isEmpty())
        return QStringLiteral("?");
    // The first character as a person reads it, surrogate pairs included.
    const QString first = name.at(0).isHighSurrogate() && name.size() > 1 ? name.left(2) : name.left(1);
    return upper ? first.toUpper() : first;
}

} // namespace ConsoleRules
