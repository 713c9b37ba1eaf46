#pragma once

#include "models/admin_user.h"
#include "models/attendance.h"
#include "models/employee.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The small rules of the administrator console, kept apart from the widgets that show them.
namespace ConsoleRules {

// Fixed console colours (they do not follow the dark theme).
namespace Colors {
inline const QColor primary{0x1A, 0x3C, 0x8F};
inline const QColor blue2{0x25, 0x63, 0xEB};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor grey{0x64, 0x74, 0x8B};
inline const QColor dark{0x1A, 0x1A, 0x2E};
inline const QColor line{0xE2, 0xE8, 0xF0};
inline const QColor page{0xF5, 0xF7, 0xFA};
inline const QColor chevron{0xBD, 0xBD, 0xBD};
} // namespace Colors

inline const QString middleDot = QStringLiteral(" \u00B7 ");

// "Acme (ID: 12) · Location 3", or "Session active".
QString companyMeta(const QString &companyName, const QString &comId, const QString &locationName,
                    const QString &locId);

struct Badge {
    QColor color;
    QString text;
};
Badge statusBadge(bool loading, const std::optional<AttendanceRecord> &latest);

// "Present", "Late" or "Absent", from the check-in.
QString activityStatus(const AttendanceRecord &record);
// The check-out time, else the check-in time, on a 12-hour clock; "--:--" when neither parses.
QString formatActivityTime(const AttendanceRecord &record);
// The moment a record is ordered by: its check-out, else its check-in, else 1970-01-01 UTC.
QDateTime activityDateTime(const AttendanceRecord &record);
// Newest first; records of equal moments keep their order.
QList<AttendanceRecord> newestFirst(QList<AttendanceRecord> records);

// The dashboard header's ids: the stored one when not empty, else the administrator's, else "".
QString siteIdOr(const QString &stored, const std::optional<AdminUser> &admin, bool company);

// "Administrator" for no id, "" or "1"; otherwise "Group " + id.
QString buildAdminRole(const std::optional<QString> &groupId);
// The settings card's summary line.
QString buildAdminMeta(const std::optional<AdminUser> &admin, const QString &comId, const QString &locId,
                       const QString &companyName, const QString &locationName);

// The report card's times: "hh:mm AM" of an ISO date and time (a zone is shown in UTC), the text
// itself when shorter than 16 characters, else its hours and minutes (characters 12 to 16).
QString fmtTime(const std::optional<QString> &text);
// "7h 30m"; "-" without hours.
QString duration(const std::optional<double> &hours);

// Employees whose name, id or designation contains the query, compared in lower case, untrimmed.
bool employeeMatches(const Employee &employee, const QString &lowerQuery);

// The first character of a name, upper-cased or not; "?" for an empty name.
QString initial(const QString &name, bool upper);

} // namespace ConsoleRules
