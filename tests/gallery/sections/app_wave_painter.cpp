#include "gallery/gallery_section.h"
#include "themes/themes.h"
#include "widgets/ui/app_wave_painter.h"

#include <QPainter>

#include <cmath>

namespace {

// The waveform in the 24-pixel box a voice clip gives it.
class WaveDemo : public QWidget {
public:
    WaveDemo(zk::AppWavePainter::Samples samples, double progress, int width)
        : m_samples(std::move(samples)), m_progress(progress) {
        setFixedSize(width, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const zk::ThemeColor& tc = zk::presentThemeColor();
        zk::AppWavePainter(m_samples, m_progress, tc.primary(), tc.onSurfaceFaint()).paint(p, size());
    }

private:
    zk::AppWavePainter::Samples m_samples;
    double m_progress;
};

}  // namespace

ZK_GALLERY_SECTION(app_wave_painter, "Voice clip waveform") {
    auto* page = new zk::gallery::SectionPage(QStringLiteral("Voice clip waveform"));
    std::vector<int> levels;
    for (int i = 0; i < 64; ++i) levels.push_back(int(std::lround(127 + 120 * std::sin(i / 3.0))));
    const auto samples = std::make_shared<const std::vector<int>>(std::move(levels));
    page->add(QStringLiteral("Not played"), new WaveDemo(samples, 0, 180));
    page->add(QStringLiteral("Half played"), new WaveDemo(samples, 0.5, 180));
    page->add(QStringLiteral("Played to the end"), new WaveDemo(samples, 1, 180));
    page->add(QStringLiteral("No samples yet"), new WaveDemo(nullptr, 0.3, 180));
    page->add(QStringLiteral("A narrow box: few bars"), new WaveDemo(samples, 0.5, 30));
    return page;
}
