#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Times and dates as the console shows them, with fixed English names whatever the system's language.
namespace TimeFormat {

// An ISO 8601 date and time as the server sends it: YYYY-MM-DD, optionally "T" or a blank and
// HH, HH:MM or HH:MM:SS with an optional fraction, and an optional zone ("Z" or ±HH:MM, ±HHMM, ±HH).
// Without a zone it is local time. A time without a date does not parse.
std::optional<QDateTime> parseIso(const QString &text);

// "hh:mm AM" on a 12-hour clock: 00:05 → 12:05 AM, 13:05 → 01:05 PM.
QString clock12(const QTime &time);

// "Good Morning" before 12, "Good Afternoon" until 16:59, "Good Evening" from 17.
QString greeting(int hour);

// "Wed, 15 Apr 2026".
QString shortDateLabel(const QDate &date);

// "Monday, 6 January 2025".
QString longDateLabel(const QDate &date);

// "2026-04-05": what the server takes as a day.
QString isoDay(const QDate &date);

// Later than 09:00:00.000 on its own calendar date, in the time's own zone.
bool isAfterNine(const QDateTime &moment);

} // namespace TimeFormat
