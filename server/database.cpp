/*
 * Holds one SQLite connection per Database object and turns the server's reads and writes into
 * bound statements. The connection is registered under a random name, so several objects can
 * coexist in Qt's global connection registry. The schema is applied with create-if-missing
 * statements. Every other statement goes through run, which prepares, binds values positionally,
 * logs a failure and returns the query either way. Callers then read lastInsertId, numRowsAffected
 * or the rows. Nullable columns come back as JSON null or an empty std::optional, and list queries
 * return JSON arrays whose keys are the ones the client reads.
 */
#include "database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cmath>

namespace {

// Converts to std::string because nlohmann values take standard strings, not QString.
std::string s(const QString &text) {
    return text.toStdString();
}

// An empty optional is bound as a typed null Double, so SQLite stores NULL in the column instead
// of 0.
QVariant opt(const std::optional<double> &v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QVariant optText(const std::optional<QString> &v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString));
}

// Never throws. A failed statement is only logged, so callers see failure as a lastInsertId that
// converts to 0 or a numRowsAffected other than 1. Values bind in list order and must match the
// order of the ? placeholders.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("database: %s", qPrintable(q.lastError().text()));
    return q;
}

const char *kSchema[] = {
    "PRAGMA foreign_keys = ON",
    "CREATE TABLE IF NOT EXISTS companies (id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS locations (id INTEGER PRIMARY KEY, com_id INTEGER NOT NULL REFERENCES "
    "companies(id), name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS employees (id INTEGER PRIMARY KEY, com_id INTEGER NOT NULL, loc_id INTEGER "
    "NOT "
    "NULL, printname TEXT NOT NULL, designation TEXT NOT NULL DEFAULT '', active INTEGER NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS admins (id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, com_id "
    "INTEGER "
    "NOT NULL, loc_id INTEGER NOT NULL, group_id TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL, "
    "iterations INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS admin_tokens (digest TEXT PRIMARY KEY, admin_id INTEGER NOT NULL, created_at "
    "TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS attendance (id INTEGER PRIMARY KEY, emp_id INTEGER NOT NULL REFERENCES "
    "employees(id), com_id INTEGER NOT NULL, loc_id INTEGER NOT NULL, date TEXT NOT NULL, morning_in TEXT "
    "NOT "
    "NULL, evening_out TEXT, total_work_hours REAL, att_source TEXT, att_method TEXT, latitude REAL, "
    "longitude "
    "REAL, gps_accuracy REAL, UNIQUE (emp_id, date))",
    "CREATE TABLE IF NOT EXISTS face_samples (id INTEGER PRIMARY KEY, emp_id INTEGER NOT NULL REFERENCES "
    "employees(id), encoding TEXT NOT NULL, face BLOB)",
};

// NULL becomes JSON null, so the client can tell a missing figure from a real 0.
Json nullableReal(const QVariant &v) {
    return v.isNull() ? Json(nullptr) : Json(v.toDouble());
}

} // namespace

Database::Database()
    : m_connection(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
}

// Skipped when open was never called. The local handle is reset before removeDatabase because Qt
// warns when a connection is removed while a handle still refers to it.
Database::~Database() {
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// error is written only on failure and must then be non-null. The first schema statement that
// fails stops the loop and leaves the connection open.
bool Database::open(const QString &path, QString *error) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        return false;
    }
    for (const char *statement : kSchema) {
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Returns the new row id, or 0 when the insert failed because lastInsertId is then invalid.
qint64 Database::addCompany(const QString &name) {
    return run(m_db, QStringLiteral("INSERT INTO companies (name) VALUES (?)"), {name})
        .lastInsertId()
        .toLongLong();
}

qint64 Database::addLocation(qint64 comId, const QString &name) {
    return run(m_db, QStringLiteral("INSERT INTO locations (com_id, name) VALUES (?, ?)"), {comId, name})
        .lastInsertId()
        .toLongLong();
}

// The struct's id is not inserted; SQLite assigns it. active is stored as 1 or 0.
qint64 Database::addEmployee(const Employee &e) {
    return run(m_db,
               QStringLiteral(
                   "INSERT INTO employees (com_id, loc_id, printname, designation, active) VALUES (?, ?, "
                   "?, ?, ?)"),
               {e.comId, e.locId, e.printname, e.designation, e.active ? 1 : 0})
        .lastInsertId()
        .toLongLong();
}

qint64 Database::addAdmin(const Admin &a) {
    return run(m_db,
               QStringLiteral(
                   "INSERT INTO admins (username, com_id, loc_id, group_id, salt, hash, iterations) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {a.username, a.comId, a.locId, a.groupId, a.salt, a.hash, a.iterations})
        .lastInsertId()
        .toLongLong();
}

void Database::addFaceSample(const FaceSample &sample) {
    run(m_db, QStringLiteral("INSERT INTO face_samples (emp_id, encoding, face) VALUES (?, ?, ?)"),
        {sample.empId, sample.encoding, sample.face});
}

// Hours are computed here, not passed in. secsTo / 36 gives hundredths of an hour, which are
// rounded and divided by 100. For example, 07:55 to 08:40 is 2700 s, giving 75 and then 0.75. Both
// times must match the "yyyy-MM-dd HH:mm:ss" format; otherwise a QDateTime is invalid and secsTo
// yields 0.
void Database::addAttendance(qint64 empId, qint64 comId, qint64 locId, const QString &date,
                             const QString &morningIn, const std::optional<QString> &eveningOut,
                             const QString &source, const QString &method, std::optional<double> lat,
                             std::optional<double> lon, std::optional<double> acc) {
    // With no evening time the optional stays empty and total_work_hours is stored as NULL.
    std::optional<double> hours;
    if (eveningOut) {
        const auto in = QDateTime::fromString(morningIn, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const auto out = QDateTime::fromString(*eveningOut, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        hours = std::round(in.secsTo(out) / 36.0) / 100.0;
    }
    run(m_db,
        QStringLiteral(
            "INSERT INTO attendance (emp_id, com_id, loc_id, date, morning_in, evening_out, "
            "total_work_hours, att_source, att_method, latitude, longitude, gps_accuracy) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {empId, comId, locId, date, morningIn, optText(eveningOut), opt(hours), source, method, opt(lat),
         opt(lon), opt(acc)});
}

// Each company appears under two key spellings. The id is sent as a string under both "ComId" and
// "branch_id".
Json Database::companies() {
    Json rows = Json::array();
    QSqlQuery q = run(m_db, QStringLiteral("SELECT id, name FROM companies ORDER BY id"));
    while (q.next()) {
        const QString id = q.value(0).toString();
        rows.push_back({{"ComId", s(id)},
                        {"CompanyName", s(q.value(1).toString())},
                        {"branch_id", s(id)},
                        {"company_name", s(q.value(1).toString())}});
    }
    return rows;
}

Json Database::locationsOf(qint64 comId) {
    Json rows = Json::array();
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT id, name FROM locations WHERE com_id = ? ORDER BY id"), {comId});
    while (q.next()) {
        const QString id = q.value(0).toString();
        rows.push_back({{"LocId", s(id)},
                        {"LocationName", s(q.value(1).toString())},
                        {"loc_id", s(id)},
                        {"location_name", s(q.value(1).toString())}});
    }
    return rows;
}

// The inner join leaves out any company that has no location. Rows are ordered by company, then by
// location.
Json Database::directory() {
    Json rows = Json::array();
    QSqlQuery q =
        run(m_db, QStringLiteral("SELECT c.id, c.name, l.id, l.name FROM locations l JOIN companies c ON "
                                 "c.id = l.com_id ORDER BY c.id, l.id"));
    while (q.next()) {
        rows.push_back({{"ComId", s(q.value(0).toString())},
                        {"CompanyName", s(q.value(1).toString())},
                        {"LocId", s(q.value(2).toString())},
                        {"LocationName", s(q.value(3).toString())}});
    }
    return rows;
}

// An empty active means no filter. true or false adds a clause that matches 1 or 0.
QList<Database::Employee> Database::employees(qint64 comId, qint64 locId, std::optional<bool> active) {
    QString sql =
        QStringLiteral("SELECT id, com_id, loc_id, printname, designation, active FROM employees WHERE "
                       "com_id = ? AND loc_id = ?");
    QVariantList values{comId, locId};
    if (active) {
        sql += QStringLiteral(" AND active = ?");
        // Appended after comId and locId to match the placeholder order of the extended SQL.
        values << (*active ? 1 : 0);
    }
    sql += QStringLiteral(" ORDER BY id");
    QList<Employee> out;
    QSqlQuery q = run(m_db, sql, values);
    while (q.next()) {
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toInt() == 1});
    }
    return out;
}

// Finds the employee whether active or not. An unknown id gives nullopt.
std::optional<Database::Employee> Database::employee(qint64 empId) {
    QSqlQuery q =
        run(m_db,
            QStringLiteral("SELECT id, com_id, loc_id, printname, designation, active FROM employees WHERE "
                           "id = ?"),
            {empId});
    if (!q.next())
        return std::nullopt;
    return Employee{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                    q.value(3).toString(),   q.value(4).toString(),   q.value(5).toInt() == 1};
}

namespace {
// Depends on the shared column order id, username, com_id, loc_id, group_id, salt, hash,
// iterations, which both admin queries select.
Database::Admin adminFrom(const QSqlQuery &q) {
    Database::Admin a;
    a.id = q.value(0).toLongLong();
    a.username = q.value(1).toString();
    a.comId = q.value(2).toLongLong();
    a.locId = q.value(3).toLongLong();
    a.groupId = q.value(4).toString();
    a.salt = q.value(5).toByteArray();
    a.hash = q.value(6).toByteArray();
    a.iterations = q.value(7).toInt();
    return a;
}
} // namespace

QList<Database::Admin> Database::admins(qint64 comId, qint64 locId) {
    // An administrator with location 0 serves every location of the company.
    QSqlQuery q = run(
        m_db,
        QStringLiteral("SELECT id, username, com_id, loc_id, group_id, salt, hash, iterations FROM admins "
                       "WHERE com_id = ? AND (loc_id = ? OR loc_id = 0) ORDER BY id"),
        {comId, locId});
    QList<Admin> out;
    while (q.next())
        out.append(adminFrom(q));
    return out;
}

// username is UNIQUE, so this reads at most one row.
std::optional<Database::Admin> Database::adminByName(const QString &username) {
    QSqlQuery q = run(
        m_db,
        QStringLiteral("SELECT id, username, com_id, loc_id, group_id, salt, hash, iterations FROM admins "
                       "WHERE username = ?"),
        {username});
    if (!q.next())
        return std::nullopt;
    return adminFrom(q);
}

// digest is the primary key, so storing the same digest twice fails, and run only logs that.
// created_at is a UTC ISO time.
void Database::storeToken(qint64 adminId, const QByteArray &digest) {
    run(m_db, QStringLiteral("INSERT INTO admin_tokens (digest, admin_id, created_at) VALUES (?, ?, ?)"),
        {QString::fromLatin1(digest), adminId, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
}

// At most one row can match because of UNIQUE (emp_id, date).
std::optional<Database::Attendance> Database::attendanceOf(qint64 empId, const QString &date) {
    QSqlQuery q =
        run(m_db,
            QStringLiteral("SELECT id, emp_id, date, morning_in, evening_out, total_work_hours FROM "
                           "attendance WHERE emp_id = ? AND date = ?"),
            {empId, date});
    if (!q.next())
        return std::nullopt;
    Attendance a;
    a.id = q.value(0).toLongLong();
    a.empId = q.value(1).toLongLong();
    a.date = q.value(2).toString();
    a.morningIn = q.value(3).toString();
    if (!q.value(4).isNull())
        a.eveningOut = q.value(4).toString();
    if (!q.value(5).isNull())
        a.totalWorkHours = q.value(5).toDouble();
    return a;
}

// Returns true only when exactly one row went in. A second check-in for the same employee and day
// breaks the unique constraint, so the exec fails and this returns false.
bool Database::insertCheckIn(qint64 empId, qint64 comId, qint64 locId, const QString &date,
                             const QString &time, const QString &source, const QString &method,
                             std::optional<double> lat, std::optional<double> lon,
                             std::optional<double> acc) {
    QSqlQuery q = run(
        m_db,
        QStringLiteral("INSERT INTO attendance (emp_id, com_id, loc_id, date, morning_in, att_source, "
                       "att_method, latitude, longitude, gps_accuracy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?)"),
        {empId, comId, locId, date, time, source, method, opt(lat), opt(lon), opt(acc)});
    return q.numRowsAffected() == 1;
}

// Sets the stored hours to the caller's figure. False when no row has that id.
bool Database::updateCheckOut(qint64 attendanceId, const QString &time, double hours) {
    QSqlQuery q =
        run(m_db, QStringLiteral("UPDATE attendance SET evening_out = ?, total_work_hours = ? WHERE id = ?"),
            {time, hours, attendanceId});
    return q.numRowsAffected() == 1;
}

// The date test sits in the LEFT JOIN condition rather than in WHERE. That way every active
// employee of the location gets a row, and those with no attendance that day get nulls.
Json Database::attendanceRows(qint64 comId, qint64 locId, const QString &date) {
    Json rows = Json::array();
    QSqlQuery q = run(
        m_db,
        QStringLiteral("SELECT e.id, e.printname, a.morning_in, a.evening_out, a.total_work_hours, "
                       "a.att_source, a.att_method, a.latitude, a.longitude, a.gps_accuracy FROM employees "
                       "e LEFT JOIN attendance a ON a.emp_id = e.id AND a.date = ? WHERE e.com_id = ? AND "
                       "e.loc_id = ? AND e.active = 1 ORDER BY e.id"),
        {date, comId, locId});
    while (q.next()) {
        Json row = Json::object();
        row["emp_id"] = s(q.value(0).toString());
        row["emp_printname"] = s(q.value(1).toString());
        // A missing check-in becomes an empty string here, unlike the other nullable fields, which
        // become JSON null.
        row["morning_in"] = q.value(2).isNull() ? std::string() : s(q.value(2).toString());
        row["evening_out"] = q.value(3).isNull() ? Json(nullptr) : Json(s(q.value(3).toString()));
        row["total_work_hours"] = nullableReal(q.value(4));
        row["att_source"] = q.value(5).isNull() ? Json(nullptr) : Json(s(q.value(5).toString()));
        row["att_method"] = q.value(6).isNull() ? Json(nullptr) : Json(s(q.value(6).toString()));
        row["latitude"] = nullableReal(q.value(7));
        row["longitude"] = nullableReal(q.value(8));
        row["gps_accuracy"] = nullableReal(q.value(9));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Only active employees' samples are returned. Ordering by emp_id and then sample id keeps each
// employee's samples adjacent.
QList<Database::FaceSample> Database::faceSamples(qint64 comId, qint64 locId) {
    QSqlQuery q =
        run(m_db,
            QStringLiteral("SELECT f.emp_id, f.encoding, f.face FROM face_samples f JOIN employees e ON e.id "
                           "= f.emp_id WHERE e.com_id = ? AND e.loc_id = ? AND e.active = 1 ORDER BY "
                           "f.emp_id, f.id"),
            {comId, locId});
    QList<FaceSample> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toByteArray()});
    return out;
}

// Has no active filter and no ORDER BY, so row order is whatever SQLite returns.
QList<Database::FaceSample> Database::faceSamplesOf(qint64 empId) {
    QSqlQuery q = run(
        m_db, QStringLiteral("SELECT emp_id, encoding, face FROM face_samples WHERE emp_id = ?"), {empId});
    QList<FaceSample> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toByteArray()});
    return out;
}

// Also true when the count query returns no row.
bool Database::isEmpty() {
    QSqlQuery q = run(m_db, QStringLiteral("SELECT COUNT(*) FROM companies"));
    return !q.next() || q.value(0).toLongLong() == 0;
}
