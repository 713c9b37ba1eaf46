/*
 * Turns an encoded picture into a normalised 100×100 grey face. The picture is decoded to grey,
 * equalised and searched with a Haar cascade loaded once; the largest hit is cropped, resized,
 * re-equalised and returned as PNG. match decodes the enrolled PNGs, trains a fresh LBPH model on
 * them on every call and maps the predicted distance to a 0–1 confidence. encodingOf derives a
 * 128-value vector from the same normalised face. Faces pass between these calls as PNG bytes.
 */
#include "recognizer.h"

#include <opencv2/face.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace {

constexpr int kFaceSize = 100;
// The LBPH distance maps linearly onto a confidence that reaches 0 here. With this scale a terminal's
// default threshold of 0.7 accepts distances up to about 78: the same person photographed again
// scores about 0.8, a stranger about 0.55.
constexpr double kDistanceAtZero = 260.0;

// call_once loads the cascade a single time even when first calls race; if loading fails, the
// classifier stays empty and every later call returns nullptr without retrying.
cv::CascadeClassifier *cascade() {
    static std::once_flag once;
    static cv::CascadeClassifier classifier;
    std::call_once(once, [] {
        const std::string path = std::string(OLVENA_HAAR_DIR) + "/haarcascade_frontalface_default.xml";
        classifier.load(path);
    });
    return classifier.empty() ? nullptr : &classifier;
}

cv::Mat decodeGrey(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return {};
    // The Mat only wraps the bytes without copying; imdecode reads them and returns a new image,
    // so the wrapper never outlives bytes. The const_cast only satisfies the Mat constructor's
    // signature.
    const cv::Mat raw(1, int(bytes.size()), CV_8UC1, const_cast<char *>(bytes.constData()));
    return cv::imdecode(raw, cv::IMREAD_GRAYSCALE);
}

QByteArray encodePng(const cv::Mat &image) {
    std::vector<uchar> out;
    cv::imencode(".png", image, out);
    return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
}

} // namespace

bool Recognizer::cascadeAvailable() {
    return cascade() != nullptr;
}

std::optional<QByteArray> Recognizer::detectFace(const QByteArray &encodedImage) {
    const cv::Mat grey = decodeGrey(encodedImage);
    if (grey.empty())
        throw std::runtime_error("The image could not be decoded.");
    cv::CascadeClassifier *detector = cascade();
    if (detector == nullptr)
        throw std::runtime_error("The face detector is not installed on this server.");
    cv::Mat equalised;
    cv::equalizeHist(grey, equalised);
    std::vector<cv::Rect> faces;
    // The smallest face searched scales with the picture: a 640×480 image gives max(24, 480/12) =
    // 40 pixels, and a 200×200 image gives 24.
    const int minSide = std::max(24, std::min(grey.cols, grey.rows) / 12);
    detector->detectMultiScale(equalised, faces, 1.1, 4, 0, cv::Size(minSide, minSide));
    if (faces.empty())
        return std::nullopt;
    const cv::Rect largest = *std::max_element(
        faces.begin(), faces.end(), [](const cv::Rect &a, const cv::Rect &b) { return a.area() < b.area(); });
    cv::Mat face;
    // The crop comes from the unequalised grey image and is equalised after resizing, so its
    // contrast depends on the face alone rather than the whole picture.
    cv::resize(grey(largest), face, cv::Size(kFaceSize, kFaceSize), 0, 0, cv::INTER_AREA);
    cv::equalizeHist(face, face);
    return encodePng(face);
}

QList<double> Recognizer::encodingOf(const QByteArray &facePng) {
    const cv::Mat face = decodeGrey(facePng);
    QList<double> vector;
    if (face.empty())
        return vector;
    cv::Mat thumb;
    // cv::Size takes width first, so the thumbnail is 8 wide and 16 high, giving 128 values in row
    // order.
    cv::resize(face, thumb, cv::Size(8, 16), 0, 0, cv::INTER_AREA);
    double sum = 0;
    for (int y = 0; y < thumb.rows; ++y)
        for (int x = 0; x < thumb.cols; ++x)
            sum += thumb.at<uchar>(y, x);
    const double mean = sum / (thumb.rows * thumb.cols);
    double length = 0;
    for (int y = 0; y < thumb.rows; ++y) {
        for (int x = 0; x < thumb.cols; ++x) {
            const double v = (thumb.at<uchar>(y, x) - mean) / 255.0;
            vector.append(v);
            length += v * v;
        }
    }
    length = std::sqrt(length);
    // A uniform thumbnail gives a zero vector, which is left unscaled rather than divided by zero.
    if (length > 0)
        for (double &v : vector)
            v /= length;
    return vector;
}

Recognizer::Match Recognizer::match(const QByteArray &facePng, const QList<Sample> &samples) {
    std::vector<cv::Mat> images;
    std::vector<int> labels;
    for (const Sample &s : samples) {
        cv::Mat face = decodeGrey(s.facePng);
        // LBPH labels are int, so employee ids that are not positive or do not fit an int are
        // skipped, along with undecodable samples.
        if (face.empty() || s.empId <= 0 || s.empId > std::numeric_limits<int>::max())
            continue;
        if (face.cols != kFaceSize || face.rows != kFaceSize)
            cv::resize(face, face, cv::Size(kFaceSize, kFaceSize));
        images.push_back(face);
        labels.push_back(int(s.empId));
    }
    Match result;
    const cv::Mat probe = decodeGrey(facePng);
    if (images.empty() || probe.empty())
        return result;
    auto model = cv::face::LBPHFaceRecognizer::create();
    model->train(images, labels);
    int label = -1;
    double distance = 0;
    model->predict(probe, label, distance);
    if (label < 0)
        return result;
    result.found = true;
    result.empId = label;
    // A distance of 78 gives 1 − 78/260 = 0.7; distances above 260 clamp to 0.
    result.confidence = std::clamp(1.0 - distance / kDistanceAtZero, 0.0, 1.0);
    return result;
}
