/*
 * Serves the attendance API over HTTP. handleRequest passes each request to dispatch, turns a
 * BadRequest thrown by the parameter helpers into a 400 and any other exception into a 500, then
 * writes the Reply as JSON and logs one line. dispatch requires the exact script path and the API
 * key, caps the body size and parses POST bodies as a JSON object. It then routes on the endpoint
 * query parameter to one handler per endpoint and method. Handlers read and write through the
 * shared Database, take the current time from clock() and follow ServerOptions for the key, the
 * check-out guard and whether recognition runs.
 */
#include "server_app.h"

#include "passwords.h"
#include "recognizer.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <cmath>
#include <stdexcept>

namespace {

using Reply = AttendanceServer::Reply;

// Every error answer has this shape, success false plus a message, and carries the HTTP status
// given.
Reply fail(int status, const std::string &message) {
    return {status, Json{{"success", false}, {"message", message}}};
}

// A request member that is missing or of the wrong kind.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string s(const QString &text) {
    return text.toStdString();
}

// Surrounding spaces are allowed, so " 42 " gives 42, while "0", "-3" and "4x" are refused with a
// message naming the parameter.
qint64 parseId(const QString &text, const char *name) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        throw BadRequest(std::string("\"") + name + "\" must be a positive whole number.");
    return id;
}

// A parameter that is present but empty reaches parseId and fails there as not a positive number.
qint64 queryId(const QUrlQuery &query, const char *name) {
    const QString key = QString::fromLatin1(name);
    if (!query.hasQueryItem(key))
        throw BadRequest(std::string("\"") + name + "\" is required.");
    return parseId(query.queryItemValue(key, QUrl::FullyDecoded), name);
}

// Accepts a positive JSON integer or text holding one; zero, negatives, fractional numbers,
// booleans, arrays and objects are refused with a 400.
qint64 bodyId(const Json &body, const char *name) {
    const auto it = body.find(name);
    if (it == body.end() || it->is_null())
        throw BadRequest(std::string("\"") + name + "\" is required.");
    if (it->is_number_integer() && it->get<qint64>() > 0)
        return it->get<qint64>();
    if (it->is_string())
        return parseId(QString::fromStdString(it->get<std::string>()), name);
    throw BadRequest(std::string("\"") + name + "\" must be a positive whole number.");
}

std::string bodyText(const Json &body, const char *name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string())
        throw BadRequest(std::string("\"") + name + "\" must be a text.");
    return it->get<std::string>();
}

// Missing and null both mean absent, which makes these values optional for callers; anything
// present must be a finite number.
std::optional<double> bodyNumber(const Json &body, const char *name) {
    const auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw BadRequest(std::string("\"") + name + "\" must be a number.");
    const double v = it->get<double>();
    if (!std::isfinite(v))
        throw BadRequest(std::string("\"") + name + "\" must be a finite number.");
    return v;
}

QString timeText(const QDateTime &t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Text in any other layout gives an invalid QDateTime, which callers test with isValid.
QDateTime parseTime(const QString &text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Keeps the log entry to one short token of at most 32 characters. Anything outside letters,
// digits, underscore and hyphen becomes '?', so "stats\n" is logged as "stats?", and an empty
// endpoint is logged as "-".
QString safeEndpointForLog(const QString &endpoint) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString e = endpoint.left(32);
    e.replace(unsafe, QStringLiteral("?"));
    return e.isEmpty() ? QStringLiteral("-") : e;
}

} // namespace

AttendanceServer::AttendanceServer(Database &db, ServerOptions options, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_db(db)
    , m_options(std::move(options)) {
}

bool AttendanceServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    QElapsedTimer timer;
    timer.start();
    QString endpoint;
    Reply reply;
    // Catch order matters: BadRequest derives from std::runtime_error, so it must be caught before
    // std::exception to keep its own message and the 400 status.
    try {
        reply = dispatch(request, &endpoint);
    } catch (const BadRequest &e) {
        reply = fail(400, e.what());
    } catch (const std::exception &e) {
        // Only the exception text goes to the log; the client gets a fixed message.
        qWarning("request failed: %s", e.what());
        reply = fail(500, "The server could not complete the request.");
    }
    const std::string text = reply.body.dump();
    auto responder = makeResponder(request, socket);
    responder.write(QByteArray(text.data(), qsizetype(text.size())), {{"Content-Type", "application/json"}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
    // One line per request; never a key, token, password or image bytes.
    const char *method = request.method() == QHttpServerRequest::Method::Get    ? "GET"
                         : request.method() == QHttpServerRequest::Method::Post ? "POST"
                                                                                : "OTHER";
    // The endpoint stays empty when dispatch returned before reading it, as on a wrong path, and
    // is then logged as "-".
    qInfo("%s %s %d %lldms", method, qPrintable(safeEndpointForLog(endpoint)), reply.status,
          static_cast<long long>(timer.elapsed()));
    // Returning true tells the HTTP server the request is answered, so missingHandler is not
    // called for it.
    return true;
}

// Answers with the same JSON error body that dispatch uses for its own 404s.
void AttendanceServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    const std::string text = fail(404, "Not found.").body.dump();
    makeResponder(request, socket)
        .write(QByteArray(text.data(), qsizetype(text.size())), {{"Content-Type", "application/json"}},
               QHttpServerResponder::StatusCode::NotFound);
}

Reply AttendanceServer::dispatch(const QHttpServerRequest &request, QString *endpointOut) {
    // Only the one configured script path is served; any other path gets 404 before the key is
    // even checked.
    if (request.url().path() != scriptPath())
        return fail(404, "Not found.");
    const QUrlQuery query(request.url());
    // Recorded for the log before authentication, so refused requests are logged with their
    // endpoint too.
    const QString endpoint = query.queryItemValue(QStringLiteral("endpoint"), QUrl::FullyDecoded);
    *endpointOut = endpoint;
    // The configured key must also be non-empty, since constantTimeEquals would otherwise match an
    // empty or absent header against an empty key.
    if (!Passwords::constantTimeEquals(request.value("X-Api-Key"), m_options.apiKey) ||
        m_options.apiKey.isEmpty())
        return fail(401, "Invalid API key.");
    // The size limit is tested only after the key, so an unauthenticated request gets 401 whatever
    // its size.
    if (request.body().size() > m_options.maxBodyBytes)
        return fail(413, "The request body is too large.");

    // A method other than GET or POST sets neither flag, and each known endpoint answers it with
    // 405.
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    Json body;
    if (post) {
        // Parsing without exceptions yields a discarded value on malformed input, which is
        // answered here as a 400 rather than reaching the 500 path.
        body = Json::parse(request.body().constData(), request.body().constData() + request.body().size(),
                           nullptr, false);
        if (body.is_discarded())
            return fail(400, "The request body is not valid JSON.");
        if (!body.is_object())
            return fail(400, "The request body must be a JSON object.");
    }
    const auto wrongMethod = [] {
        return fail(405, "This endpoint does not take that method.");
    };

    if (endpoint == QLatin1String("employees"))
        return get ? employees(request) : wrongMethod();
    // The auth endpoint holds two operations: GET lists administrators, POST signs one in.
    if (endpoint == QLatin1String("auth")) {
        if (get)
            return adminUsers(request);
        return post ? adminLogin(body) : wrongMethod();
    }
    if (endpoint == QLatin1String("locations"))
        return get ? locations(request) : wrongMethod();
    if (endpoint == QLatin1String("branches"))
        return get ? branches() : wrongMethod();
    if (endpoint == QLatin1String("getalllocations"))
        return get ? directory() : wrongMethod();
    if (endpoint == QLatin1String("stats"))
        return get ? stats(request) : wrongMethod();
    if (endpoint == QLatin1String("attendance")) {
        if (get)
            return attendanceList(request);
        return post ? markAttendance(body) : wrongMethod();
    }
    if (endpoint == QLatin1String("faces"))
        return get ? faces(request) : wrongMethod();
    if (endpoint == QLatin1String("recognize"))
        return post ? recognize(body) : wrongMethod();
    // Unknown endpoints get 404, including requests without an endpoint parameter, but only after
    // authentication.
    return fail(404, "Unknown endpoint.");
}

Reply AttendanceServer::employees(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    const qint64 comId = queryId(query, "com_id");
    const qint64 locId = queryId(query, "loc_id");
    // Only "active" and "inactive" filter the list; any other status, or none, lists both.
    const QString status = query.queryItemValue(QStringLiteral("status"));
    std::optional<bool> active;
    if (status == QLatin1String("active"))
        active = true;
    else if (status == QLatin1String("inactive"))
        active = false;
    // Each employee is sent with its ids as strings and emp_active as 1 or 0.
    Json data = Json::array();
    for (const auto &e : m_db.employees(comId, locId, active)) {
        data.push_back({{"emp_id", std::to_string(e.id)},
                        {"emp_printname", s(e.printname)},
                        {"emp_designation", s(e.designation)},
                        {"emp_active", e.active ? 1 : 0},
                        {"com_id", std::to_string(e.comId)},
                        {"loc_id", std::to_string(e.locId)}});
    }
    return {200, Json{{"success", true}, {"data", data}}};
}

Reply AttendanceServer::adminUsers(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    // The action parameter must name this query explicitly even though GET on auth has no other
    // use.
    if (query.queryItemValue(QStringLiteral("action")) != QLatin1String("admin_users"))
        throw BadRequest("\"action\" must be \"admin_users\".");
    const qint64 comId = queryId(query, "com_id");
    const qint64 locId = queryId(query, "loc_id");
    Json data = Json::array();
    for (const auto &a : m_db.admins(comId, locId)) {
        data.push_back({{"id", std::to_string(a.id)},
                        {"username", s(a.username)},
                        {"com_id", std::to_string(a.comId)},
                        {"loc_id", std::to_string(a.locId)},
                        {"group_id", s(a.groupId)}});
    }
    return {200, Json{{"success", true}, {"data", data}}};
}

Reply AttendanceServer::adminLogin(const Json &body) {
    if (bodyText(body, "action") != "admin_login")
        throw BadRequest("\"action\" must be \"admin_login\".");
    const QString username = QString::fromStdString(bodyText(body, "username"));
    const QString password = QString::fromStdString(bodyText(body, "password"));
    const auto admin = m_db.adminByName(username);
    // The same work and the same answer whether the name or the password was wrong.
    const Passwords::Hashed stored =
        admin ? Passwords::Hashed{admin->salt, admin->hash, admin->iterations}
              : Passwords::Hashed{QByteArray(16, '\0'), QByteArray(32, '\0'), 120000};
    // verify runs before the admin test, so an unknown name still pays the full PBKDF2 cost over a
    // zero salt and hash at 120000 iterations, the count Passwords::hash uses. A wrong name and a
    // wrong password give the same 200 with success false.
    const bool valid = Passwords::verify(password, stored) && admin.has_value();
    if (!valid)
        return {200, Json{{"success", false}, {"message", "Invalid username or password."}}};
    // The raw token goes to the client only in this answer, and storeToken receives only its
    // digest, so the database holds no usable token.
    const QByteArray token = Passwords::randomToken();
    m_db.storeToken(admin->id, Passwords::tokenDigest(token));
    Json data = {{"token", token.toStdString()},           {"user_id", std::to_string(admin->id)},
                 {"username", s(admin->username)},         {"com_id", std::to_string(admin->comId)},
                 {"loc_id", std::to_string(admin->locId)}, {"group_id", s(admin->groupId)}};
    return {200, Json{{"success", true}, {"message", "Signed in."}, {"data", data}}};
}

Reply AttendanceServer::locations(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    // This endpoint names the company "branch" in its query.
    const qint64 comId = queryId(query, "branch");
    return {200, Json{{"success", true}, {"data", m_db.locationsOf(comId)}}};
}

Reply AttendanceServer::branches() {
    return {200, Json{{"success", true}, {"data", m_db.companies()}}};
}

Reply AttendanceServer::directory() {
    // The directory is the one answer that comes as a bare list.
    return {200, m_db.directory()};
}

Reply AttendanceServer::stats(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    const qint64 comId = queryId(query, "com_id");
    const qint64 locId = queryId(query, "loc_id");
    // Counts cover only the server's current day, and a row with an empty morning_in counts as
    // absent.
    const QDateTime now = clock();
    const QString date = now.date().toString(Qt::ISODate);
    const Json rows = m_db.attendanceRows(comId, locId, date);
    qint64 present = 0;
    qint64 late = 0;
    for (const Json &row : rows) {
        const std::string in = row["morning_in"].get<std::string>();
        if (in.empty())
            continue;
        ++present;
        const QDateTime t = parseTime(QString::fromStdString(in));
        // Late means a check-in after 09:00:00: 09:00:00 is on time and 09:00:01 is late; an
        // unparsable time counts as present but not late.
        if (t.isValid() && t.time() > QTime(9, 0))
            ++late;
    }
    // total is the number of rows attendanceRows gives for the day, so absent is those rows minus
    // the present ones.
    const qint64 total = qint64(rows.size());
    Json data = {{"present", present},
                 {"absent", total - present},
                 {"late", late},
                 {"total", total},
                 {"date", s(date)}};
    return {200, Json{{"success", true}, {"data", data}}};
}

Reply AttendanceServer::attendanceList(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    const qint64 comId = queryId(query, "com_id");
    const qint64 locId = queryId(query, "loc_id");
    const QString dateText = query.queryItemValue(QStringLiteral("date"), QUrl::FullyDecoded);
    // The date must match yyyy-MM-dd exactly, and it is rewritten in ISO form before the query.
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw BadRequest("\"date\" must be a date written as yyyy-mm-dd.");
    return {200,
            Json{{"success", true}, {"data", m_db.attendanceRows(comId, locId, date.toString(Qt::ISODate))}}};
}

Reply AttendanceServer::markAttendance(const Json &body) {
    const std::string action = bodyText(body, "action");
    if (action != "checkin" && action != "checkout")
        throw BadRequest("\"action\" must be \"checkin\" or \"checkout\".");
    const qint64 empId = bodyId(body, "emp_id");
    const qint64 comId = bodyId(body, "com_id");
    const qint64 locId = bodyId(body, "loc_id");
    const std::optional<double> lat = bodyNumber(body, "latitude");
    const std::optional<double> lon = bodyNumber(body, "longitude");
    const std::optional<double> acc = bodyNumber(body, "gps_accuracy");
    // A missing source or method defaults to face and face_scan; when present, each must be text.
    const std::string source = body.contains("source") ? bodyText(body, "source") : std::string("face");
    const std::string method = body.contains("method") ? bodyText(body, "method") : std::string("face_scan");

    const auto employee = m_db.employee(empId);
    // The employee must exist and belong to the given company and location, so attendance is
    // recorded only against the site's own staff.
    if (!employee || employee->comId != comId || employee->locId != locId)
        return fail(404, "Unknown employee for this site.");
    // Inactive employees are refused with 403, but only after the site check.
    if (!employee->active)
        return fail(403, "This employee is not active.");

    const QDateTime now = clock();
    const QString date = now.date().toString(Qt::ISODate);
    // One attendance row per employee and day decides both cases: whether a check-in is a
    // duplicate and whether a check-out has a row to close.
    const auto existing = m_db.attendanceOf(empId, date);
    const Json who = {{"emp_id", std::to_string(empId)}, {"emp_printname", s(employee->printname)}};

    if (action == "checkin") {
        // A second check-in on the same day changes nothing; it reports the first check-in time
        // with already_in set.
        if (existing) {
            Json answer = {{"success", false},
                           {"already_in", true},
                           {"message", "Already checked in today."},
                           {"morning_in", s(existing->morningIn)}};
            // update merges emp_id and emp_printname into the answer.
            answer.update(who);
            return {200, answer};
        }
        const QString time = timeText(now);
        if (!m_db.insertCheckIn(empId, comId, locId, date, time, QString::fromStdString(source),
                                QString::fromStdString(method), lat, lon, acc))
            return fail(500, "The check-in could not be recorded.");
        Json answer = {{"success", true}, {"message", "Checked in."}, {"morning_in", s(time)}};
        answer.update(who);
        return {200, answer};
    }

    // Without a check-in today there is nothing to close; the refusal is a 200 with success false,
    // like the other business refusals here.
    if (!existing)
        return {200, Json{{"success", false}, {"message", "Not checked in today; check in first."}}};
    const QDateTime in = parseTime(existing->morningIn);
    // An unparsable stored check-in time gives 0 seconds, so with a positive guard the check-out
    // is refused.
    const qint64 sinceIn = in.isValid() ? in.secsTo(now) : 0;
    if (sinceIn < m_options.checkoutGuardSeconds) {
        // Rounds the guard up to whole minutes for the message: 120 s gives 2, 61 s gives 2, and
        // anything up to 60 gives 1.
        const int minutes = std::max(1, (m_options.checkoutGuardSeconds + 59) / 60);
        return {200, Json{{"success", false},
                          {"message", "Checked in less than " + std::to_string(minutes) +
                                          " minute(s) ago; check-out not recorded."},
                          {"morning_in", s(existing->morningIn)}}};
    }
    const QString time = timeText(now);
    // Hours to two decimals: 5400 s gives 5400/36 = 150, so 1.5; 3725 s gives 103.47, rounded to
    // 103, so 1.03.
    const double hours = std::round(double(sinceIn) / 36.0) / 100.0;
    if (!m_db.updateCheckOut(existing->id, time, hours))
        return fail(500, "The check-out could not be recorded.");
    Json answer = {{"success", true},
                   {"message", "Checked out."},
                   {"morning_in", s(existing->morningIn)},
                   {"evening_out", s(time)},
                   {"total_work_hours", hours}};
    answer.update(who);
    return {200, answer};
}

Reply AttendanceServer::faces(const QHttpServerRequest &request) {
    const QUrlQuery query(request.url());
    const qint64 comId = queryId(query, "com_id");
    const qint64 locId = queryId(query, "loc_id");
    Json data = Json::array();
    // Samples are grouped into one entry per run of equal empId, so each employee gets a single
    // entry as long as faceSamples lists each employee's samples together.
    qint64 current = -1;
    for (const auto &sample : m_db.faceSamples(comId, locId)) {
        Json encoding = Json::parse(sample.encoding.toStdString(), nullptr, false);
        // A sample whose stored encoding is not a JSON array is skipped, and an employee with only
        // such samples gets no entry.
        if (!encoding.is_array())
            continue;
        if (sample.empId != current) {
            // An employee that can no longer be found still gets an entry, with an empty name.
            const auto employee = m_db.employee(sample.empId);
            data.push_back({{"emp_id", std::to_string(sample.empId)},
                            {"emp_printname", employee ? s(employee->printname) : std::string()},
                            {"encodings", Json::array()}});
            current = sample.empId;
        }
        data.back()["encodings"].push_back(std::move(encoding));
    }
    return {200, Json{{"success", true}, {"data", data}}};
}

Reply AttendanceServer::recognize(const Json &body) {
    if (!m_options.recognizerAvailable) {
        // Worded so a terminal knows the component is missing and falls back to its local index.
        return {200, Json{{"success", false},
                          {"matched", false},
                          {"error", "RecognitionUnavailable"},
                          {"message", "Face recognition is unavailable: the face_recognition package is not "
                                      "installed on this server."}}};
    }
    const std::string b64 = bodyText(body, "image_base64");
    const qint64 comId = bodyId(body, "com_id");
    const qint64 locId = bodyId(body, "loc_id");
    // The threshold defaults to 0.7, and any value given is clamped into 0..1.
    double threshold = 0.7;
    if (const auto t = bodyNumber(body, "threshold"))
        threshold = std::clamp(*t, 0.0, 1.0);
    // Decoding aborts on any non-Base64 character instead of skipping it; an empty result is
    // refused as well.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(b64),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return fail(400, "\"image_base64\" is not valid Base64.");
    std::optional<QByteArray> face;
    try {
        face = Recognizer::detectFace(decoded.decoded);
    } catch (const std::runtime_error &e) {
        return fail(400, e.what());
    }
    // Finding no face is not an error: the answer has success true with matched false.
    if (!face)
        return {200, Json{{"success", true}, {"matched", false}, {"message", "No face found in the image."}}};

    QList<Recognizer::Sample> samples;
    for (const auto &s : m_db.faceSamples(comId, locId))
        samples.append({s.empId, s.face});
    const Recognizer::Match match = Recognizer::match(*face, samples);
    // match finds nothing when no usable sample exists or the model names no one; both are
    // reported as no enrolled faces.
    if (!match.found)
        return {200,
                Json{{"success", true}, {"matched", false}, {"message", "No enrolled faces for this site."}}};
    // Confidence is rounded to three places before the comparison, so 0.6996 becomes 0.7 and
    // passes the default threshold.
    const double confidence = std::round(match.confidence * 1000.0) / 1000.0;
    // Below the threshold the rounded confidence is still returned, but no employee.
    if (confidence < threshold)
        return {200, Json{{"success", true},
                          {"matched", false},
                          {"confidence", confidence},
                          {"message", "Face not recognised."}}};
    const auto employee = m_db.employee(match.empId);
    return {200, Json{{"success", true},
                      {"matched", true},
                      {"emp_id", std::to_string(match.empId)},
                      {"emp_printname", employee ? s(employee->printname) : std::string()},
                      {"confidence", confidence}}};
}
