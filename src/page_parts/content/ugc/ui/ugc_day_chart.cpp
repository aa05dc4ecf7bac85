/*
 * Turns a list of days into a painted chart and a line of text that follow one selection. The plot
 * does not move its own selection when pressed: pickAt() emits picked(), UgcDayChart::select()
 * stores the index, and sync() hands the resolved day back through setSelected() and rewrites the
 * read-out. Both classes resolve the selection with ugcChartShown(), so the highlighted day and
 * the named day agree. The values are copied to the plot once, in day order, so an index means the
 * same day in both.
 */
#include "page_parts/content/ugc/ui/ugc_day_chart.h"

#include "core/translator.h"
#include "services/content/ugc/ugc_stats_rules.h"
#include "themes/themes.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace ugc_day_chart_detail {

// A rect with only its top (up) or bottom corners rounded.
QPainterPath halfRounded(const QRectF& r, double radius, bool up) {
    QPainterPath p;
    // Caps the corner at half the width, so the two curves cannot cross, and at the full height,
    // so they stay inside a low bar: radius 4 on a rect 6 wide and 2 high gives min(4, min(3, 2))
    // = 2.
    const double k = std::min(radius, std::min(r.width() / 2, r.height()));
    if (up) {
        p.moveTo(r.bottomLeft());
        p.lineTo(r.left(), r.top() + k);
        // The square corner is the control point of the curve, which bends the outline towards it
        // without reaching it.
        p.quadTo(r.topLeft(), QPointF(r.left() + k, r.top()));
        p.lineTo(r.right() - k, r.top());
        p.quadTo(r.topRight(), QPointF(r.right(), r.top() + k));
        p.lineTo(r.bottomRight());
    } else {
        p.moveTo(r.topLeft());
        p.lineTo(r.left(), r.bottom() - k);
        p.quadTo(r.bottomLeft(), QPointF(r.left() + k, r.bottom()));
        p.lineTo(r.right() - k, r.bottom());
        p.quadTo(r.bottomRight(), QPointF(r.right(), r.bottom() - k));
        p.lineTo(r.topRight());
    }
    p.closeSubpath();
    return p;
}

QLabel* faint(const QString& text, double points) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setFont(KitTextScale::sized(l->font(), points));
    l->setProperty("textRole", QStringLiteral("soft"));
    return l;
}

}  // namespace ugc_day_chart_detail

UgcChartPlot::UgcChartPlot(std::vector<std::optional<double>> values, bool score, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_score(score) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A drag across the days scrubs them, whichever way the pointer drifts.
    setProperty(PullRefresh::kTakesDrag, true);
}

void UgcChartPlot::setSelected(int index) {
    // Also ends the round trip when a drag stays within the day that is already selected.
    if (index == m_selected) return;  // repaint only when the selection moved
    m_selected = index;
    update();
}

void UgcChartPlot::pickAt(double x) {
    const int i = ugcChartPick(x, width(), int(m_values.size()));
    // A negative index means that no day was hit; the selection then stays as it was.
    if (i >= 0) Q_EMIT picked(i);
}

void UgcChartPlot::mousePressEvent(QMouseEvent* event) { pickAt(event->position().x()); }

void UgcChartPlot::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button of its own, so the held ones are asked; scrubbing needs the
    // left one down.
    if (event->buttons() & Qt::LeftButton) pickAt(event->position().x());
}

void UgcChartPlot::paintEvent(QPaintEvent*) {
    namespace d = ugc_day_chart_detail;
    const std::optional<UgcChartRange> range = ugcChartRange(m_values, m_score);
    // Without a range there is no scale to draw on, and the empty check keeps the slot width below
    // from dividing by zero.
    if (!range || m_values.empty()) return;
    const ThemeColor& theme = presentThemeColor();
    const QColor skin = theme.primary();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    p.setPen(QPen(theme.divider(), 1));
    // The half pixels put the outer 1-pixel lines fully inside the widget: at height 160 the lines
    // lie at 0.5, 80 and 159.5.
    for (const double y : {0.5, h / 2, h - 0.5}) p.drawLine(QPointF(0, y), QPointF(w, y));
    const int n = int(m_values.size());
    // Each day owns an equal slot and a score sits in its middle: 300 pixels over 30 days make
    // slots of 10, with day 0 at x = 5.
    const double slot = w / n;
    const int shown = ugcChartShown(m_selected, n);
    if (m_score) {
        QPainterPath line;
        bool first = true;
        for (int i = 0; i < n; ++i) {
            if (!m_values[size_t(i)]) continue;  // a day without a score: its neighbours join
            const QPointF at((i + 0.5) * slot, range->y(*m_values[size_t(i)], h));
            // The path starts at the first day that has a score, not at day 0. With a single
            // scored day it holds no segment, and just the dot below can mark that day.
            if (first) line.moveTo(at);
            else line.lineTo(at);
            first = false;
        }
        p.setPen(QPen(skin, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        // The shown day may lack a score; it then gets no dot, and the line passes over it.
        if (shown >= 0 && m_values[size_t(shown)]) {
            p.setPen(Qt::NoPen);
            p.setBrush(skin);
            p.drawEllipse(QPointF((shown + 0.5) * slot, range->y(*m_values[size_t(shown)], h)), 4, 4);
        }
        return;
    }
    // Bars stand on the height of zero within the range, not on the bottom edge, so a value below
    // zero can hang from it.
    const double base = range->y(0, h);
    p.setPen(QPen(theme.divider(), 1));
    p.drawLine(QPointF(0, base), QPointF(w, base));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        // Unlike the score line, a day without a count is handled as 0 here.
        const double v = m_values[size_t(i)].value_or(0);
        double radius = 0;
        const QRectF bar = ugcChartBar(i, n, w, h, *range, v, &radius);
        if (bar.isNull()) continue;
        QColor c = skin;
        // A fresh copy of the colour is made for each bar, so the fading of one does not carry
        // over to the next.
        if (i != shown) c.setAlphaF(0.55);
        p.setBrush(c);
        // The rounded end points away from the baseline: up for a value above zero, down
        // otherwise.
        p.drawPath(d::halfRounded(bar, radius, v > 0));
    }
}

UgcDayChart::UgcDayChart(const QString& key, QList<UgcChartDay> days, bool score, QWidget* parent)
    : QWidget(parent), m_days(std::move(days)), m_score(score) {
    namespace d = ugc_day_chart_detail;
    setObjectName(key);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(6);
    m_read = new QLabel;
    m_read->setTextFormat(Qt::PlainText);
    m_read->setObjectName(key + QStringLiteral("-read"));
    QFont f = KitTextScale::sized(m_read->font(), 13);
    f.setWeight(QFont::DemiBold);
    m_read->setFont(f);
    col->addWidget(m_read);
    std::vector<std::optional<double>> values;
    values.reserve(size_t(m_days.size()));
    // Days without a value are kept as empty entries; dropping them would shift the plot's indexes
    // against m_days.
    for (const UgcChartDay& day : m_days) values.push_back(day.value);
    m_plot = new UgcChartPlot(values, score);
    m_plot->setObjectName(key + QStringLiteral("-plot"));
    connect(m_plot, &UgcChartPlot::picked, this, &UgcDayChart::select);
    col->addWidget(m_plot);
    // The accessible summary: first and last day, lowest and highest figure.
    std::optional<double> lo, hi;
    for (const std::optional<double>& v : values) {
        if (!v) continue;
        // lo and hi are set in the same pass, so testing lo alone later covers both. Values 3,
        // none, 7, 5 give 3 and 7; with no values at all the plot gets no accessible name.
        lo = lo ? std::min(*lo, *v) : *v;
        hi = hi ? std::max(*hi, *v) : *v;
    }
    if (lo && !m_days.isEmpty()) {
        m_plot->setAccessibleName(zk::tr(QStringLiteral("ugc_stats_chart_sem"),
                                         {{QStringLiteral("from"), ugcUtcDay(m_days.first().dayMs)},
                                          {QStringLiteral("to"), ugcUtcDay(m_days.last().dayMs)},
                                          {QStringLiteral("min"), ugcChartFigure(*lo, score)},
                                          {QStringLiteral("max"), ugcChartFigure(*hi, score)}}));
    }
    auto* ends = new QHBoxLayout;
    ends->setContentsMargins(0, 0, 0, 0);
    if (!m_days.isEmpty()) {
        ends->addWidget(d::faint(ugcUtcDay(m_days.first().dayMs), 11));
        ends->addStretch(1);
        ends->addWidget(d::faint(ugcUtcDay(m_days.last().dayMs), 11));
    }
    col->addLayout(ends);
    // Comes last because it writes to both the plot and the read-out, and gives the chart its
    // first selection before any press.
    sync();
}

int UgcDayChart::shown() const { return ugcChartShown(m_selected, int(m_days.size())); }

void UgcDayChart::select(int index) {
    m_selected = index;
    sync();
}

void UgcDayChart::sync() {
    const int i = shown();
    // The plot receives the resolved index, not m_selected, which is still -1 until a day is
    // picked.
    m_plot->setSelected(i);
    if (i < 0) {
        m_read->clear();
        return;
    }
    const UgcChartDay& day = m_days[i];
    // A missing figure reads as a dash, even where the bars treat that day as 0.
    const QString figure = day.value ? ugcChartFigure(*day.value, m_score) : QStringLiteral("—");
    m_read->setText(ugcUtcDay(day.dayMs) + zk::tr(QStringLiteral("ugc_colon")) + figure);
}

}  // namespace zk
