/*
 * Wraps the terminal's server calls. Addresses are built from the configured API link and the
 * stored company and location ids, sent through HttpClient, and the JSON answers become records,
 * raw objects or typed results. Most readers go through answerObject, isSuccess and dataList: a
 * non-object answer throws FormatError, while a success that is not true gives an empty or null
 * result. The location directory and recognition answers are read more leniently, and large
 * face-encoding lists are decoded on a worker thread. Session state lives in PreferenceStore and
 * TokenVault, and logout clears both.
 */
#include "services/api_service.h"

#include "services/config_service.h"
#include "services/preference_store.h"
#include "services/token_vault.h"
#include "utils/constants.h"
#include "utils/errors.h"

#include <QCoro/QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

using namespace JsonForms;

namespace {

const QString kEmployees = QStringLiteral("employees");
const QString kAuth = QStringLiteral("auth");
const QString kAttendance = QStringLiteral("attendance");
const QString kRecognize = QStringLiteral("recognize");

// POST addresses carry only the endpoint name in the query; the ids travel in the body.
QString bodyAddress(const QString &endpoint) {
    return ApiService::queryAddress(ApiService::base(), endpoint, {});
}

// Every answer but the directory and recognition ones must be an object before "success" can be read.
const Json &answerObject(const HttpAnswer &answer) {
    if (answer.body.is_object())
        return answer.body;
    // An object passes; otherwise non-JSON text, an empty answer (null) and any other JSON value
    // each throw with their own message.
    if (!answer.isJson)
        throw FormatError(QStringLiteral("The server's answer is not JSON; check the API link."));
    if (answer.body.is_null())
        throw FormatError(QStringLiteral("The server sent an empty answer."));
    throw FormatError(QStringLiteral("The server's answer is not the JSON object the terminal expects."));
}

bool isSuccess(const Json &object) {
    const Json *success = member(object, "success");
    // Only a JSON boolean true counts; a string "true" or the number 1 reads as failure.
    return success != nullptr && success->is_boolean() && success->get<bool>();
}

const Json &dataList(const Json &object) {
    const Json *data = member(object, "data");
    if (data == nullptr || !data->is_array())
        throw FormatError(QStringLiteral("The server's answer does not hold the expected list."));
    return *data;
}

// One entry that is not an object throws for the whole list instead of being skipped.
template <typename Record> QList<Record> recordList(const HttpAnswer &answer) {
    const Json &object = answerObject(answer);
    if (!isSuccess(object))
        return {};
    const Json &data = dataList(object);
    QList<Record> records;
    records.reserve(qsizetype(data.size()));
    for (const Json &row : data) {
        if (!row.is_object())
            throw FormatError(QStringLiteral("The server's list holds an entry that is not a JSON object."));
        records.append(Record::fromJson(row));
    }
    return records;
}

QList<Json> objectList(const HttpAnswer &answer) {
    const Json &object = answerObject(answer);
    if (!isSuccess(object))
        return {};
    const Json &data = dataList(object);
    QList<Json> rows;
    rows.reserve(qsizetype(data.size()));
    for (const Json &row : data) {
        if (!row.is_object())
            throw FormatError(QStringLiteral("The server's list holds an entry that is not a JSON object."));
        rows.append(row);
    }
    return rows;
}

// Unlike objectList, this drops entries that are not objects without raising an error.
QList<Json> objectsOnly(const Json &array) {
    QList<Json> rows;
    for (const Json &row : array) {
        if (row.is_object())
            rows.append(row);
    }
    return rows;
}

bool allNumbers(const Json &array) {
    for (const Json &v : array) {
        if (!v.is_number())
            return false;
    }
    return true;
}

Json toRealArray(const Json &numbers) {
    Json sample = Json::array();
    sample.get_ref<Json::array_t &>().reserve(numbers.size());
    // get<double> throws on a non-number, so callers check allNumbers first; integers become
    // reals.
    for (const Json &v : numbers)
        sample.push_back(v.get<double>());
    return sample;
}

// Parameters are taken by value because the coroutine keeps running after the caller's frame is
// gone.
QCoro::Task<Json> postAttendance(QString action, QString empId, GpsPosition position) {
    const QString address = bodyAddress(kAttendance);
    const auto session = ApiService::getSession();
    const QByteArray body = ApiService::attendanceBody(action, empId, session.value(QStringLiteral("com_id")),
                                                       session.value(QStringLiteral("loc_id")), position);
    const HttpAnswer answer = co_await HttpClient::post(address, body);
    co_return answerObject(answer);
}

} // namespace

QString ApiService::base() {
    return AppConstants::composeApiUrl(ConfigService::getApiLink());
}

// Missing ids become empty strings, so queries and bodies always carry the com_id and loc_id keys.
QMap<QString, QString> ApiService::getSession() {
    QMap<QString, QString> session;
    session.insert(QStringLiteral("com_id"), ConfigService::getComId().value_or(QString()));
    session.insert(QStringLiteral("loc_id"), ConfigService::getLocId().value_or(QString()));
    return session;
}

// Percent-encodes the endpoint and every name and value; endpoint "auth" with the pair (action,
// admin_users) gives base?endpoint=auth&action=admin_users.
QString ApiService::queryAddress(const QString &scriptUrl, const QString &endpoint, const QueryPairs &pairs) {
    QString address =
        scriptUrl + QStringLiteral("?endpoint=") + QString::fromLatin1(QUrl::toPercentEncoding(endpoint));
    for (const auto &[name, value] : pairs) {
        address += QLatin1Char('&') + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                   QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return address;
}

namespace {

QString sessionQuery(const QString &endpoint, ApiService::QueryPairs before,
                     ApiService::QueryPairs after = {}) {
    const auto session = ApiService::getSession();
    // Query order is the before pairs, then com_id and loc_id, then the after pairs.
    before.append({QStringLiteral("com_id"), session.value(QStringLiteral("com_id"))});
    before.append({QStringLiteral("loc_id"), session.value(QStringLiteral("loc_id"))});
    before.append(after);
    return ApiService::queryAddress(ApiService::base(), endpoint, before);
}

} // namespace

QCoro::Task<QList<Employee>> ApiService::getEmployees() {
    const QString address =
        sessionQuery(kEmployees, {}, {{QStringLiteral("status"), QStringLiteral("active")}});
    const HttpAnswer answer = co_await HttpClient::get(address);
    co_return recordList<Employee>(answer);
}

QCoro::Task<QList<AdminUser>> ApiService::getAdminUsers() {
    const QString address = sessionQuery(kAuth, {{QStringLiteral("action"), QStringLiteral("admin_users")}});
    const HttpAnswer answer = co_await HttpClient::get(address);
    co_return recordList<AdminUser>(answer);
}

QCoro::Task<QList<Json>> ApiService::getLocations(const QString &branch) {
    const QString address =
        queryAddress(base(), QStringLiteral("locations"), {{QStringLiteral("branch"), branch}});
    const HttpAnswer answer = co_await HttpClient::get(address);
    co_return objectList(answer);
}

QCoro::Task<QList<Json>> ApiService::getBranches() {
    const HttpAnswer answer = co_await HttpClient::get(queryAddress(base(), QStringLiteral("branches"), {}));
    co_return objectList(answer);
}

QCoro::Task<QList<Json>> ApiService::getAllLocations(std::optional<QString> apiLinkOverride) {
    // With an override, the address is built from that link instead of the stored one.
    const QString script = apiLinkOverride ? AppConstants::composeApiUrl(apiLinkOverride) : base();
    const HttpAnswer answer =
        co_await HttpClient::get(queryAddress(script, QStringLiteral("getalllocations"), {}));
    // The directory is read leniently: anything readable but unexpected is simply an empty directory.
    if (!answer.isJson)
        co_return QList<Json>{};
    if (answer.body.is_array())
        co_return objectsOnly(answer.body);
    // An object counts only when success is true and data is a list; anything else ends as an
    // empty list.
    if (answer.body.is_object() && isSuccess(answer.body)) {
        const Json *data = member(answer.body, "data");
        if (data != nullptr && data->is_array())
            co_return objectsOnly(*data);
    }
    co_return QList<Json>{};
}

QCoro::Task<std::optional<DashboardStats>> ApiService::getStats() {
    const HttpAnswer answer = co_await HttpClient::get(sessionQuery(QStringLiteral("stats"), {}));
    const Json &object = answerObject(answer);
    // A false success gives nullopt, but a success whose data is not an object throws.
    if (!isSuccess(object))
        co_return std::nullopt;
    const Json *data = member(object, "data");
    if (data == nullptr || !data->is_object())
        throw FormatError(QStringLiteral("The server's statistics are not a JSON object."));
    co_return DashboardStats::fromJson(*data);
}

QCoro::Task<QList<AttendanceRecord>> ApiService::getAttendance(const QString &date) {
    const QString address = sessionQuery(kAttendance, {}, {{QStringLiteral("date"), date}});
    const HttpAnswer answer = co_await HttpClient::get(address);
    co_return recordList<AttendanceRecord>(answer);
}

namespace {

struct DecodedEncodings {
    QList<Json> rows;
    std::optional<QString> error;
};

// Runs on a worker thread: the error travels back as a value, never as an exception across threads.
DecodedEncodings decodeEncodingsOnWorker(HttpAnswer answer) {
    DecodedEncodings decoded;
    try {
        decoded.rows = ApiService::decodeFaceEncodings(std::move(answer));
    } catch (const AppError &e) {
        decoded.error = e.text();
    }
    return decoded;
}

} // namespace

QCoro::Task<QList<Json>> ApiService::getAllFaceEncodings() {
    HttpAnswer answer = co_await HttpClient::get(sessionQuery(QStringLiteral("faces"), {}));
    const Json *data = member(answer.body, "data");
    // Below 2000 entries, or when data is missing or not a list, decoding runs on this thread, and
    // decodeFaceEncodings throws or returns empty as usual.
    if (data == nullptr || !data->is_array() || data->size() < 2000)
        co_return decodeFaceEncodings(std::move(answer));
    // A large site's encodings are regrouped on a worker thread too, like their parse, so the window
    // keeps painting; the result comes back to this thread.
    DecodedEncodings decoded = co_await QtConcurrent::run(decodeEncodingsOnWorker, std::move(answer));
    // The worker's error text is thrown again here as a FormatError on the calling thread.
    if (decoded.error)
        throw FormatError(*decoded.error);
    co_return decoded.rows;
}

// Turns each employee row into one entry per encoding sample, holding emp_id, emp_printname and
// encoding. Rows that are not objects, lack a non-empty emp_id, or have no usable sample are
// skipped.
QList<Json> ApiService::decodeFaceEncodings(HttpAnswer answer) {
    // Called only for their checks: they throw on a non-object answer or a data value that is not
    // a list.
    answerObject(answer);
    if (!isSuccess(answer.body))
        return {};
    dataList(answer.body);
    // The answer is ours: samples that already hold reals only are moved into the entries, not copied.
    Json &data = answer.body["data"];
    QList<Json> entries;
    entries.reserve(qsizetype(data.size()));
    for (Json &element : data) {
        if (!element.is_object())
            continue;
        const auto empId = textForm(member(element, "emp_id"));
        if (!empId || empId->isEmpty())
            continue;
        auto it = element.find("encodings");
        // Falls back to the singular key when the plural one is absent or null.
        if (it == element.end() || it->is_null())
            it = element.find("encoding");
        QList<Json> samples;
        // Fast path: a non-empty list of floats only is one sample and is moved whole; integers,
        // nested lists and text go through parseEncodingSamples.
        if (it != element.end() && it->is_array() && !it->empty() && it->front().is_number_float() &&
            std::all_of(it->begin(), it->end(), [](const Json &v) { return v.is_number_float(); }))
            samples.append(std::move(*it));
        else
            samples = parseEncodingSamples(it == element.end() ? nullptr : &*it);
        if (samples.isEmpty())
            continue;
        const Json *name = member(element, "emp_printname");
        // A missing or null print name becomes an empty string.
        const Json printname = (name == nullptr || name->is_null()) ? Json("") : *name;
        const Json id = toStdString(*empId);
        for (Json &sample : samples) {
            Json entry = Json::object();
            entry["emp_id"] = id;
            entry["emp_printname"] = printname;
            entry["encoding"] = std::move(sample);
            entries.append(std::move(entry));
        }
    }
    return entries;
}

// Accepts a flat number list (one sample), a list of number lists (one sample each), or either of
// them as JSON text; "[[0.1,0.2],[],[0.3]]" gives two samples, and the empty inner list is
// dropped.
QList<Json> ApiService::parseEncodingSamples(const Json *value) {
    if (value == nullptr || value->is_null())
        return {};
    Json decoded;
    const Json *list = value;
    if (value->is_string()) {
        const QString text = toQString(value->get_ref<const std::string &>()).trimmed();
        if (text.isEmpty())
            return {};
        // Non-throwing parse: bad text yields a discarded value and therefore no samples.
        decoded = Json::parse(toStdString(text), nullptr, false);
        if (decoded.is_discarded())
            return {};
        list = &decoded;
    }
    if (!list->is_array() || list->empty())
        return {};
    if (list->front().is_number()) {
        // One non-number rejects a flat list whole, while a nested list loses only its bad inner
        // lists.
        if (!allNumbers(*list))
            return {};
        return {toRealArray(*list)};
    }
    QList<Json> samples;
    for (const Json &inner : *list) {
        if (inner.is_array() && !inner.empty() && allNumbers(inner))
            samples.append(toRealArray(inner));
    }
    return samples;
}

QByteArray ApiService::attendanceBody(const QString &action, const QString &empId, const QString &comId,
                                      const QString &locId, const GpsPosition &position) {
    Json body = Json::object();
    body["action"] = toStdString(action);
    body["emp_id"] = toStdString(empId);
    body["com_id"] = toStdString(comId);
    body["loc_id"] = toStdString(locId);
    // The source, method and liveness fields are fixed values sent with every check-in and
    // check-out.
    body["source"] = "face";
    body["method"] = "face_scan";
    body["liveness_pass"] = 1;
    // JSON has no NaN or infinity; a position that is not a number is left out rather than sent broken.
    const auto put = [&body](const char *name, const std::optional<double> &v) {
        if (v && std::isfinite(*v))
            body[name] = *v;
    };
    put("latitude", position.latitude);
    put("longitude", position.longitude);
    put("gps_accuracy", position.gpsAccuracy);
    const std::string text = body.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray ApiService::recognizeBody(const QByteArray &imageBytes, const QString &comId,
                                     const QString &locId) {
    // The image travels four times; encode it once and append that text, instead of letting a JSON
    // library copy and escape it four times.
    const QByteArray b64 = imageBytes.toBase64();
    // dump() quotes and escapes each id, so the result can be spliced in as a JSON string.
    const std::string com = Json(toStdString(comId)).dump();
    const std::string loc = Json(toStdString(locId)).dump();
    const QByteArray comJson(com.data(), qsizetype(com.size()));
    const QByteArray locJson(loc.data(), qsizetype(loc.size()));

    QByteArray body;
    // Reserves space for four copies of the image, two of each id, and 320 bytes of fixed text.
    body.reserve(4 * b64.size() + 2 * (comJson.size() + locJson.size()) + 320);
    const auto images = [&] {
        body += "\"image_base64\":\"";
        body += b64;
        body += "\",\"image\":\"";
        body += b64;
        body += "\",\"threshold\":0.7,\"top_k\":3,\"com_id\":";
        body += comJson;
        body += ",\"loc_id\":";
        body += locJson;
    };
    // The same fields appear at the top level and again inside payload, and image_base64 and image
    // both carry the same text.
    body += "{\"service\":\"python_fastapi\",\"operation\":\"recognize\",";
    images();
    body += ",\"payload\":{";
    images();
    body += "}}";
    return body;
}

QCoro::Task<Json> ApiService::checkIn(const QString &empId, const GpsPosition &position) {
    return postAttendance(QStringLiteral("checkin"), empId, position);
}

QCoro::Task<Json> ApiService::checkOut(const QString &empId, const GpsPosition &position) {
    return postAttendance(QStringLiteral("checkout"), empId, position);
}

QCoro::Task<Json> ApiService::recognizeFaceImage(const QByteArray &imageBytes) {
    const QString address = bodyAddress(kRecognize);
    const auto session = getSession();
    const QByteArray body = recognizeBody(imageBytes, session.value(QStringLiteral("com_id")),
                                          session.value(QStringLiteral("loc_id")));
    const HttpAnswer answer = co_await HttpClient::post(address, body);
    // An object answer is returned as it is, even when it reports failure.
    if (answer.body.is_object())
        co_return answer.body;
    Json substitute = Json::object();
    substitute["success"] = false;
    substitute["matched"] = false;
    substitute["message"] = "Invalid recognize response";
    substitute["raw"] = answer.body; // the text, the list, or null for an empty answer
    co_return substitute;
}

// Returns nullopt when the server reports failure. On success the token is stored in TokenVault
// before the data object is returned. Success without data or without a string token throws.
QCoro::Task<std::optional<Json>> ApiService::adminLogin(const QString &username, const QString &password) {
    const QString address = bodyAddress(kAuth);
    Json body = Json::object();
    body["action"] = "admin_login";
    body["username"] = toStdString(username);
    body["password"] = toStdString(password);
    const std::string text = body.dump();
    const HttpAnswer answer =
        co_await HttpClient::post(address, QByteArray(text.data(), qsizetype(text.size())));
    const Json &object = answerObject(answer);
    if (!isSuccess(object))
        co_return std::nullopt;
    const Json *data = member(object, "data");
    if (data == nullptr || !data->is_object())
        throw FormatError(QStringLiteral("The server accepted the sign-in but sent no session data."));
    const Json *token = member(*data, "token");
    if (token == nullptr || !token->is_string())
        throw FormatError(QStringLiteral("The server accepted the sign-in but sent no valid session token."));
    co_await TokenVault::store(toQString(token->get<std::string>()));
    co_return *data;
}

void ApiService::saveLoggedInAdmin(const QString &comId, const QString &groupId, const QString &locId,
                                   const QString &userId, const QString &username) {
    using Key = PreferenceStore::Key;
    // Writes all five session keys in one call; the argument order differs from the key order.
    PreferenceStore::write({{Key::SessionUserId, userId},
                            {Key::SessionUsername, username},
                            {Key::SessionComId, comId},
                            {Key::SessionLocId, locId},
                            {Key::SessionGroupId, groupId}});
}

std::optional<AdminUser> ApiService::getLoggedInAdmin() {
    using Key = PreferenceStore::Key;
    const auto username = PreferenceStore::text(Key::SessionUsername);
    // An absent or empty username means no one is signed in, and the other fields default to empty
    // strings.
    if (!username || username->isEmpty())
        return std::nullopt;
    AdminUser admin;
    admin.id = PreferenceStore::text(Key::SessionUserId).value_or(QString());
    admin.username = *username;
    admin.comId = PreferenceStore::text(Key::SessionComId).value_or(QString());
    admin.locId = PreferenceStore::text(Key::SessionLocId).value_or(QString());
    admin.groupId = PreferenceStore::text(Key::SessionGroupId).value_or(QString());
    return admin;
}

void ApiService::logout() {
    // Clears the preference store and then forgets the stored token.
    PreferenceStore::clear();
    TokenVault::forget();
}

void ApiService::setTimeoutsForTesting(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    HttpClient::setTimeouts(connect, receive);
}
