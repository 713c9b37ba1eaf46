#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

// One employee's attendance on one day.
struct AttendanceRecord {
    QString empPrintname;
    std::optional<QString> morningIn;
    std::optional<QString> eveningOut;
    std::optional<double> totalWorkHours;

    bool isPresent() const { return morningIn.has_value() && !morningIn->isEmpty(); }

    // Throws FormatError when "total_work_hours", "latitude", "longitude" or "gps_accuracy" is present,
    // not null, and not a decimal number.
    static AttendanceRecord fromJson(const Json &object);
};

// Today's counts for the site.
struct DashboardStats {
    qint64 present = 0;
    qint64 absent = 0;
    qint64 late = 0;

    static DashboardStats fromJson(const Json &object);
};
