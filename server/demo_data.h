#pragma once

#include "database.h"

#include <QDate>
#include <QStringList>

namespace DemoData {

// Two companies, three locations, a dozen employees (one inactive), two administrators of different
// groups sharing one password, attendance of today and the days before (late arrivals and open
// check-ins among them), and several face encodings per employee.
void seed(Database &db, const QString &adminPassword, const QDateTime &now);

// Stores face samples for an employee from photographs; gives how many faces were found. Throws
// std::runtime_error for an unknown employee or an unreadable photo.
int enroll(Database &db, qint64 empId, const QStringList &photoPaths);

} // namespace DemoData
