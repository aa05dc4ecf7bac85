/*
 * Paints a scroll bar as flat rectangles, while the base class keeps the behaviour and the style
 * still decides where slider and arrows lie. The colours are mixed from the palette at each paint,
 * so they follow a palette change.
 */
#include "widgets/ui/flat_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <utility>

namespace zk {

FlatScrollBar::FlatScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void FlatScrollBar::useFor(QAbstractScrollArea* area) {
    // The area takes ownership of the new bar and deletes the one it had.
    if (area) area->setVerticalScrollBar(new FlatScrollBar(Qt::Vertical, area));
}

void FlatScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QColor window = palette().color(QPalette::Window);
    const QColor text = palette().color(QPalette::WindowText);
    // Opaque mixes of the text over the window: a translucent fill is blended in parts too.
    const auto mix = [&](float a) {
        // At 0 this gives the window colour and at 1 the text colour: black text on white at 0.3
        // gives a grey of 0.7.
        return QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * a,
                                window.greenF() + (text.greenF() - window.greenF()) * a,
                                window.blueF() + (text.blueF() - window.blueF()) * a);
    };
    p.fillRect(rect(), mix(0.04f));
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    // Narrows the slider by 3 on each side across the bar, but by only 1 at each end along it.
    const QMargins inset = orientation() == Qt::Vertical ? QMargins(3, 1, 3, 1) : QMargins(1, 3, 1, 3);
    p.fillRect(slider.marginsRemoved(inset), mix(isSliderDown() ? 0.45f : 0.3f));
    const bool vertical = orientation() == Qt::Vertical;
    const std::pair<QStyle::SubControl, QStyle::PrimitiveElement> arrows[] = {
        {QStyle::SC_ScrollBarSubLine, vertical ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowLeft},
        {QStyle::SC_ScrollBarAddLine, vertical ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight}};
    for (const auto& [control, arrow] : arrows) {
        QStyleOption o(opt);
        o.rect = style()->subControlRect(QStyle::CC_ScrollBar, &opt, control, this);
        // A style without arrow buttons may give an empty rectangle, and then no arrow is drawn.
        if (!o.rect.isEmpty()) style()->drawPrimitive(arrow, &o, &p, this);
    }
}

}  // namespace zk
