#include "widgets/ui/catalog_grid.h"

#include "themes/themes.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace catalog_grid_detail {

constexpr double kTitlePoints = 10;
constexpr int kTitleInset = 2;

// Shows its one widget faded. The widget stays hidden and is drawn into a
// picture here, within this box's own paint: a graphics effect inside another
// effect (the card's shadow) paints with a painter that is not active, so the
// icon vanished and every paint logged a warning.
class FadedBox : public QWidget {
public:
    FadedBox(QWidget* inner, double opacity, QWidget* parent) : QWidget(parent), m_inner(inner), m_opacity(opacity) {
        inner->setParent(this);
        inner->hide();
        setSizePolicy(inner->sizePolicy());
        setMinimumSize(inner->minimumSize());
        setMaximumSize(inner->maximumSize());
    }
    QSize sizeHint() const override { return m_inner->sizeHint(); }
    QSize minimumSizeHint() const override { return m_inner->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_inner->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        QPixmap picture(size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        m_inner->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, picture);
    }

private:
    QWidget* m_inner;
    double m_opacity;
};

}  // namespace catalog_grid_detail

// ---------------------------------------------------------------- CatalogTile

CatalogTile::CatalogTile(Args args, QWidget* parent) : TapTarget(parent), m_dimmed(args.dimmed) {
    setAccessibleName(args.title);
    setOnTap(std::move(args.onTap));
    if (args.onLongPress) setOnLongPress(std::move(args.onLongPress));
    if (!active()) {
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(catalog_grid_detail::kTitleInset, 6, catalog_grid_detail::kTitleInset, 0);
    col->setSpacing(0);
    if (args.icon) {
        QWidget* icon = args.icon;
        if (m_dimmed) icon = new catalog_grid_detail::FadedBox(icon, kDimmedOpacity, this);
        icon->setParent(this);
        col->addWidget(icon, 0, Qt::AlignHCenter);
    }
    col->addSpacing(8);
    auto* title = new ScaledLabel(args.title, catalog_grid_detail::kTitlePoints, this);
    title->setObjectName(QStringLiteral("catalog_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setMaxLines(args.titleLines);
    if (args.titleLines > 1) title->setWholeWords(kTitleMinScale);
    if (m_dimmed) {
        QPalette pal = title->palette();
        QColor ink = pal.color(QPalette::WindowText);
        ink.setAlphaF(ink.alphaF() * kDimmedOpacity);
        pal.setColor(QPalette::WindowText, ink);
        title->setPalette(pal);
    }
    col->addWidget(title);
    if (!args.subtitle.isEmpty()) {
        col->addSpacing(2);
        auto* sub = new ScaledLabel(args.subtitle, 8.5, this);
        sub->setObjectName(QStringLiteral("catalog_subtitle"));
        sub->setAlignment(Qt::AlignCenter);
        sub->setProperty("textRole", QStringLiteral("secondary"));
        col->addWidget(sub);
    }
    if (args.badge) {
        col->addSpacing(2);
        args.badge->setParent(this);
        col->addWidget(args.badge, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
}

QFont CatalogTile::titleFont(const QWidget* context) {
    QFont f = context ? context->font() : QFont();
    f.setPointSizeF(catalog_grid_detail::kTitlePoints * (context ? KitTextScale::of(context) : 1.0));
    return f;
}

int CatalogTile::widthForWords(const QStringList& titles, const QWidget* context) {
    const QFontMetricsF fm(titleFont(context));
    double widest = 0;
    for (const QString& title : titles) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, title);
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype at = breaks.position();
            widest = std::max(widest, fm.horizontalAdvance(title.mid(from, at - from).trimmed()));
            from = at;
        }
    }
    // The title's side margins, and a point for the rounding of the layout.
    return int(std::ceil(widest)) + 2 * catalog_grid_detail::kTitleInset + 1;
}

void CatalogTile::paintEvent(QPaintEvent*) {
    if (!active() || (!hovered() && !keyboardFocus())) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hovered()) {
        QColor over = presentThemeColor().muted();
        over.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(over);
        p.drawRoundedRect(box, 8, 8);
    }
    if (keyboardFocus()) {
        p.setPen(QPen(presentThemeColor().primary(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

// ---------------------------------------------------------------- CatalogGrid

int CatalogGrid::colsFor(double textScale, double width) {
    if (width <= 0) return 1;
    const int byWidth = std::max(1, int(std::ceil(width / 100)));
    const double minTile = 2.5 * 13 * textScale;
    int n = byWidth;
    while (n > std::min(byWidth, 2) && (width - (n - 1) * 4) / n < minTile) --n;
    return n;
}

int CatalogGrid::rowHeightFor(double textScale, bool subtitle, bool badge, int titleLines) {
    double h = 13 * textScale * 1.5 * std::max(1, titleLines) + 64;
    const double small = 11 * textScale * 1.5 + 2;
    if (subtitle) h += small;
    if (badge) h += small + 4;
    return int(std::ceil(h));
}

CatalogGrid::CatalogGrid(int count, Builder builder, bool subtitle, bool badge, QWidget* parent)
    : QWidget(parent), m_subtitle(subtitle), m_badge(badge) {
    for (int i = 0; i < count; ++i) m_items << builder(i, this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int CatalogGrid::rowHeight() const {
    return rowHeightFor(KitTextScale::of(this), m_subtitle, m_badge, m_titleLines);
}

void CatalogGrid::setTitleLines(int lines) {
    lines = std::max(1, lines);
    if (lines == m_titleLines) return;
    m_titleLines = lines;
    updateGeometry();
    place();
}

int CatalogGrid::colsAt(int width) const {
    int cols = colsFor(KitTextScale::of(this), width - 8);
    if (m_maxCols > 0) cols = std::min(cols, m_maxCols);
    if (!m_fitWords.isEmpty()) {
        const int need = CatalogTile::widthForWords(m_fitWords, this);
        const int floor = std::min(cols, 2);
        while (cols > floor && (width - 8 - (cols - 1) * 4) / cols < need) --cols;
    }
    if (!m_fitItems) return cols;
    int widest = 0;
    for (const QWidget* item : m_items) widest = std::max(widest, item->sizeHint().width());
    const int floor = std::min(cols, 2);
    while (cols > floor && (width - 8 - (cols - 1) * 4) / cols < widest) --cols;
    return cols;
}

void CatalogGrid::setMaxColumns(int cols) {
    m_maxCols = std::max(0, cols);
    updateGeometry();
    place();
}

void CatalogGrid::setFitItems(bool fit) {
    if (fit == m_fitItems) return;
    m_fitItems = fit;
    updateGeometry();
    place();
}

void CatalogGrid::setFitWords(const QStringList& titles) {
    if (titles == m_fitWords) return;
    m_fitWords = titles;
    updateGeometry();
    place();
}

int CatalogGrid::heightForWidth(int w) const {
    if (m_items.isEmpty()) return 12;
    const int cols = colsAt(w);
    const int rows = (int(m_items.size()) + cols - 1) / cols;
    return 4 + rows * rowHeight() + (rows - 1) * 4 + 8;
}

QSize CatalogGrid::sizeHint() const { return {400, heightForWidth(400)}; }

QSize CatalogGrid::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 100))}; }

void CatalogGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void CatalogGrid::place() {
    m_cols = colsAt(width());
    const int inner = width() - 8;
    const int tileW = std::max(1, (inner - (m_cols - 1) * 4) / m_cols);
    const int h = rowHeight();
    for (int i = 0; i < m_items.size(); ++i) {
        const int r = i / m_cols;
        const int c = i % m_cols;
        m_items[i]->setGeometry(4 + c * (tileW + 4), 4 + r * (h + 4), tileW, h);
        m_items[i]->show();
    }
    if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
}

}  // namespace zk
