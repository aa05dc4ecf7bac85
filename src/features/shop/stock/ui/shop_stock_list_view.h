// The stock page's pool list pane: the search field with its filter button,
// the count line, the pool rows with their badges and quantity, "more", and
// at the bottom (for those who may create a pool here) the quota note and
// "shopstk_new". The rows stay across pages and loads: a page appended builds
// only its own rows, a pool whose row reads differently gets it built again.
//
// Object names: "shopstk_search", "shopstk_list", "shopstk_rows", "shopstk_count", "shopstk_row_<id>",
// "shopstk_qty_<id>", "shopstk_empty", "shopstk_more", "shopstk_error",
// "shopstk_quota_full", "shopstk_new", "shopstk_feature_off".
#pragma once

#include "features/shop/stock/shop_stock_list_controller.h"

#include <QPointer>
#include <QWidget>

#include <tuple>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppRowColumn;
class AppSearchField;

class ShopStockListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockListView(ShopStockListController& controller, QWidget* parent = nullptr);

private:
    void redraw();
    // The rows drawn kept when the list only grew or some of its pools changed; false: drawn again whole.
    bool keepRows();
    QWidget* body();
    QWidget* row(const ShopStockRowView& pool);
    // "more" below the rows while the list goes on, and the bottom bar, each built again when what it shows changed.
    void syncMore();
    void syncBottom();
    QWidget* bottom();

    ShopStockListController& m_c;
    QWidget* m_header = nullptr;
    AppSearchField* m_search = nullptr;
    QVBoxLayout* m_content = nullptr;
    // The pool rows (placed by the column, so a page appended lays out only its rows),
    // the pools and locations they were read from and the rows as they read.
    QPointer<AppRowColumn> m_list;
    QList<ShopStockItem> m_seen;
    QList<ShopLocation> m_seenLocs;
    QList<ShopStockRowView> m_views;
    QPointer<QLabel> m_count;
    QPointer<QWidget> m_more;
    QPointer<QWidget> m_bottom;
    bool m_drawnFailed = false;
    std::tuple<bool, bool> m_drawnMore;             // a further page, one loading
    std::tuple<bool, bool, qint64> m_drawnBottom;  // may create, quota full, the quota
};

}  // namespace zk
