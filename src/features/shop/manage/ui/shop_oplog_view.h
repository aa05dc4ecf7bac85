// A store's operation log: one row per entry (what was done, who did it,
// when), the next page's row or its error at the end, and the actor filter
// in the bar.
#pragma once

#include "core/clock.h"
#include "features/shop/manage/shop_oplog_controller.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class AppFilterButton;

class ShopOplogView : public QWidget {
    Q_OBJECT
public:
    ShopOplogView(ShopOplogController& controller, TimeSource time, QWidget* parent = nullptr);

    // The actor filter sheet over context's window; none when it was not confirmed.
    static QCoro::Task<std::optional<ShopOplogFilter>> filterSheet(QWidget* context, ShopOplogFilter current);

private:
    void rebuild();
    QWidget* body();

    ShopOplogController& m_controller;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    AppFilterButton* m_filter = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
