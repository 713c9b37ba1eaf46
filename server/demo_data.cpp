/*
 * Fills an empty store with demo data: two companies, their locations, employees with synthetic
 * face encodings, administrators, and a week of attendance, all inside one transaction. enroll
 * adds real samples for an existing employee from photo files. It stores each detected face crop
 * together with its encoding. Encodings in both paths are saved as JSON array text rounded to six
 * decimals.
 */
#include "demo_data.h"

#include "passwords.h"
#include "recognizer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cmath>
#include <stdexcept>

namespace DemoData {

namespace {

// Rounds each value to six decimals before serialising, for example 0.1234567 becomes 0.123457.
QString encodingText(const QList<double> &v) {
    Json array = Json::array();
    for (double x : v)
        array.push_back(std::round(x * 1e6) / 1e6);
    return QString::fromStdString(array.dump());
}

// A stable vector per employee and small variations of it per sample, so the samples of one person
// stay close together and far from everybody else's.
QList<double> syntheticEncoding(qint64 empId, int sample) {
    // base is seeded from empId alone, so it yields the same values for every sample of one
    // employee. noise also mixes in the sample number. Each value is a base term in [-1, 1) plus a
    // noise term in [-0.05, 0.05).
    QRandomGenerator base(quint32(empId * 7919));
    QRandomGenerator noise(quint32(empId * 104729 + sample));
    QList<double> v;
    double length = 0;
    for (int i = 0; i < 128; ++i) {
        const double x = base.generateDouble() * 2 - 1 + (noise.generateDouble() - 0.5) * 0.1;
        v.append(x);
        length += x * x;
    }
    // The vector is scaled to unit length.
    length = std::sqrt(length);
    for (double &x : v)
        x /= length;
    return v;
}

} // namespace

void seed(Database &db, const QString &adminPassword, const QDateTime &now) {
    QSqlDatabase &sql = db.sql();
    // Everything up to the commit at the end is written in one transaction. The return values of
    // transaction and commit are not checked.
    sql.transaction();
    const qint64 acme = db.addCompany(QStringLiteral("Acme Logistics"));
    const qint64 lumen = db.addCompany(QStringLiteral("Lumen Health"));
    const qint64 acmeHq = db.addLocation(acme, QStringLiteral("Head Office"));
    const qint64 acmeDepot = db.addLocation(acme, QStringLiteral("North Depot"));
    const qint64 lumenClinic = db.addLocation(lumen, QStringLiteral("City Clinic"));

    struct Person {
        const char *name;
        const char *designation;
        qint64 com;
        qint64 loc;
        bool active;
    };
    const Person people[] = {
        {"Amara Okafor", "Operations Manager", acme, acmeHq, true},
        {"Bruno Silva", "Dispatcher", acme, acmeHq, true},
        {"Chen Wei", "Accountant", acme, acmeHq, true},
        {"Dana Kowalski", "HR Officer", acme, acmeHq, true},
        {"Elif Yilmaz", "Driver", acme, acmeHq, true},
        {"Farid Haddad", "Warehouse Lead", acme, acmeHq, true},
        {"Grace Mensah", "Receptionist", acme, acmeHq, false},
        {"Hugo Laurent", "Forklift Operator", acme, acmeDepot, true},
        {"Ines Duarte", "Driver", acme, acmeDepot, true},
        {"Jonas Berg", "Nurse", lumen, lumenClinic, true},
        {"Keiko Tanaka", "Physician", lumen, lumenClinic, true},
        {"Luis Romero", "Pharmacist", lumen, lumenClinic, true},
    };
    // ids follow the order of people, and the attendance below picks employees by that index.
    QList<qint64> ids;
    for (const Person &p : people) {
        const qint64 id = db.addEmployee(
            {0, p.com, p.loc, QString::fromUtf8(p.name), QString::fromUtf8(p.designation), p.active});
        ids.append(id);
        // Three samples per employee, stored with an empty face crop.
        for (int sample = 0; sample < 3; ++sample)
            db.addFaceSample({id, encodingText(syntheticEncoding(id, sample)), QByteArray()});
    }

    // Passwords::hash is called once per administrator, with the same password for all of them.
    const auto admin = [&](const char *name, qint64 com, qint64 loc, const char *group) {
        const Passwords::Hashed h = Passwords::hash(adminPassword);
        Database::Admin a;
        a.username = QString::fromLatin1(name);
        a.comId = com;
        a.locId = loc;
        a.groupId = QString::fromLatin1(group);
        a.salt = h.salt;
        a.hash = h.hash;
        a.iterations = h.iterations;
        db.addAdmin(a);
    };
    admin("admin", acme, acmeHq, "1"); // full administrator
    // Location 0 makes this administrator match every location of the company through the rule in
    // Database::admins.
    admin("supervisor", acme, 0, "2"); // a supervisor of every Acme location
    admin("clinic.admin", lumen, lumenClinic, "1");

    // Today: on time, late, an open check-in, a full day; the rest absent so far.
    const QDate today = now.date();
    const auto at = [](const QDate &d, int h, int m) {
        return QDateTime(d, QTime(h, m)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QString d0 = today.toString(Qt::ISODate);
    // Of today's four rows, ids[0], ids[1] and ids[9] stay open. ids[2] closes 07:55 to 08:40,
    // which addAttendance stores as 0.75 hours.
    db.addAttendance(ids[0], acme, acmeHq, d0, at(today, 8, 47), std::nullopt, QStringLiteral("face"),
                     QStringLiteral("face_scan"), 38.7223, -9.1393, 12.0);
    db.addAttendance(ids[1], acme, acmeHq, d0, at(today, 9, 18), std::nullopt, QStringLiteral("face"),
                     QStringLiteral("face_scan"), 38.7224, -9.1391, 8.5);
    db.addAttendance(ids[2], acme, acmeHq, d0, at(today, 7, 55), at(today, 8, 40), QStringLiteral("face"),
                     QStringLiteral("face_scan"), std::nullopt, std::nullopt, std::nullopt);
    db.addAttendance(ids[9], lumen, lumenClinic, d0, at(today, 9, 5), std::nullopt, QStringLiteral("face"),
                     QStringLiteral("face_scan"), std::nullopt, std::nullopt, std::nullopt);
    // Earlier days: complete days with a few late arrivals.
    for (int back = 1; back <= 6; ++back) {
        const QDate day = today.addDays(-back);
        const QString d = day.toString(Qt::ISODate);
        for (int i = 0; i < 6; ++i) {
            // For example, back = 1 skips i = 4 and back = 5 skips i = 0.
            if ((i + back) % 5 == 0)
                continue; // absent that day
            // Minutes stay in 0..49, and the hour is 9 when (i + back) % 4 == 0. With i = 0 and
            // back = 1, the times are 08:07 to 17:27, so 33600 s gives 9.33 hours.
            const int minute = (i * 13 + back * 7) % 50;
            const int hour = (i + back) % 4 == 0 ? 9 : 8;
            db.addAttendance(ids[i], acme, acmeHq, d, at(day, hour, minute), at(day, 17, (minute + 20) % 60),
                             QStringLiteral("face"), QStringLiteral("face_scan"), std::nullopt, std::nullopt,
                             std::nullopt);
        }
    }
    sql.commit();
}

// Throws when the employee does not exist or a file cannot be opened. Because there is no
// transaction, samples stored before the failing file remain. Photos where no face is detected are
// skipped. The return value counts only the samples actually stored.
int enroll(Database &db, qint64 empId, const QStringList &photoPaths) {
    if (!db.employee(empId))
        throw std::runtime_error("There is no employee with that id.");
    int stored = 0;
    for (const QString &path : photoPaths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Cannot read " + path.toStdString());
        const auto face = Recognizer::detectFace(file.readAll());
        if (!face)
            continue;
        db.addFaceSample({empId, encodingText(Recognizer::encodingOf(*face)), *face});
        ++stored;
    }
    return stored;
}

} // namespace DemoData
