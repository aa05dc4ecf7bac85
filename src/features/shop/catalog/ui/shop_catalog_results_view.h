// The results of one catalogue query: a list of rows in the thumb and text
// modes, a grid of tiles in the large mode, the "more" row while the server
// has more, the loading, failed and empty states; pulled down, the first page
// loads again past the cache. In selection mode each row and tile carries its
// tick and a tap toggles it.
//
// Object names: "shopcat_list_error", "shopcat_empty", "shopcat_list_thumb",
// "shopcat_list_text", "shopcat_list_large", "shopcat_more", per item
// "shopcat_row_<id>", "shopcat_std_<id>", "shopcat_used_<id>",
// "shopcat_price_<id>", "shopcat_check_<id>".
#pragma once

#include "features/shop/catalog/shop_catalog_controller.h"
#include "services/shop/kit/ui/shop_browse_layout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

struct ShopCatalogViewParts {
    // The item's cover at a size in points (48 in rows, the tile's width in the grid).
    std::function<QWidget*(const ShopCatalogItem& item, int size, QWidget* parent)> cover;
    std::function<void()> back;
    TimeSource time;
};

// One grid tile: the cover square with the badges over its top start corner
// (and the tick over its bottom end corner in selection mode), the title and the price.
class ShopCatalogTile : public QWidget {
    Q_OBJECT
public:
    ShopCatalogTile(const ShopCatalogItem& item, const QString& currency, ShopListSelect* select, QWidget* cover,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    // Places the parts for a tile width and line height.
    void place(int width, int line);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_onTap;
    QWidget* m_cover = nullptr;
    QWidget* m_badges = nullptr;
    QWidget* m_check = nullptr;
    QWidget* m_title = nullptr;
    QWidget* m_price = nullptr;
    int m_line = 17;
};

// The large mode's tiles in ShopCatalogGrid's columns, placed for the width.
class ShopCatalogGridView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCatalogGridView(QList<ShopCatalogTile*> tiles, QWidget* parent = nullptr);
    int columns() const { return m_columns; }
    const QList<ShopCatalogTile*>& tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);
    QList<ShopCatalogTile*> m_tiles;
    int m_columns = 2;
};

class ShopCatalogResultsView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogResultsView(ShopCatalogController& page, std::unique_ptr<ShopCatalogResults> results, ShopViewMode mode,
                           const ShopCatalogViewParts& parts, QWidget* parent = nullptr);
    ~ShopCatalogResultsView() override;

    ShopCatalogResults& results() const { return *m_results; }
    ShopViewMode mode() const { return m_mode; }

private:
    void rebuild();
    QWidget* row(const ShopCatalogItem& item, bool selecting);
    QWidget* moreRow(bool loadingMore);

    ShopCatalogController& m_page;
    ShopCatalogResults* m_results;
    ShopViewMode m_mode;
    ShopCatalogViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    bool m_selecting = false;
};

// The badges of an item ("shopcat_std_<id>", "shopcat_used_<id>"), spaced by gap; null when it has none.
QWidget* shopCatalogBadges(const ShopCatalogItem& item, int gap, QWidget* parent = nullptr);
// The reference price at a size ("shopcat_price_<id>"); null without one.
QWidget* shopCatalogPrice(const ShopCatalogItem& item, const QString& currency, double size, QWidget* parent = nullptr);

}  // namespace zk
