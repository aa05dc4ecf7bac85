// The notices of one category: a busy logo while nothing is there, a failure
// with a retry, or the rows under pull-to-refresh (swipe or long press
// deletes, a tap lands), with a spinner or a retry at the foot while the next
// page loads or failed.
//
// Object names: "shop_ntc_view", "shop_ntc_back", "shop_ntc_loading",
// "shop_ntc_fail", "shop_ntc_retry", "shop_ntc_list", "shop_ntc_empty",
// "shop_ntc_row_" + id (the swipe), "shop_ntc_" + id (the row),
// "shop_ntc_dot_" + id, "shop_ntc_more", "shop_ntc_more_retry".
#pragma once

#include "core/next_turn.h"
#include "core/rx.h"
#include "features/shop/shell/shop_notice_deps.h"
#include "models/shop/common/shop_notice.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopNoticeListController;

// The row of one notice: title, summary, time and the unread mark.
QWidget* shopNoticeRow(const ShopNoticeItem& item, std::function<void()> onTap, QWidget* parent = nullptr);

class ShopNoticeListView : public QWidget {
    Q_OBJECT
public:
    ShopNoticeListView(ShopNoticePagesDeps deps, ShopMsgCat cat, bool hasUnread, QWidget* parent = nullptr);
    ~ShopNoticeListView() override;

    ShopNoticeListController& controller() { return *m_c; }

private:
    void rebuild();
    void nearEnd();

    ShopNoticePagesDeps m_deps;
    ShopNoticeListController* m_c;
    Rx<QString> m_title;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_state = nullptr;  // the busy logo or the failure in place of the list
    QVBoxLayout* m_column = nullptr;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
