// Texts and tags drawn by the one widget of a list tile or a grid cell, placed
// and sized as the labels, badges and box layouts they stand for: a page of
// tiles spent its frames creating, polishing and laying out a dozen widgets
// each. Measures are per font and text, taken when first needed.
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

namespace zk::sys_ops_painted {

// A one-line plain label's size hint for its text.
QSize labelSize(const QFont& font, const QString& text);
// The gap a box layout on w leaves between two items when given none.
int boxGap(const QWidget* w);

// A tag as AppBadge draws it, in the font of the widget drawing it.
struct Chip {
    QString text;
    BadgeTone tone = BadgeTone::neutral;
    std::optional<AppIcon> icon;
};
QFont chipFont(const QFont& widgetFont);
QSize chipSize(const QFont& chipFont, const Chip& chip);
int chipMinimumWidth(const QFont& chipFont, const Chip& chip);
void paintChip(QPainter& p, const QRect& rect, const Chip& chip, const QFont& chipFont, qreal dpr);

// The measures above, kept for the texts a page's tiles repeat (a platform's
// name, a state's tag, a chevron): the page holds one for all of its tiles.
class TextMeasures {
public:
    QSize label(const QFont& font, const QString& text);
    QSize chip(const QFont& font, const Chip& chip);
    int chipMinimum(const QFont& font, const Chip& chip);
    // A one-line text's width with ElidedLabel's slack (its size hint).
    int elidedLabelWidth(const QFont& font, const QString& text);

private:
    template <class F>
    QSize kept(char kind, const QFont& font, const QString& text, F&& measure);
    QHash<QString, QSize> m_sizes;
};

// Text as a label draws it in rect (left, centred in its height), cut at rect's edge.
void paintText(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color);

}  // namespace zk::sys_ops_painted
