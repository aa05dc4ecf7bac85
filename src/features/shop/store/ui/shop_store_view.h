// The store page's view: the body states (switched off, gone, loading, failed),
// then the store's header, the tab strip and the intro and items tabs, with the
// cart bar under the items tab. Built again when what it shows changes.
//
// Object names: "shop_store_off", "shop_store_gone", "shop_store_busy",
// "shop_store_error", "shop_store_header", "shop_store_name", "shop_store_id",
// "shop_store_followers", "shop_store_open", "shop_store_tabs", "shop_store_tab_intro",
// "shop_store_tab_items", "shop_store_tab_review", "shop_store_intro",
// "shop_store_loc_card", "shop_store_hours_toggle", "shop_store_sections",
// "shop_store_items_gone", "shop_store_items_empty", "shop_store_menu_error",
// "shop_store_login", "shop_store_bar_<location>", "shop_store_title",
// "shop_store_compact_line", "shop_store_follow", "shop_store_share",
// "shop_store_contact", "shop_store_loc_pick", "shop_store_search",
// "shop_store_search_results", "shop_store_layout_<location>", "shop_rail_n_<id>",
// per card "shop_buy_<product>", "shop_buy_step_<product>", "shop_buy_pick_<product>",
// "shop_buy_pick_n_<product>".
#pragma once

#include "core/next_turn.h"
#include "core/rx.h"
#include "features/shop/store/ui/shop_store_view_parts.h"
#include "layout/menu_item.h"
#include "layout/title_avatar.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopStoreController;

class ShopStoreView : public QWidget {
    Q_OBJECT
public:
    ShopStoreView(ShopStoreController& page, ShopStoreViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    QWidget* header();
    // The shown profile under the page's checked merchant id.
    ShopStoreInfo checkedInfo() const;
    QWidget* introTab();
    QWidget* itemsTab();
    QWidget* locationCard();
    QWidget* listing(int viewMode, QWidget* parent);
    void refillItems();
    QWidget* buyAction(const ShopCardValue& card, QWidget* parent);
    QWidget* railBadge(const QString& sectionid);
    void openFilter();

    ShopStoreController& m_page;
    ShopStoreViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_itemsHolder;
    QPointer<QWidget> m_promo;
    // The review tab: kept across rebuilds and tab changes, so its filter and place stay.
    QPointer<QWidget> m_reviews;
    bool m_fillingContent = false;
    Rx<std::optional<TitleAvatar>> m_avatar;
    Rx<QList<MenuItem>> m_menus;  // the bar's: the store's link and QR card once its profile is there
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
