// The store's product list: the bar, the state tabs with counts, the search
// field with its filter button, the rows with their badges (swiped to delete
// while the user may edit), "more", and the bottom bar with the quota and
// "shopp_new". In one section of the "all" tab the rows carry drag handles and
// the list is pulled to refresh; in selection mode the rows carry ticks and
// the bottom bar publishes the selection, showing the batch's progress.
//
// Object names: "shop_product_list_page", "shop_product_tabs",
// "shop_product_search", "shop_product_list", "shop_product_row_<id>",
// "shop_product_swipe_<id>", "shop_product_more", "shop_product_empty",
// "shop_product_error", "shop_product_quota_full", "shop_product_new",
// "shop_product_stock_badge", "shop_product_back" / "shop_product_select_cancel",
// "shop_product_select" / "shop_product_select_all", "shop_product_sort_list",
// "shop_product_sort_<id>", "shop_product_drag_<id>", "shop_product_selrow_<id>",
// "shop_product_check_<id>", "shop_product_fail_<id>", "shop_product_pending_<id>",
// "shop_product_select_act", "shop_product_select_progress".
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "features/shop/editing/shop_product_list_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppbarWidget;
class AppLazyRows;
class AppRowColumn;
struct AppLazyHeights;
class ShopSelectAction;

// What a row of the list shows: its product and marks.
struct ShopProductDrawn {
    ShopProductBrief product;
    QString fail;
    bool pending = false;
};

}  // namespace zk

Q_DECLARE_TYPEINFO(zk::ShopProductDrawn, Q_RELOCATABLE_TYPE);

namespace zk {

struct ShopProductListViewParts {
    // The row's 48 by 48 thumbnail.
    std::function<QWidget*(const ShopProductBrief& product, const QString& merchantid, QWidget* parent)> thumb;
    std::function<void()> back;  // leaves the page
    TimeSource time = TimeSource::system();
};

class ShopProductListView : public QWidget {
    Q_OBJECT
public:
    ShopProductListView(ShopProductListController& controller, ShopProductListViewParts parts, QWidget* parent = nullptr);

    // The shown row a drop at a global point lands on (first or last beyond the ends); -1 without sortable rows.
    int sortIndexAt(const QPoint& global) const;

private:
    void redraw();
    void syncBar();
    void back();
    QWidget* body();
    QWidget* sortBody();
    QWidget* row(const ShopProductBrief& product, std::optional<int> dragIndex = std::nullopt);
    // The plain list's place for a product: its row made only near the view.
    QWidget* lazyRow(const ShopProductBrief& product);
    QWidget* bottom();
    QWidget* moreRow(QWidget* parent);
    bool appendRows();
    void refreshBottom();
    QString drawKey() const;
    // What a drawn row shows: the product with its batch reason and review mark.
    using Drawn = ShopProductDrawn;
    Drawn drawnOf(const ShopProductBrief& product) const;
    bool sameRow(const Drawn& drawn, const ShopProductBrief& product) const;

    ShopProductListController& m_c;
    ShopProductListViewParts m_parts;
    Rx<QString> m_title;
    AppbarWidget* m_bar = nullptr;
    ShopSelectAction* m_select = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_tabsBox = nullptr;
    QVBoxLayout* m_contentBox = nullptr;
    QWidget* m_header = nullptr;
    class AppSearchField* m_search = nullptr;
    QList<QPointer<QWidget>> m_sortRows;
    QPointer<QScrollArea> m_scroll;
    // The plain list as drawn: its rows, the box holding them and "more", the bottom bar, what each row shows.
    QPointer<AppRowColumn> m_rows;
    QPointer<AppLazyRows> m_lazy;
    std::shared_ptr<AppLazyHeights> m_heights;
    QPointer<QVBoxLayout> m_rowsBox;
    QPointer<QWidget> m_more;
    QPointer<QWidget> m_bottom;
    QList<Drawn> m_drawn;
    // The page and the marks (batch reasons, review marks) the rows were last compared with.
    quint64 m_drawnSerial = 0;
    QPair<int, int> m_drawnMarks;
    quint64 m_idsSerial = 0;
    QString m_drawnKey;
    QStringList m_tabLabels;
    QString m_bottomKey;
    bool m_pending = false;
};

}  // namespace zk
