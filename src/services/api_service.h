#pragma once

#include "models/admin_user.h"
#include "models/attendance.h"
#include "models/employee.h"
#include "services/http_client.h"
#include "utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

struct GpsPosition {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> gpsAccuracy;
};

// Every operation of the attendance server. Each reads the API link and the site identifiers from the
// store when it starts. Transport failures, timeouts and statuses outside 200 to 299 throw HttpError;
// answers that cannot be read as the operation needs throw FormatError; an unsuccessful answer is
// never an error.
class ApiService {
public:
    static QString base();
    // "com_id" and "loc_id" of the stored site, "" when not stored.
    static QMap<QString, QString> getSession();

    static QCoro::Task<QList<Employee>> getEmployees();
    static QCoro::Task<QList<AdminUser>> getAdminUsers();
    static QCoro::Task<QList<Json>> getLocations(const QString &branch);
    static QCoro::Task<QList<Json>> getBranches();
    static QCoro::Task<QList<Json>> getAllLocations(std::optional<QString> apiLinkOverride = std::nullopt);
    static QCoro::Task<std::optional<DashboardStats>> getStats();
    static QCoro::Task<QList<AttendanceRecord>> getAttendance(const QString &date);
    static QCoro::Task<QList<Json>> getAllFaceEncodings();

    static QCoro::Task<Json> checkIn(const QString &empId, const GpsPosition &position = {});
    static QCoro::Task<Json> checkOut(const QString &empId, const GpsPosition &position = {});
    static QCoro::Task<Json> recognizeFaceImage(const QByteArray &imageBytes);

    static QCoro::Task<std::optional<Json>> adminLogin(const QString &username, const QString &password);
    static void saveLoggedInAdmin(const QString &comId, const QString &groupId, const QString &locId,
                                  const QString &userId, const QString &username);
    static std::optional<AdminUser> getLoggedInAdmin();
    // Returns the installation to a fresh state: the whole store is emptied, the token forgotten.
    static void logout();

    static void setTimeoutsForTesting(std::chrono::milliseconds connect, std::chrono::milliseconds receive);

    // The pure steps, exposed for the tools and benchmarks that measure them.
    using QueryPairs = QList<std::pair<QString, QString>>;
    static QString queryAddress(const QString &scriptUrl, const QString &endpoint, const QueryPairs &pairs);
    static QByteArray attendanceBody(const QString &action, const QString &empId, const QString &comId,
                                     const QString &locId, const GpsPosition &position);
    static QByteArray recognizeBody(const QByteArray &imageBytes, const QString &comId, const QString &locId);
    // The decoding of the "faces" answer, kept in one place: the flat list of one entry per sample.
    static QList<Json> decodeFaceEncodings(HttpAnswer answer);
    // Samples of one employee: each a non-empty JSON array of reals. Never fails.
    static QList<Json> parseEncodingSamples(const Json *value);
};
