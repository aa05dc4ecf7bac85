// The clone wizard's pick page (sections and products of the source, with a
// search, the counter against the limit and the done button) and the sheet on
// which an import's overwritten settings are ticked.
//
// Object names: "shop_clone_pick_page", "shop_clone_pick_tabs", "shop_clone_pick_counter", "shop_clone_pick_error",
// "shop_clone_pick_loading", "shop_clone_pick_sec_<key>" (+ "_box"), "shop_clone_pick_search",
// "shop_clone_pick_search_error", "shop_clone_pick_searching", "shop_clone_pick_list", "shop_clone_pick_prod_<key>"
// (+ "_box"), "shop_clone_pick_more", "shop_clone_pick_done"; the sheet "shop_clone_ow_sheet", "shop_clone_ow_list",
// "shop_clone_ow_<item>" (+ "_box"), "shop_clone_ow_ok".
#pragma once

#include "core/clock.h"
#include "models/shop/clone/shop_clone.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class ShopClonePickController;

class ShopClonePickView : public QWidget {
    Q_OBJECT
public:
    ShopClonePickView(ShopClonePickController& controller, std::function<void()> onBack, TimeSource time = {},
                      QWidget* parent = nullptr);

private:
    void rebuild();
    void fillSections();
    void fillProducts();

    ShopClonePickController& m_c;
    TimeSource m_time;
    AppTabStrip* m_tabs = nullptr;
    QVBoxLayout* m_counter = nullptr;
    QStackedWidget* m_stack = nullptr;
    QVBoxLayout* m_state = nullptr;  // the page's busy or error state
    QVBoxLayout* m_sections = nullptr;
    QVBoxLayout* m_products = nullptr;
};

class ShopCloneOverwriteSheet : public QWidget {
    Q_OBJECT
public:
    ShopCloneOverwriteSheet(QList<ShopCloneOverwriteView> offered, const QStringList& chosen,
                            QWidget* parent = nullptr);
    const QStringList& ticked() const { return m_on; }

private:
    void fill();

    QList<ShopCloneOverwriteView> m_offered;
    QStringList m_on;  // in the offered order
    QVBoxLayout* m_rows = nullptr;
};

// The sheet over the window; the ticked items on confirm, none when dismissed.
QCoro::Task<std::optional<QStringList>> showShopCloneOverwriteSheet(QList<ShopCloneOverwriteView> offered,
                                                                    QStringList chosen);

}  // namespace zk
