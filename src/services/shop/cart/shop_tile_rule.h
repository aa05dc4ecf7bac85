// What a tap on an option tile may do: single or multiple choice, the fewest
// and most choices, the most of one tile, and whether the limits count tiles
// or portions. Pure; every answer is a new counts map, the given one is kept.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Tile id -> a positive count; a tile without an entry has 0.
using ShopTileCounts = QMap<QString, int>;

enum class ShopTileCount {
    items,     // min and max count how many tiles are chosen
    portions,  // they count the sum of all counts
};

struct ShopTileRule {
    bool multi = false;
    int min = 0;   // 0 or less: optional
    int max = 0;   // 0 or less: no limit
    int each = 1;  // most of one tile
    ShopTileCount counting = ShopTileCount::items;

    // One tile may hold more than one: it then shows its count and a minus.
    bool portions() const;
    int total(const ShopTileCounts& counts) const;
    bool full(const ShopTileCounts& counts) const;
    bool canAdd(const ShopTileCounts& counts, const QString& id) const;
    // An unchosen tile that cannot be added; a chosen one never is.
    bool greyed(const ShopTileCounts& counts, const QString& id) const;
    // The new counts, none when the tap changes nothing.
    std::optional<ShopTileCounts> tap(const ShopTileCounts& counts, const QString& id) const;
    std::optional<ShopTileCounts> minus(const ShopTileCounts& counts, const QString& id) const;

    // The rule as a group's title carries it ("shop_tiles_*").
    QString text() const;
    // The title with the rule when showRule ("shop_tiles_title"), else the title.
    static QString titleText(const QString& title, const ShopTileRule& rule, bool showRule);
    // Tile columns for a width: tiles are at least 96 points (times the text
    // scale, held to 1..2) wide with 8 between them; 1 to 4 columns.
    static int columnsFor(double width, double textScale);

    bool operator==(const ShopTileRule&) const = default;
};

}  // namespace zk
