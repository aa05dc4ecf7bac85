// The account's stores: one row per store ("shop_mine_store_<id>") opening its
// console; a busy logo before the first answer, an error with a retry after a
// failed one, the feature-off panel when the shop is off.
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopMineController;

class ShopMineView : public QWidget {
    Q_OBJECT
public:
    // openCloneJobs: the user's clone jobs ("shop_mine_clone_jobs"); none shows no row.
    ShopMineView(ShopMineController& controller, TimeSource time, QWidget* parent = nullptr,
                 std::function<void()> openCloneJobs = {});

private:
    void rebuild();
    QWidget* body();

    ShopMineController& m_controller;
    TimeSource m_time;
    std::function<void()> m_openCloneJobs;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
