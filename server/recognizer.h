#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Face detection and matching for the reference server: the largest face found by a Haar cascade,
// matched with an LBPH model trained on the enrolled faces of the site.
class Recognizer {
public:
    // A normalised face: the largest face of an encoded picture as a 100×100 grey PNG, or none when
    // no face was found. Throws std::runtime_error when the picture cannot be decoded.
    static std::optional<QByteArray> detectFace(const QByteArray &encodedImage);

    // A 128-value unit-length vector of a normalised face (its 16×8 thumbnail), the encoding the
    // server hands out for the terminal's local fallback.
    static QList<double> encodingOf(const QByteArray &facePng);

    struct Sample {
        qint64 empId = 0;
        QByteArray facePng;
    };
    struct Match {
        bool found = false; // the model named somebody at all
        qint64 empId = 0;
        double confidence = 0; // 0 to 1
    };
    // The closest enrolled employee and how sure the model is.
    static Match match(const QByteArray &facePng, const QList<Sample> &samples);

    static bool cascadeAvailable();
};
