/*
 * Declares the server's store: a non-copyable owner of one named SQLite connection. Insert methods
 * return the new row id. Single lookups return std::optional when the row may be absent, and
 * client-facing lists come back as JSON arrays. open must succeed before the other methods do
 * useful work.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

using Json = nlohmann::ordered_json;

// The server's SQLite store. Every statement binds its values; nothing from a request is ever pasted
// into SQL text.
class Database {
public:
    Database();
    ~Database();
    // Copying is removed because each object owns a uniquely named connection that its destructor
    // removes; a copy would remove it twice.
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when needed) the file and its schema. False with a reason when it cannot.
    bool open(const QString &path, QString *error);
    // Exposes the connection so a caller can wrap several calls in one transaction, as the demo
    // seeding does.
    QSqlDatabase &sql() { return m_db; }

    // id stays 0 until read back from the table; addEmployee ignores it.
    struct Employee {
        qint64 id = 0;
        qint64 comId = 0;
        qint64 locId = 0;
        QString printname;
        QString designation;
        bool active = true;
    };
    // salt, hash and iterations come from password hashing and are stored as given.
    struct Admin {
        qint64 id = 0;
        QString username;
        qint64 comId = 0;
        qint64 locId = 0;
        QString groupId;
        QByteArray salt;
        QByteArray hash;
        int iterations = 0;
    };
    // eveningOut and totalWorkHours stay empty while a check-in is still open.
    struct Attendance {
        qint64 id = 0;
        qint64 empId = 0;
        QString date;
        QString morningIn;
        std::optional<QString> eveningOut;
        std::optional<double> totalWorkHours;
    };
    struct FaceSample {
        qint64 empId = 0;
        QString encoding; // JSON array text
        QByteArray face;  // normalised grey face crop, PNG
    };

    qint64 addCompany(const QString &name);
    qint64 addLocation(qint64 comId, const QString &name);
    qint64 addEmployee(const Employee &e);
    qint64 addAdmin(const Admin &a);
    void addFaceSample(const FaceSample &s);
    void addAttendance(qint64 empId, qint64 comId, qint64 locId, const QString &date,
                       const QString &morningIn, const std::optional<QString> &eveningOut,
                       const QString &source, const QString &method, std::optional<double> lat,
                       std::optional<double> lon, std::optional<double> acc);

    Json companies();
    Json locationsOf(qint64 comId);
    Json directory();
    // An empty active returns employees of both states.
    QList<Employee> employees(qint64 comId, qint64 locId, std::optional<bool> active);
    std::optional<Employee> employee(qint64 empId);
    QList<Admin> admins(qint64 comId, qint64 locId);
    std::optional<Admin> adminByName(const QString &username);
    void storeToken(qint64 adminId, const QByteArray &digest);

    std::optional<Attendance> attendanceOf(qint64 empId, const QString &date);
    bool insertCheckIn(qint64 empId, qint64 comId, qint64 locId, const QString &date, const QString &time,
                       const QString &source, const QString &method, std::optional<double> lat,
                       std::optional<double> lon, std::optional<double> acc);
    // hours are supplied by the caller here, whereas addAttendance computes them itself.
    bool updateCheckOut(qint64 attendanceId, const QString &time, double hours);
    Json attendanceRows(qint64 comId, qint64 locId, const QString &date);

    QList<FaceSample> faceSamples(qint64 comId, qint64 locId);
    QList<FaceSample> faceSamplesOf(qint64 empId);

    bool isEmpty();

private:
    QSqlDatabase m_db;
    QString m_connection;
};
