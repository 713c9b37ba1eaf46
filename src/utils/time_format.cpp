/*
 * Parses ISO-style date-times and formats dates and times into the fixed English labels the
 * screens show. parseIso accepts a date with an optional time, fraction and zone, and returns
 * nullopt when any field is out of range. The formatters use built-in English day and month names
 * rather than the system locale. isAfterNine compares only the clock time.
 */
#include "utils/time_format.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace TimeFormat {

namespace {
// Indexed by dayOfWeek() - 1, since QDate numbers Monday as 1.
const char *const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kLongDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
} // namespace

std::optional<QDateTime> parseIso(const QString &text) {
    // Groups 1 to 3 hold the date; groups 4 to 6 hold hour, minute and second, each allowed only
    // after the one before it. Group 7 is a fraction after a point or comma, and group 8 is "Z",
    // ±hh, ±hhmm or ±hh:mm.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2})(?::(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only digit counts, so a day past the month's end is refused here.
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (!m.captured(7).isEmpty())
        ms = QString(m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    // Refuses an hour above 23 or a minute or second above 59.
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone == QLatin1String("Z"))
        return QDateTime(date, time, Qt::UTC);
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    // "+05:30" gives digits "0530", so 5 h 30 min, an offset of 19800 s; "-08" gives -28800 s.
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
}

QString clock12(const QTime &time) {
    const int h = time.hour();
    // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM; 13:05 gives "01:05 PM".
    const int shown = h > 12 ? h - 12 : (h == 0 ? 12 : h);
    return QStringLiteral("%1:%2 %3")
        .arg(shown, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(h >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
}

QString greeting(int hour) {
    // Hours 0 to 11 are morning, 12 to 16 afternoon, and 17 onwards evening.
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QString shortDateLabel(const QDate &date) {
    // The day number is not padded, so the third of a month shows as "3".
    return QStringLiteral("%1, %2 %3 %4")
        .arg(QLatin1String(kShortDays[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(kShortMonths[date.month() - 1]))
        .arg(date.year());
}

QString longDateLabel(const QDate &date) {
    return QStringLiteral("%1, %2 %3 %4")
        .arg(QLatin1String(kLongDays[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(kLongMonths[date.month() - 1]))
        .arg(date.year());
}

QString isoDay(const QDate &date) {
    // Month and day are padded to two digits; the year is not, so a year below 1000 has fewer than
    // four digits.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool isAfterNine(const QDateTime &moment) {
    // Strictly later: 09:00:00.000 is not after nine, and 09:00:00.001 is.
    return moment.time() > QTime(9, 0);
}

} // namespace TimeFormat
