// A review's document photo at 8 megapixels (3264 x 2448 JPEG): decoded whole
// and decoded by the page's provider at its 1600 cap.
//
// The reader scales in the JPEG's DCT (for 3264 to 1600 at 4/8, 1632 wide),
// then smooths 1632 to 1600. The anchor is the reader alone at the DCT's 1/2,
// the least a decode to 1600 can cost with it; goal: the page's decode within
// 1.15x of that, which the smoothing fits in and a decode at full size (then
// scaled) does not. Beside it for information: against the whole decode, and
// the reader at the DCT's 1/8, the floor of any scaled decode, since every
// coefficient is still entropy-decoded whatever the scale.
//
// The fixture is a grained gradient at quality 90 with 4:2:0 chroma, as a
// phone writes: about 3.1 MB, 0.39 bytes a pixel, inside the 2.5 to 4 MB of an
// 8-megapixel phone photo. Its size is printed before the runs.
#include "ratio_reporter.h"
#include "services/shop/media/ui/kyc_image.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;

// A photo-like picture: gradients with grain, so the encoder keeps detail.
QByteArray photo() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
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

// The reader alone, at the given scaled size (none: whole).
void readAt(benchmark::State& state, QSize scaled, int expectWidth) {
    for (auto _ : state) {
        QBuffer b;
        b.setData(bytes());
        b.open(QIODevice::ReadOnly);
        QImageReader reader(&b);
        if (scaled.isValid()) reader.setScaledSize(scaled);
        const QImage img = reader.read();
        if (img.width() != expectWidth) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(img.constBits());
    }
}

void fullDecode(benchmark::State& state) { readAt(state, {}, kWidth); }
void dctHalfDecode(benchmark::State& state) { readAt(state, QSize(kWidth / 2, kHeight / 2), kWidth / 2); }
void dctEighthDecode(benchmark::State& state) { readAt(state, QSize(kWidth / 8, kHeight / 8), kWidth / 8); }

void pageDecode(benchmark::State& state) {
    const auto providers = zk::kycImageProviders(bytes());
    for (auto _ : state) {
        const QImage img = providers[0].decode();
        if (img.width() != zk::kKycPageSide) state.SkipWithError("not capped");
        benchmark::DoNotOptimize(img.constBits());
    }
}

}  // namespace

BENCHMARK(fullDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(pageDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(dctHalfDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(dctEighthDecode)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("fixture: %dx%d JPEG, %lld bytes, %.3f bytes a pixel\n", kWidth, kHeight,
                static_cast<long long>(bytes().size()), double(bytes().size()) / (double(kWidth) * kHeight));
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&] {
        reporter.ratio("page (1600 cap) / reader at DCT 1/2", "pageDecode", "dctHalfDecode", 1.15);
        // The smoothing may run on Qt's worker threads: the wall-clock beside, for information.
        const auto& wall = reporter.realMs();
        if (wall.count("pageDecode") && wall.count("dctHalfDecode") && wall.at("dctHalfDecode") > 0)
            std::printf("  %-36s %6.2fx\n", "the same, wall-clock", wall.at("pageDecode") / wall.at("dctHalfDecode"));
        reporter.ratio("page (1600 cap) / full", "pageDecode", "fullDecode", 0);
        reporter.ratio("reader at DCT 1/2 / full", "dctHalfDecode", "fullDecode", 0);
        reporter.ratio("reader at DCT 1/8 (floor) / full", "dctEighthDecode", "fullDecode", 0);
    });
}
