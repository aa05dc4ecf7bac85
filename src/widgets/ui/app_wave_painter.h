// The waveform of a voice clip: up to 64 vertical bars, centred, coloured up to
// the played part.
#pragma once

#include <QColor>
#include <QLineF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;

namespace zk {

class AppWavePainter {
public:
    // Loudness 0..255 in equal slices; shared so that a repaint can tell a new list from the same one.
    using Samples = std::shared_ptr<const std::vector<int>>;

    struct Bar {
        QLineF line;
        bool played = false;
    };
    struct Layout {
        double strokeWidth = 0;
        std::vector<Bar> bars;
    };

    AppWavePainter(Samples samples, double progress, QColor played, QColor rest)
        : m_samples(std::move(samples)), m_progress(progress), m_played(played), m_rest(rest) {}

    // The bars for a box of this size; none when it has no width.
    Layout layout(QSizeF size) const;
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const AppWavePainter& old) const;

    // Progress of a clip: position over duration, clamped; 0 under 1 ms.
    static double progressOf(qint64 positionMs, qint64 durationMs);

private:
    Samples m_samples;
    double m_progress;
    QColor m_played;
    QColor m_rest;
};

}  // namespace zk
