// The identity document page's preview of a picked photo: a 2 MiB JPEG (the
// upload cap of the "id" sort) decoded within the page's 1600-pixel cap, as the
// page does once per photo on the UI thread.
// Goal: under 40 ms.
#include "features/account/kyc/kyc_doc_controller.h"
#include "models/files/file_record.h"
#include "widgets/capped_image.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A noisy photo as the picker hands it on (shrunk to 1600 by 1600 at most),
// saved at the quality that brings it closest to the cap without passing it.
QByteArray photoNearTheCap() {
    const qint64 cap = zk::FileSort::maxSizeOf(QStringLiteral("id"));
    QImage img(1600, 1600, QImage::Format_RGB32);
    QRandomGenerator rng(58);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int base = (x / 40 + y / 40) % 2 ? 170 : 70;
            const int n = int(rng.bounded(80));
            line[x] = qRgb(base + n / 2, base - 20 + n, base + 10 + n / 3);
        }
    }
    QByteArray best;
    for (int quality = 100; quality >= 10; quality -= 2) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", quality);
        if (bytes.size() <= cap) {
            best = bytes;
            break;
        }
    }
    return best;
}

void previewDecode(benchmark::State& state) {
    const QByteArray photo = photoNearTheCap();
    if (photo.isEmpty()) {
        state.SkipWithError("no photo under the cap");
        return;
    }
    state.counters["bytes"] = double(photo.size());
    for (auto _ : state) {
        const QImage image = zk::cappedImage(photo, zk::KycDocController::kPreviewCap);
        if (image.isNull()) state.SkipWithError("the photo did not decode");
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(previewDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goal: a 2 MiB photo decoded within the 1600-pixel cap under 40 ms\n");
        reporter.limit("2 MiB photo at the 1600 cap", "previewDecode", 40);
    });
}
