// Paints a card message's bubble content: a product (cover, title, price) or
// a store (logo, name, open state and region) at one fixed size, whatever
// state the card is in (skeleton, retry line, gone line), so a row never
// changes its height; a message that shows no card paints its text line.
#pragma once

#include "features/shop/share/shop_card_bubbles.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace zk {

namespace shop_card_bubble {

inline constexpr int kMaxWidth = 260;
inline constexpr int kPicture = 56;
inline constexpr int kRadius = 8;

struct Colors {
    QColor text;
    QColor muted;
    QColor fill;
};

QSize size(bool card, const QString& line, const QFont& font, int maxWidth);
// picture: the card's decoded cover or logo; a null image, a letter tile.
void paint(QPainter* p, const QRect& box, const ShopCardLook& look, const QFont& font, const Colors& colors,
           const QImage& picture);

}  // namespace shop_card_bubble

}  // namespace zk
