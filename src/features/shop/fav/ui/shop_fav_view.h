// The favourites page's view: the app bar (its back leaves selection first,
// as does the window's back), the three tabs, the merge note and the rows of
// the tab shown. Rows swipe (or long press) to delete; their context menu
// deletes too. The cards inside the rows come from the builder the page's
// register function hands in.
//
// Object names: "shopfav_view", "shopfav_back" (in selection
// "shopfav_select_cancel"), "shopfav_tabs", "shopfav_select",
// "shopfav_select_all", "shopfav_trail_clear",
// "shopfav_merge_skipped", "shopfav_list", "shopfav_row_<id>",
// "shopfav_check_<id>", "shopfav_day_<index>", "shopfav_empty",
// "shopfav_error", "shopfav_page_error", "shopfav_select_act".
#pragma once

#include "features/shop/fav/shop_fav_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class AppbarWidget;
class ShopSelectAction;
class ShopSelectBottom;

// What a row shows: a server favourite (entry), or a card named by kind,
// merchant and product (guest favourites and the trail).
struct ShopFavCardArgs {
    const ShopFavEntry* entry = nullptr;
    int kind = ShopFavEntry::kProduct;
    QString merchantid;
    QString productid;
};
using ShopFavCardBuilder = std::function<QWidget*(const ShopFavCardArgs&, QWidget* parent)>;

class ShopFavView : public QWidget {
    Q_OBJECT
public:
    ShopFavView(ShopFavController& controller, ShopFavCardBuilder card, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void rebuild();
    void syncBar();
    // Back: leaves selection while it may, else the page (to the shop home without history).
    void back();
    void armBackStep();
    void buildBar(QVBoxLayout* column);
    void buildBody(QVBoxLayout* column);
    QWidget* row(const QString& id, QWidget* content);
    void onScroll(int value);

    ShopFavController& m_c;
    ShopFavCardBuilder m_card;
    TimeSource m_time;
    Rx<QString> m_title;
    AppbarWidget* m_bar = nullptr;
    ShopSelectAction* m_select = nullptr;
    ShopSelectBottom* m_bottom = nullptr;
    bool m_backArmed = false;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QScrollArea> m_scroll;
    bool m_pending = false;
};

}  // namespace zk
