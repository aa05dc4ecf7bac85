#include "widgets/ui/app_wave_painter.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zk {

AppWavePainter::Layout AppWavePainter::layout(QSizeF size) const {
    Layout out;
    const double w = size.width(), h = size.height();
    if (!(w > 0)) return out;
    const int n = std::clamp(int(std::floor(w / 3.0)), 1, 64);
    out.strokeWidth = std::min(0.6 * w / n, 2.0);
    const int count = m_samples ? int(m_samples->size()) : 0;
    out.bars.reserve(n);
    for (int i = 0; i < n; ++i) {
        double a = 0.15;
        if (count > 0) {
            const int at = std::clamp(int(std::floor(double(i) * count / n)), 0, count - 1);
            a = std::clamp((*m_samples)[at] / 255.0, 0.1, 1.0);
        }
        const double x = (i + 0.5) * w / n;
        out.bars.push_back({QLineF(x, (h - a * h) / 2, x, (h + a * h) / 2), (i + 0.5) / n <= m_progress});
    }
    return out;
}

void AppWavePainter::paint(QPainter& p, QSizeF size) const {
    const Layout l = layout(size);
    if (l.bars.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(l.strokeWidth);
    for (const Bar& b : l.bars) {
        pen.setColor(b.played ? m_played : m_rest);
        p.setPen(pen);
        p.drawLine(b.line);
    }
    p.restore();
}

bool AppWavePainter::shouldRepaint(const AppWavePainter& old) const {
    return m_progress != old.m_progress || m_samples != old.m_samples || m_played != old.m_played ||
           m_rest != old.m_rest;
}

double AppWavePainter::progressOf(qint64 positionMs, qint64 durationMs) {
    if (durationMs < 1) return 0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

}  // namespace zk
