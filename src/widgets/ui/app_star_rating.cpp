#include "widgets/ui/app_star_rating.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/pull_refresh.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace app_star_rating_detail {

constexpr QRgb kLit = 0xFFFF7800;
constexpr double kCellMax = 48;
constexpr int kCellHeight = 48;

QPainterPath starPath(const QRectF& box) {
    const QPointF c = box.center();
    const double outer = std::min(box.width(), box.height()) / 2;
    const double inner = outer * 0.45;
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a) + outer * 0.08);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

void paintStar(QPainter& p, const QRectF& box, AppStarRating::Star state) {
    QColor unlit = presentThemeColor().muted();
    unlit.setAlphaF(unlit.alphaF() * 0.6);
    const QPainterPath path = starPath(box);
    p.fillPath(path, state == AppStarRating::Star::full ? QColor::fromRgba(kLit) : unlit);
    if (state == AppStarRating::Star::half) {
        // The leading half lit, in the reading direction.
        p.save();
        p.setClipRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
        p.fillPath(path, QColor::fromRgba(kLit));
        p.restore();
    }
}

// One star of an input, keyed for tests; the row takes its pointer events.
class StarCell : public QWidget {
public:
    StarCell(AppStarRating* row, int k) : QWidget(row), m_row(row), m_k(k) {
        setObjectName(QStringLiteral("star-%1").arg(k));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = m_row->drawnStarSize();
        paintStar(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_row->star(m_k));
    }

private:
    AppStarRating* m_row;
    int m_k;
};

int roundAway(double v) {
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int>::max() : 0;
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

}  // namespace app_star_rating_detail

AppStarRating::AppStarRating(AppStarRatingArgs args, QWidget* parent)
    : QWidget(parent),
      m_value(args.value),
      m_onChanged(std::move(args.onChanged)),
      m_size(std::max(1, args.size)),
      m_count(std::max(1, args.count)) {
    if (isInput()) {
        setFocusPolicy(Qt::StrongFocus);
        setProperty(PullRefresh::kTakesDrag, true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(zk::tr(QStringLiteral("ugc_stars_input")));
        for (int k = 1; k <= m_count; ++k) m_cells << new app_star_rating_detail::StarCell(this, k);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    refresh();
}

int AppStarRating::halves(int count, double value) {
    const int h = app_star_rating_detail::roundAway(value * 2);
    return std::clamp(h, 0, 2 * std::max(0, count));
}

QString AppStarRating::label(int count, double value) {
    const int h = halves(count, value);
    const QString n = h % 2 ? QString::number(h / 2.0, 'f', 1) : QString::number(h / 2);
    return zk::trCount(QStringLiteral("ugc_stars_of"), count, {{QStringLiteral("n"), n}, {QStringLiteral("max"), QString::number(count)}});
}

void AppStarRating::setValue(double value) {
    m_value = value;
    refresh();
}

void AppStarRating::refresh() {
    if (isInput()) {
        m_current = std::clamp(app_star_rating_detail::roundAway(m_value), 0, m_count);
        setAccessibleDescription(label(m_count, m_current));
    } else {
        m_current = 0;
        setAccessibleName(label(m_count, m_value));
    }
    update();
    for (QWidget* cell : std::as_const(m_cells)) cell->update();
}

AppStarRating::Star AppStarRating::star(int k) const {
    if (isInput()) return k <= m_current ? Star::full : Star::empty;
    const int h = halves(m_count, m_value);
    if (h >= 2 * k) return Star::full;
    if (h == 2 * k - 1) return Star::half;
    return Star::empty;
}

double AppStarRating::cellWidth() const {
    return std::clamp(double(width()) / m_count, 0.0, app_star_rating_detail::kCellMax);
}

double AppStarRating::drawnStarSize() const {
    if (!isInput()) return m_size;
    const double cell = cellWidth();
    return m_size >= cell ? 0.8 * cell : m_size;
}

int AppStarRating::pickAt(double x) const {
    const double cell = cellWidth();
    if (cell <= 0) return 1;
    const double n = std::floor(x / cell) + 1;
    return static_cast<int>(std::clamp(n, 1.0, double(m_count)));
}

QSize AppStarRating::sizeHint() const {
    if (isInput()) return {int(app_star_rating_detail::kCellMax) * m_count, app_star_rating_detail::kCellHeight};
    return {m_size * m_count, m_size};
}

QSize AppStarRating::minimumSizeHint() const {
    if (isInput()) return {m_count, app_star_rating_detail::kCellHeight};
    return sizeHint();
}

void AppStarRating::place() {
    const double cell = cellWidth();
    for (int i = 0; i < m_cells.size(); ++i) {
        const int left = static_cast<int>(std::lround(i * cell));
        const int right = static_cast<int>(std::lround((i + 1) * cell));
        m_cells[i]->setGeometry(left, (height() - app_star_rating_detail::kCellHeight) / 2, right - left,
                                app_star_rating_detail::kCellHeight);
    }
}

void AppStarRating::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void AppStarRating::paintEvent(QPaintEvent*) {
    if (isInput()) return;  // the cells draw themselves
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 1; k <= m_count; ++k)
        app_star_rating_detail::paintStar(p, QRectF((k - 1) * m_size, 0, m_size, m_size), star(k));
}

void AppStarRating::pick(double x) {
    const int n = pickAt(x);
    if (n == m_picked) return;
    m_picked = n;
    // The callback may rebuild or drop this row; nothing here is touched after it.
    if (m_onChanged) m_onChanged(n);
}

void AppStarRating::mousePressEvent(QMouseEvent* event) {
    if (!isInput() || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_picked = m_current;
    event->accept();
}

void AppStarRating::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) return QWidget::mouseMoveEvent(event);
    pick(event->position().x());
}

void AppStarRating::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    pick(event->position().x());
}

bool AppStarRating::increase() {
    if (!isInput() || m_current >= m_count) return false;
    m_onChanged(m_current + 1);
    return true;
}

bool AppStarRating::decrease() {
    if (!isInput() || m_current < 2) return false;
    m_onChanged(m_current - 1);
    return true;
}

void AppStarRating::keyPressEvent(QKeyEvent* event) {
    if (isInput()) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        switch (event->key()) {
            case Qt::Key_Up:
                increase();
                return;
            case Qt::Key_Down:
                decrease();
                return;
            case Qt::Key_Right:
                rtl ? decrease() : increase();
                return;
            case Qt::Key_Left:
                rtl ? increase() : decrease();
                return;
            default:
                break;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zk
