// A grid of choice tiles under a title: dimension values, an option group's options
// or a combo group's items. A tap, a long press or a tile's minus becomes a new
// counts map by the group's ShopTileRule and goes to the owner, who stores it
// and passes it back (setArgs updates the tiles in place, their colours moving
// over 200 ms). The grid has 1 to 4 columns of tiles at least 96 points wide.
//
// Object names: the element's key; keyPrefix + "title", "tile-" + id,
// "minus-" + id, "count-" + id, "err".
#pragma once

#include "services/shop/cart/shop_tile_rule.h"
#include "widgets/ui/tap_target.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace zk {

class KitAnimation;

struct ShopOptionTile {
    QString id;     // the key in the counts map
    QString label;
    QString sub;    // the price add-on; "" none
    bool enabled = true;  // false: it can never be chosen
};

struct ShopOptionTilesArgs {
    QString title;
    QList<ShopOptionTile> tiles;
    ShopTileCounts counts;
    std::function<void(const ShopTileCounts& counts)> onChanged;
    ShopTileRule rule;
    bool showRule = false;
    QString error;         // "" none
    bool enabled = true;   // false while the owner is busy
    QString keyPrefix;
    QString key;
};

// One tile: a rounded box with its label, the add-on line, and while it holds
// portions its minus in the top start corner and "×n" in the top end corner.
class ShopOptionTileView : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 40;

    ShopOptionTileView(const ShopOptionTile& tile, const QString& keyPrefix, QWidget* parent = nullptr);
    ~ShopOptionTileView() override;

    // count 0: not chosen; withSub: the element shows a second line on every tile.
    // animate: the colours move over 200 ms (a tile not yet drawn takes them at once).
    void setState(int count, bool greyed, bool portions, bool minusActive, bool withSub, bool animate = true);
    void setTile(const ShopOptionTile& tile);
    const ShopOptionTile& data() const { return m_tile; }
    int count() const { return m_count; }
    bool chosen() const { return m_count > 0; }
    bool greyed() const { return m_greyed; }
    QToolButton* minusButton() const { return m_minus; }
    QLabel* countLabel() const { return m_countLabel; }
    // The box's colours as drawn now (they move over 200 ms).
    QColor fill() const;
    QColor border() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Look {
        QColor fill, border;
    };
    Look target() const;
    void placeCorners();

    ShopOptionTile m_tile;
    int m_count = 0;
    bool m_greyed = false;
    bool m_portions = false;
    bool m_withSub = false;
    Look m_from, m_to;
    bool m_painted = false;
    std::unique_ptr<KitAnimation> m_move;
    QToolButton* m_minus = nullptr;
    QLabel* m_countLabel = nullptr;
};

class ShopOptionTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 8;

    explicit ShopOptionTiles(ShopOptionTilesArgs args, QWidget* parent = nullptr);

    // New counts, error or state; the tiles stay when their ids are the same.
    void setArgs(ShopOptionTilesArgs args);
    const ShopOptionTilesArgs& args() const { return m_args; }
    ShopOptionTileView* tile(const QString& id) const;
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void refresh(bool animate = true);
    void place();
    void act(const QString& id, bool minus);
    int gridHeight(int width) const;
    int rowHeight() const;

    ShopOptionTilesArgs m_args;
    QLabel* m_title = nullptr;
    QWidget* m_grid = nullptr;
    QLabel* m_error = nullptr;
    QList<ShopOptionTileView*> m_tiles;
};

}  // namespace zk
