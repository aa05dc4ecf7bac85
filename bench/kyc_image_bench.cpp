// A review's document photo at 8 megapixels (3264 x 2448 JPEG): decoded whole
// and decoded by the page's provider at its 1600 cap. Goal: the capped decode
// within half the time of the full one. The goal is printed after the run.
#include "services/shop/media/ui/kyc_image.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A photo-like picture: gradients with grain, so the encoder keeps detail.
QByteArray photo() {
    QImage img(3264, 2448, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grain = static_cast<int>(rng.bounded(24));
            line[x] = qRgb((x * 255 / img.width() + grain) & 0xff, (y * 255 / img.height() + grain) & 0xff,
                           ((x + y) / 24 + grain) & 0xff);
        }
    }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return out;
}

const QByteArray& bytes() {
    static const QByteArray b = photo();
    return b;
}

void fullDecode(benchmark::State& state) {
    for (auto _ : state) {
        QBuffer b;
        b.setData(bytes());
        b.open(QIODevice::ReadOnly);
        QImageReader reader(&b);
        const QImage img = reader.read();
        if (img.width() != 3264) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(img.constBits());
    }
}

void pageDecode(benchmark::State& state) {
    const auto providers = zk::kycImageProviders(bytes());
    for (auto _ : state) {
        const QImage img = providers[0].decode();
        if (img.width() != 1600) state.SkipWithError("not capped");
        benchmark::DoNotOptimize(img.constBits());
    }
}

}  // namespace

BENCHMARK(fullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(pageDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("goal: pageDecode within half of fullDecode\n");
    return 0;
}
