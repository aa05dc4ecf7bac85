#include "widgets/ui/banded_scroll_bar.h"

#include "widgets/ui/row_bands.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTransform>

#include <algorithm>

namespace zk {

namespace banded_scroll_bar_detail {

// Rows per band: the raster engine splits a fill from 96 rows on.
constexpr int kBandPixels = 64;

class BandedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const int band = kBandPixels;
        // Scaled, the style's lines fall otherwise in a copy or a clip: drawn whole.
        const bool unscaled = p && p->deviceTransform().type() <= QTransform::TxTranslate;
        if (control != CC_ScrollBar || !bar || !unscaled || bar->rect.height() <= band || bar->rect.width() <= 0) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        QStyleOptionSlider rest = *bar;
        const QImage* kept = nullptr;
        if (bar->subControls & SC_ScrollBarGroove) {
            // The style clips the groove's edge itself, so it cannot be drawn in bands: it is
            // copied in bands (a clipped copy is split too).
            kept = &groove(*bar, widget);
            rest.subControls &= ~SubControls(SC_ScrollBarGroove);
        }
        const QRect r = bar->rect;
        paintInRowBands(*p, r, band, [&](const QRect& b) {
            if (kept) p->drawImage(b.topLeft(), *kept, b.translated(-r.topLeft()));
            QProxyStyle::drawComplexControl(control, &rest, p, widget);
        });
    }

private:
    // The groove alone, drawn once for its look and size.
    const QImage& groove(const QStyleOptionSlider& bar, const QWidget* widget) const {
        const QSize px = bar.rect.size();
        const bool same = !m_groove.isNull() && m_groove.size() == px &&
                          m_state == bar.state && m_active == bar.activeSubControls &&
                          m_palette == bar.palette.cacheKey() && m_orientation == bar.orientation &&
                          m_direction == bar.direction;
        if (same) return m_groove;
        QStyleOptionSlider only = bar;
        only.subControls = SC_ScrollBarGroove;
        only.rect = QRect(QPoint(0, 0), bar.rect.size());
        m_groove = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_groove.fill(Qt::transparent);
        // Drawn whole, band by band: each band paints the picture's own rows, whose edge bounds
        // every fill of the style, clip or none, to rows too few to be split.
        forEachRowBand(QRect(QPoint(0, 0), px), kBandPixels, [&](const QRect& b) {
            QImage rows(m_groove.scanLine(b.top()), b.width(), b.height(), m_groove.bytesPerLine(), m_groove.format());
            QPainter g(&rows);
            g.translate(0, -b.top());
            QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &g, widget);
        });
        m_state = bar.state;
        m_active = bar.activeSubControls;
        m_palette = bar.palette.cacheKey();
        m_orientation = bar.orientation;
        m_direction = bar.direction;
        return m_groove;
    }

    mutable QImage m_groove;
    mutable State m_state;
    mutable SubControls m_active;
    mutable qint64 m_palette = 0;
    mutable Qt::Orientation m_orientation = Qt::Vertical;
    mutable Qt::LayoutDirection m_direction = Qt::LeftToRight;
};

}  // namespace banded_scroll_bar_detail

void paintAllScrollBarsInBands() {
    if (dynamic_cast<banded_scroll_bar_detail::BandedStyle*>(QApplication::style())) return;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base) return;
    QApplication::setStyle(new banded_scroll_bar_detail::BandedStyle(base));
}

}  // namespace zk
