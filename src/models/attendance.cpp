/*
 * Turns one server attendance row, and the site's daily counts, into their structs. realMember
 * reads a member as text and parses it as a decimal. A missing member gives no value, but text
 * that does not parse throws FormatError naming the member, so one bad numeric field rejects the
 * whole row.
 */
#include "models/attendance.h"

#include "utils/errors.h"

using namespace JsonForms;

namespace {

std::optional<double> realMember(const Json &object, std::string_view name) {
    const auto text = textForm(member(object, name));
    if (!text)
        return std::nullopt;
    const auto value = parseDecimalReal(*text);
    if (!value)
        throw FormatError(QStringLiteral("The server sent an attendance row whose \"%1\" is not a number.")
                              .arg(QString::fromLatin1(name.data(), qsizetype(name.size()))));
    return value;
}

} // namespace

AttendanceRecord AttendanceRecord::fromJson(const Json &object) {
    AttendanceRecord r;
    r.empPrintname = textForm(member(object, "emp_printname")).value_or(QString());
    r.morningIn = textForm(member(object, "morning_in"));
    r.eveningOut = textForm(member(object, "evening_out"));
    r.totalWorkHours = realMember(object, "total_work_hours");
    // Read only to reject a malformed row; the terminal keeps no position of past marks.
    realMember(object, "latitude");
    realMember(object, "longitude");
    realMember(object, "gps_accuracy");
    return r;
}

DashboardStats DashboardStats::fromJson(const Json &object) {
    DashboardStats s;
    // Each count passes the same zero fallback to integerForm, in both its text and its numeric
    // form.
    s.present = integerForm(member(object, "present"), QStringLiteral("0"), 0);
    s.absent = integerForm(member(object, "absent"), QStringLiteral("0"), 0);
    s.late = integerForm(member(object, "late"), QStringLiteral("0"), 0);
    return s;
}
