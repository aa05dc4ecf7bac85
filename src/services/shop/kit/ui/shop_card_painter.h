// Paints the buyer's product and store cards: the list delegate paints every
// row with it and ShopCardRefView paints its one card, so no card is a
// widget. A card is as tall as the lines it has (a large card's height
// follows its column width); a list's row is as tall as its tallest card.
//
// Product card: title, badges (official, sale, low stock), meta line and
// price; the cover at 80 points in thumb, square above the text in large,
// none in text mode (its price at the end). Store card: a 48-point logo or
// letter tile, name, badges, then the category, place, status and distance
// lines that have text. A picture is scaled to its box once per size and then
// copied (see ShopCoverKey).
#pragma once

#include "models/shop/common/shop_browse.h"
#include "services/shop/kit/shop_card_text.h"
#include "services/shop/kit/shop_view_mode.h"

#include <QCache>
#include <QFont>
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

namespace zk {

class ShopCardPictures;
class ThemeColor;
struct ShopCategoryTree;

struct ShopCardPaint {
    const ThemeColor* theme = nullptr;  // null: the present skin's
    ShopCardPictures* pictures = nullptr;  // null: letter tiles only
    const ShopCategoryTree* tree = nullptr;  // the cached tree for store categories
    bool noImage = false;  // pictures hidden (data saving): letter tiles
    bool hovered = false;
    bool pressed = false;
};

// A badge as a card draws it: its box and the text shown in it.
struct ShopCardBadgeBox {
    QRect box;
    QString shown;
};

// A picture as a card shows it: scaled to cover a box of a size.
struct ShopCoverKey {
    qint64 image = 0;  // the picture's QImage::cacheKey()
    QSize size;
    qreal dpr = 1;
    bool operator==(const ShopCoverKey& o) const {
        return image == o.image && size == o.size && qFuzzyCompare(dpr, o.dpr);
    }
};
inline size_t qHash(const ShopCoverKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.image, k.size.width(), k.size.height(), qRound(k.dpr * 100));
}
// Costs in KiB.
using ShopCoverCache = QCache<ShopCoverKey, QImage>;

class ShopCardPainter {
public:
    // The fitted covers kept: a few screens of the large grid's.
    static constexpr int kCoverCacheKb = 16 * 1024;

    static constexpr int kThumbCover = 80;
    static constexpr int kStoreLogo = 48;
    static constexpr int kRadius = 8;
    static constexpr int kGridGap = 6;  // between the cells of the large grid

    explicit ShopCardPainter(QFont base);

    // The height of a product card of a mode at a cell width with every line
    // it can show (two title lines, badges, the meta line).
    int productHeight(ShopViewMode mode, int width) const;
    // The height of what a card shows: its title's lines and the badge and
    // text lines it has, at least its picture's.
    int heightOf(const ShopCardValue& card, ShopViewMode mode, int width, const ShopCategoryTree* tree = nullptr) const;
    // Gone cards, skeletons and retry rows of ShopCardRefView.
    int plainHeight() const;

    // Badges in one row of rect, 4 apart, each as wide as its text in font
    // while the row has room, else sharing the width (then elided).
    static QList<ShopCardBadgeBox> layBadges(const QRect& rect, const QList<ShopCardBadge>& badges, const QFont& font);

    void paint(QPainter& p, const QRect& rect, const ShopCardValue& card, ShopViewMode mode, const ShopCardPaint& how) const;
    void paintProduct(QPainter& p, const QRect& rect, const ShopProductItem& item, ShopViewMode mode,
                      const ShopCardPaint& how) const;
    void paintStore(QPainter& p, const QRect& rect, const ShopStoreItem& item, bool noLogo, const ShopCardPaint& how) const;

private:
    QFont sized(double points, int weight = QFont::Normal) const;
    int productHeight(const ShopProductItem& item, ShopViewMode mode, int width) const;
    int storeHeight(const ShopStoreItem& item, const ShopCategoryTree* tree) const;

    QFont m_base;
    QFont m_title;
    QFont m_small;
    QFont m_badge;
    int m_titleLine = 0;
    int m_smallLine = 0;
    int m_badgeHeight = 0;
    int m_priceLine = 0;
    // Covers fitted to their boxes, so a frame copies them instead of scaling
    // each again.
    mutable ShopCoverCache m_covers{kCoverCacheKb};
};

}  // namespace zk
