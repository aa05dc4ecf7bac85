// A badge without an icon drawn by a widget that draws its own lines (a card of
// many), looking as an AppBadge of that label and tone: its size for the
// drawing widget's font, and the badge itself in rect.
#pragma once

#include "widgets/badge_tone.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace zk {

QSize appBadgeSize(const QString& label, const QFont& font, qreal points = 11);
void paintAppBadge(QPainter& p, const QRect& rect, const QString& label, BadgeTone tone, const QFont& font,
                   qreal points = 11);

}  // namespace zk
