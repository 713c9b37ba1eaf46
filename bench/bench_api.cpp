// The two heavy steps of the client, each against the floor it cannot beat, measured in the same run:
// building the recognition body against one Base64 encoding of the image, and decoding the site's face
// encodings (with the index) against a bare JSON parse of the same bytes.
#include "services/api_service.h"
#include "services/face_service.h"
#include "services/http_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

// Builds 102,400 pseudo-random bytes from a fixed seed, so every benchmark in the run works on
// identical input. Qt::Uninitialized skips zero-filling because the loop overwrites every byte.
QByteArray image100k() {
    QByteArray bytes(100 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// The floor: one Base64 pass over the image. DoNotOptimize on the data pointer keeps the encoded
// result from being discarded as unused.
void BM_Base64Once(benchmark::State &state) {
    const QByteArray image = image100k();
    for (auto _ : state) {
        QByteArray b64 = image.toBase64();
        benchmark::DoNotOptimize(b64.data());
    }
    // Counts raw image bytes, not encoded ones, so the throughput of the three body benchmarks
    // compares directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_Base64Once);

// Uses the same image and fixed ids as the JSON-object variant. Its time set against BM_Base64Once
// shows what body building costs beyond one encoding.
void BM_RecognizeBody(benchmark::State &state) {
    const QByteArray image = image100k();
    const QString com = QStringLiteral("12");
    const QString loc = QStringLiteral("3");
    for (auto _ : state) {
        QByteArray body = ApiService::recognizeBody(image, com, loc);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_RecognizeBody);

// What a JSON object library would do: the image text copied into the object four times, then escaped.
void BM_RecognizeBodyThroughJsonObject(benchmark::State &state) {
    const QByteArray image = image100k();
    for (auto _ : state) {
        const std::string b64 = image.toBase64().toStdString();
        Json payload = {{"image_base64", b64}, {"image", b64},   {"threshold", 0.7},
                        {"top_k", 3},          {"com_id", "12"}, {"loc_id", "3"}};
        Json body = {{"service", "python_fastapi"},
                     {"operation", "recognize"},
                     {"image_base64", b64},
                     {"image", b64},
                     {"threshold", 0.7},
                     {"top_k", 3},
                     {"com_id", "12"},
                     {"loc_id", "3"},
                     {"payload", payload}};
        // dump walks and escapes every string, so the Base64 text is scanned again after being
        // copied into both objects.
        std::string text = body.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image.size());
}
BENCHMARK(BM_RecognizeBodyThroughJsonObject);

// 20,000 employees, one 128-value sample each: about 30 MB of JSON.
const QByteArray &facesAnswer() {
    static const QByteArray answer = [] {
        QByteArray out;
        // Reserved up front because the text grows to about 30 MB, which avoids repeated
        // reallocation while appending.
        out.reserve(32 * 1024 * 1024);
        out += R"({"success":true,"data":[)";
        QRandomGenerator rng(7);
        char number[32];
        for (int e = 0; e < 20000; ++e) {
            if (e > 0)
                out += ',';
            // For example, e = 0 writes emp_id "1000" and the name "Employee 0".
            out += R"({"emp_id":")" + QByteArray::number(1000 + e) + R"(","emp_printname":"Employee )" +
                   QByteArray::number(e) + R"(","encodings":[)";
            for (int i = 0; i < 128; ++i) {
                if (i > 0)
                    out += ',';
                // generateDouble is in [0, 1), so each value falls in [-0.2, 0.2). "%.9f" writes
                // nine decimals, such as -0.123456789, and n is the written length, so append
                // copies just those characters.
                const int n = std::snprintf(number, sizeof number, "%.9f", rng.generateDouble() * 0.4 - 0.2);
                out.append(number, n);
            }
            out += "]}";
        }
        out += "]}";
        return out;
    }();
    return answer;
}

void BM_FacesBareParse(benchmark::State &state) {
    const QByteArray &bytes = facesAnswer();
    for (auto _ : state) {
        // Parses directly from the pointer range without first copying into a std::string.
        Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_FacesBareParse)->Unit(benchmark::kMillisecond);

// The client's full path: body decoding, row extraction and index building, timed against the bare
// parse above.
void BM_FacesDecodeAndIndex(benchmark::State &state) {
    const QByteArray &bytes = facesAnswer();
    for (auto _ : state) {
        // Rebuilt every iteration because decodeFaceEncodings takes the answer by move.
        HttpAnswer answer;
        answer.body = HttpClient::decodeBody("application/json", bytes, &answer.isJson);
        const QList<Json> rows = ApiService::decodeFaceEncodings(std::move(answer));
        FaceEncodingIndex index = FaceService::buildEncodingIndex(rows);
        benchmark::DoNotOptimize(index);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_FacesDecodeAndIndex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
