/*
 * Decides whether a tap or a minus changes the chosen tiles, and words the rule for display. The
 * limit check runs from total() through full() to canAdd(); greyed() and tap() both ask canAdd(),
 * so a tile reported grey is one whose tap gives no new counts. The minimum holds back only the
 * clearing of a single choice: minus() and a multiple-choice deselect may go below it.
 */
#include "services/shop/cart/shop_tile_rule.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

int countOf(const ShopTileCounts& counts, const QString& id) { return std::max(0, counts.value(id, 0)); }

}  // namespace

// Single choice counting portions stays false even with each at 3; the same rule counting items is
// true.
bool ShopTileRule::portions() const { return each > 1 && (multi || counting == ShopTileCount::items); }

// The counts {a: 2, b: 1} total 2 by items and 3 by portions; zero and negative entries add
// nothing.
int ShopTileRule::total(const ShopTileCounts& counts) const {
    int n = 0;
    for (const int c : counts) {
        if (c <= 0) continue;
        n += counting == ShopTileCount::items ? 1 : c;
    }
    return n;
}

bool ShopTileRule::full(const ShopTileCounts& counts) const { return multi && max > 0 && total(counts) >= max; }

bool ShopTileRule::canAdd(const ShopTileCounts& counts, const QString& id) const {
    const int a = countOf(counts, id);
    const int most = std::max(each, 1);
    if (!multi) return a < 1 || (portions() && a < most);
    if (counting == ShopTileCount::portions) return !full(counts) && a < most;
    // Raising a tile already chosen adds no new item, so the group limit is not asked. With max 2,
    // each 3 and {a: 1, b: 1}, a may go to 2 while c is refused.
    return a < 1 ? !full(counts) : a < most;
}

bool ShopTileRule::greyed(const ShopTileCounts& counts, const QString& id) const {
    return multi && countOf(counts, id) < 1 && !canAdd(counts, id);
}

std::optional<ShopTileCounts> ShopTileRule::tap(const ShopTileCounts& counts, const QString& id) const {
    const int a = countOf(counts, id);
    if (multi) {
        // Where a tile holds at most one, a second tap takes it off; with portions, taps only
        // count up and minus() counts down.
        if (a > 0 && !portions()) {
            ShopTileCounts next = counts;
            next.remove(id);
            return next;
        }
        if (!canAdd(counts, id)) return std::nullopt;
        ShopTileCounts next = counts;
        next[id] = a + 1;
        return next;
    }
    // The new map holds this id alone, which drops the earlier choice.
    if (a < 1) return ShopTileCounts{{id, 1}};
    if (portions()) {
        if (a >= each) return std::nullopt;
        return ShopTileCounts{{id, a + 1}};
    }
    if (min < 1) return ShopTileCounts{};
    return std::nullopt;
}

std::optional<ShopTileCounts> ShopTileRule::minus(const ShopTileCounts& counts, const QString& id) const {
    const int a = countOf(counts, id);
    if (a < 1) return std::nullopt;
    ShopTileCounts next = counts;
    // The entry goes at zero because a map holds positive counts only.
    if (a == 1) next.remove(id);
    else next[id] = a - 1;
    return next;
}

QString ShopTileRule::text() const {
    const int a = min;
    const int b = multi ? max : 1;
    const QString unitKey = counting == ShopTileCount::portions && portions() ? QStringLiteral("shop_tiles_u_serving")
                                                                               : QStringLiteral("shop_tiles_u_item");
    // The unit agrees with the number next to it: "1 item", "2 items".
    const auto u = [&unitKey](int n) { return zk::trCount(unitKey, n); };
    QString out;
    if (a > 0 && b > 0 && a == b) {
        out = zk::tr(QStringLiteral("shop_tiles_must_n"), {{QStringLiteral("n"), QString::number(a)}, {QStringLiteral("u"), u(a)}});
    } else if (a > 0 && a < b) {
        out = zk::tr(QStringLiteral("shop_tiles_must_range"),
                     {{QStringLiteral("min"), QString::number(a)}, {QStringLiteral("max"), QString::number(b)}, {QStringLiteral("u"), u(b)}});
    } else if (a < 1) {
        out = b < 1 ? zk::tr(QStringLiteral("shop_tiles_optional"))
                    : zk::tr(QStringLiteral("shop_tiles_upto"), {{QStringLiteral("n"), QString::number(b)}, {QStringLiteral("u"), u(b)}});
    } else {
        // Reached when a minimum has no usable maximum above it, such as min 2 with max 0.
        out = zk::tr(QStringLiteral("shop_tiles_must_min"), {{QStringLiteral("n"), QString::number(a)}, {QStringLiteral("u"), u(a)}});
    }
    if (counting == ShopTileCount::items && portions())
        out = zk::tr(QStringLiteral("shop_tiles_with_each"), {{QStringLiteral("rule"), out}, {QStringLiteral("n"), QString::number(each)}});
    return out;
}

QString ShopTileRule::titleText(const QString& title, const ShopTileRule& rule, bool showRule) {
    if (!showRule) return title;
    return zk::tr(QStringLiteral("shop_tiles_title"), {{QStringLiteral("name"), title}, {QStringLiteral("rule"), rule.text()}});
}

int ShopTileRule::columnsFor(double width, double textScale) {
    const double scale = std::isfinite(textScale) ? std::clamp(textScale, 1.0, 2.0) : 1.0;
    // n tiles have n - 1 gaps, so one gap is added to the width first: 360 at scale 1 gives 368 /
    // 104 = 3.5, hence 3 columns.
    const double n = std::floor((width + 8) / (scale * 96 + 8));
    if (!std::isfinite(n)) return 1;
    return static_cast<int>(std::clamp(n, 1.0, 4.0));
}

}  // namespace zk
