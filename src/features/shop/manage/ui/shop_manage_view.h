// A store's console: its header (logo, name, badges, open state), the notices
// the owner should act on, the rows the user's standing allows, the clone card
// and the store-level actions. Pull down to reload.
#pragma once

#include "core/clock.h"
#include "features/shop/manage/ui/shop_console_rows.h"
#include "models/shop/common/shop_manage.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopManageController;

struct ShopManageViewParts {
    // The rows for the store as the user may see them, in order.
    std::function<QList<ShopConsoleRowView>(const ShopManage& store)> rows;
    // The store's logo at a size.
    std::function<QWidget*(const ShopManage& store, int size)> logo;
    // The clone card under the rows, reloading the console through reload; none when it does not show.
    std::function<QWidget*(const ShopManage& store, std::function<QCoro::Task<>()> reload)> cloneCard;
    TimeSource time = TimeSource::system();
};

class ShopManageView : public QWidget {
    Q_OBJECT
public:
    ShopManageView(ShopManageController& controller, ShopManageViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();
    QWidget* header(const ShopManage& store);
    QList<QWidget*> notices(const ShopManage& store);
    QWidget* rowsCard(const QList<ShopConsoleRowView>& rows);
    QList<QWidget*> actions(const ShopManage& store);

    ShopManageController& m_controller;
    ShopManageViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
