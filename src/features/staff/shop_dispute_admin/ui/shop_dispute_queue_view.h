// The dispute queue page: the bar with its filter button (the badge "1" while
// only the operator's own disputes are listed), the state tabs, and the list
// of dispute cards that asks for the next page near its end.
//
// Object names: "admin_shopd_view", "admin_shopd_back", "admin_shopd_filter",
// "admin_shopd_tabs", "admin_shopd_list", "admin_shopd_busy", "admin_shopd_error",
// "admin_shopd_empty", "admin_shopd_more", a card "admin_shopd_row_" + id with its
// due line "admin_shopd_due_" + id.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppFilterButton;
class AppTabStrip;
class ShopDisputeQueueController;
struct ShopDisputeQueueItem;

class ShopDisputeQueueView : public QWidget {
    Q_OBJECT
public:
    explicit ShopDisputeQueueView(ShopDisputeQueueController* controller, QWidget* parent = nullptr);
    QScrollArea* list() const { return m_scroll; }

private:
    void rebuild();
    QWidget* card(const ShopDisputeQueueItem& row, qint64 now);

    QPointer<ShopDisputeQueueController> m_controller;
    AppFilterButton* m_filter = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QVBoxLayout* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QHash<QString, QPointer<QWidget>> m_cards;  // by the row's id and what it shows
};

}  // namespace zk
