// The order search's page: the search key, the search field with its filter
// button, and below them the busy logo, the placeholder or the order cards
// with the "more" row, pulled down to search again.
//
// Object names: "shopops_ord_view", "shopops_ord_by" (its options
// "shopops_ord_by_<key>"), "shopops_ord_q", "shopops_ord_list", "shopops_ord_need_q",
// "shopops_ord_empty", "shopops_ord_error", "shopops_ord_more", "shopops_ord_more_busy",
// "admin_shop_ops_denied_orders"; the cards "shopops_ord_<orderid>".
#pragma once

#include "widgets/text_controller.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOpsOrderSearchController;

class ShopOpsOrderSearchView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsOrderSearchView(ShopOpsOrderSearchController* controller, QWidget* parent = nullptr);

private:
    void buildTop();
    void rebuild();

    QPointer<ShopOpsOrderSearchController> m_controller;
    TextController m_text;
    QWidget* m_top = nullptr;
    QVBoxLayout* m_topBox = nullptr;
    QWidget* m_deniedBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_busy = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_deniedLayout = nullptr;
};

}  // namespace zk
