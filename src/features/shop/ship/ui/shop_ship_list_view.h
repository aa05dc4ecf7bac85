// A store's shipping templates under the page's bar: the hint, a stale notice
// when a reload failed over a list still shown, the count against the store's
// limit, one row per template (swiped or long-pressed away by those who may
// edit) and the add row. Pulling the list down reloads it from the server.
//
// Object names: "shopship_list", "shopship_loading", "shopship_error", "shopship_retry",
// "shopship_off_panel", "shopship_hint", "shopship_stale", "shopship_stale_retry", "shopship_count",
// "shopship_card", "shopship_empty", "shopship_tpl_<tplid>", "shopship_off_<tplid>", "shopship_add",
// "shopship_full".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopShipTplListController;

class ShopShipTplListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopShipTplListView(ShopShipTplListController& controller, TimeSource time = {},
                                 QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* row(int index);

    ShopShipTplListController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_off = nullptr;
};

}  // namespace zk
