/*
 * Computes what the statistics views show: day labels, signed changes, ratios, bar fills and chart
 * geometry. For a chart, ugcChartRange sets the value span first and ugcChartBar then places each
 * bar within it, while ugcChartPick and ugcChartShown settle which point is selected.
 */
#include "services/content/ugc/ugc_stats_rules.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace zk {

QString ugcUtcDay(qint64 ms) {
    const QDate d = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).date();
    return QStringLiteral("%1-%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString ugcStatsDelta(qint64 n) { return n >= 1 ? QStringLiteral("+") + QString::number(n) : QString::number(n); }

std::optional<QString> ugcFollowupRatio(std::optional<qint64> reviews, std::optional<qint64> followups) {
    // No ratio without both numbers and at least one review, which also avoids dividing by zero. 3
    // follow-ups on 8 reviews give "37.5%".
    if (!reviews || *reviews < 1 || !followups) return std::nullopt;
    return QString::number(double(*followups) / double(*reviews) * 100.0, 'f', 1) + QLatin1Char('%');
}

int ugcStatsColumns(int width) { return width >= 520 ? 3 : 2; }

QList<UgcStatBar> ugcStatBars(QList<UgcStatBucket> buckets) {
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const UgcStatBucket& a, const UgcStatBucket& b) { return a.count > b.count; });
    // The largest count comes first after the sort; the floor of 1 keeps the divisor positive when
    // all counts are zero.
    const qint64 scale = buckets.isEmpty() ? 1 : std::max<qint64>(1, buckets.first().count);
    QList<UgcStatBar> out;
    out.reserve(buckets.size());
    for (const UgcStatBucket& b : buckets) {
        UgcStatBar bar{b.id, b.name.isEmpty() ? b.id : b.name, b.count, 0};
        if (b.count > 0) bar.fill = std::min(1.0, double(b.count) / double(scale));
        out << bar;
    }
    return out;
}

std::optional<UgcChartRange> ugcChartRange(const std::vector<std::optional<double>>& values, bool score) {
    std::optional<double> lo, hi;
    for (const std::optional<double>& v : values) {
        if (!v) continue;
        lo = lo ? std::min(*lo, *v) : *v;
        hi = hi ? std::max(*hi, *v) : *v;
    }
    if (!lo) return std::nullopt;
    double l = *lo, h = *hi;
    // Counts keep zero in range so bars have a baseline; scores span only their own values.
    if (!score) {
        l = std::min(l, 0.0);
        h = std::max(h, 0.0);
    }
    // A flat series would leave no height to scale by. Scores all at 4 become 3.5 to 4.5, then 3.4
    // to 4.6 with the margin below; counts all at 0 become 0 to 1.
    if (h - l < 1e-9) {
        if (score) {
            h += 0.5;
            l -= 0.5;
        } else {
            h += 1;
        }
    }
    const double m = score ? (h - l) * 0.1 : 0;
    return UgcChartRange{l - m, h + m};
}

QRectF ugcChartBar(int i, int n, double w, double h, const UgcChartRange& range, double value, double* radius) {
    if (n <= 0 || value == 0) return {};
    const double d = w / n;
    // Leaves a gap of 2 between bars where the slot allows. With w 300 and n 10 the slot is 30,
    // the bar is capped at 16 and the first starts at 7.
    const double g = std::clamp(d - 2, 1.0, 16.0);
    const double half = g / 2;
    if (radius) *radius = std::min(half, 4.0);
    const double x = (i + 0.5) * d - half;
    const double yv = range.y(value, h);
    const double y0 = range.y(0, h);
    // Taking the smaller y as top lets negative values hang from the zero line with a positive
    // height.
    return QRectF(x, std::min(yv, y0), g, std::abs(yv - y0));
}

int ugcChartPick(double x, double width, int n) {
    if (n <= 0 || width <= 0) return -1;
    // Positions outside the chart pick the nearest end. At width 300 with 10 points, x 95 picks
    // index 3.
    return std::clamp(int(std::floor(x / width * n)), 0, n - 1);
}

// An invalid selection falls back to the last point, which is -1 when there are none.
int ugcChartShown(int selected, int n) { return selected >= 0 && selected < n ? selected : n - 1; }

QString ugcChartFigure(double v, bool score) {
    return score ? QString::number(v, 'f', 2) : QString::number(std::llround(v));
}

}  // namespace zk
