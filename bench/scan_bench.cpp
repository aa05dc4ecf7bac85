// Decoding one 1280x720 camera frame as the scanner does (QR and Code 128),
// once with a QR code in it and once without. Goal: each under 100 ms on two
// cores (run it under taskset -c 0,1); the goal is printed after the run.
#include "platform/image/qr_image_decoder.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>

namespace {

QImage frame(bool withCode) {
    QImage img(1280, 720, QImage::Format_RGB32);
    // A grey, lightly noisy picture, like a camera's.
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int v = 150 + int(rng.bounded(30));
            line[x] = qRgb(v, v, v);
        }
    }
    if (withCode) {
        QRcode* code = QRcode_encodeString("zemko://p/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, QR_ECLEVEL_M,
                                           QR_MODE_8, 1);
        const int scale = 8, w = code->width, quiet = 4 * scale;
        const int x0 = (img.width() - w * scale) / 2, y0 = (img.height() - w * scale) / 2;
        QPainter p(&img);
        p.fillRect(x0 - quiet, y0 - quiet, w * scale + 2 * quiet, w * scale + 2 * quiet, Qt::white);
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
                if (code->data[y * w + x] & 1) p.fillRect(x0 + x * scale, y0 + y * scale, scale, scale, Qt::black);
        QRcode_free(code);
    }
    return img;
}

void BM_DecodeFrameWithCode(benchmark::State& state) {
    const QImage img = frame(true);
    if (zk::decodeScanFrame(img, true).isEmpty()) state.SkipWithError("the code was not found");
    for (auto _ : state) benchmark::DoNotOptimize(zk::decodeScanFrame(img, true));
}
BENCHMARK(BM_DecodeFrameWithCode)->Unit(benchmark::kMillisecond);

void BM_DecodeFrameWithoutCode(benchmark::State& state) {
    const QImage img = frame(false);
    for (auto _ : state) benchmark::DoNotOptimize(zk::decodeScanFrame(img, true));
}
BENCHMARK(BM_DecodeFrameWithoutCode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goal: each frame under 100 ms on two cores\n");
        reporter.limit("frame with a QR code", "BM_DecodeFrameWithCode", 100);
        reporter.limit("frame without a code", "BM_DecodeFrameWithoutCode", 100);
    });
}
