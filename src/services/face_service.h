#pragma once

#include "utils/json.h"

#include <QList>
#include <QString>

#include <utility>

// The site's face encodings grouped per employee, each scaled to unit length.
struct FaceEncodingIndex {
    // Employees in the order first met, each with its vectors in row order. A list of pairs rather than
    // a map, because that order is part of the index.
    QList<std::pair<QString, QList<QList<double>>>> encodingsByEmployee;

    const QList<QList<double>> *encodingsOf(const QString &empId) const;
};

class FaceService {
public:
    // Never fails: rows without an id or without a non-empty list of numbers are skipped.
    static FaceEncodingIndex buildEncodingIndex(const QList<Json> &rows);
    // A new vector of unit length; an all-zero vector comes back unchanged.
    static QList<double> normalizeVector(const QList<double> &vector);
    // The same, scaling a vector the caller gives away in place.
    static QList<double> normalizeVector(QList<double> &&vector);
};
