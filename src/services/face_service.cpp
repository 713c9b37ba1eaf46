/*
 * Turns rows of employee id and encoding into a FaceEncodingIndex. buildEncodingIndex checks each
 * row, groups its vectors by id in first-seen order and scales each with normalizeVector.
 * encodingsOf then finds one employee's vectors by scanning the list.
 */
#include "services/face_service.h"

#include <QHash>

#include <cmath>

using namespace JsonForms;

// Linear scan that returns nullptr when the id has no vectors. The pointer stays valid only while
// the index is unchanged.
const QList<QList<double>> *FaceEncodingIndex::encodingsOf(const QString &empId) const {
    for (const auto &[id, vectors] : encodingsByEmployee) {
        if (id == empId)
            return &vectors;
    }
    return nullptr;
}

FaceEncodingIndex FaceService::buildEncodingIndex(const QList<Json> &rows) {
    FaceEncodingIndex index;
    QHash<QString, qsizetype> position; // id → slot in encodingsByEmployee
    for (const Json &row : rows) {
        const QString id = textForm(member(row, "emp_id")).value_or(QString());
        if (id.isEmpty())
            continue;
        const Json *encoding = member(row, "encoding");
        if (encoding == nullptr || !encoding->is_array() || encoding->empty())
            continue;
        QList<double> vector;
        vector.reserve(qsizetype(encoding->size()));
        // One non-number entry drops the whole row, not just that entry.
        bool numbersOnly = true;
        for (const Json &v : *encoding) {
            if (!v.is_number()) {
                numbersOnly = false;
                break;
            }
            vector.append(v.get<double>());
        }
        if (!numbersOnly || vector.isEmpty())
            continue;
        // Rows for the ids "7", "9", "7" give two entries, with "7" holding two vectors.
        auto slot = position.constFind(id);
        if (slot == position.constEnd()) {
            slot = position.insert(id, index.encodingsByEmployee.size());
            index.encodingsByEmployee.append({id, {}});
        }
        index.encodingsByEmployee[*slot].second.append(normalizeVector(std::move(vector)));
    }
    return index;
}

QList<double> FaceService::normalizeVector(const QList<double> &vector) {
    return normalizeVector(QList<double>(vector));
}

QList<double> FaceService::normalizeVector(QList<double> &&vector) {
    double sumOfSquares = 0;
    for (double v : std::as_const(vector))
        sumOfSquares += v * v;
    // For [3, 4] the length is 5, giving [0.6, 0.8].
    const double length = std::sqrt(sumOfSquares);
    // Dividing by zero would fill the vector with NaN.
    if (length == 0)
        return std::move(vector);
    for (double &v : vector)
        v /= length;
    return std::move(vector);
}
