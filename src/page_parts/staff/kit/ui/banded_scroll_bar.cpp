#include "page_parts/staff/kit/ui/banded_scroll_bar.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComplex>

#include <algorithm>

namespace zk {

namespace banded_scroll_bar_detail {

// Rows per band in device pixels: the raster engine splits from 96 rows on.
constexpr int kBandPixels = 64;

class BandedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override {
        const qreal dpr = p && p->device() ? p->device()->devicePixelRatioF() : 1.0;
        const int band = std::max(1, int(kBandPixels / std::max<qreal>(dpr, 1.0)));
        if (control != CC_ScrollBar || !option || option->rect.height() <= band) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        const QRect r = option->rect;
        for (int y = r.top(); y <= r.bottom(); y += band) {
            p->save();
            p->setClipRect(QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y)), Qt::IntersectClip);
            QProxyStyle::drawComplexControl(control, option, p, widget);
            p->restore();
        }
    }
};

}  // namespace banded_scroll_bar_detail

void paintScrollBarInBands(QScrollBar* bar) {
    if (!bar) return;
    // A style of the application's kind of the bar's own: a proxy takes its base style over.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base) return;
    auto* style = new banded_scroll_bar_detail::BandedStyle(base);
    style->setParent(bar);
    bar->setStyle(style);
}

}  // namespace zk
