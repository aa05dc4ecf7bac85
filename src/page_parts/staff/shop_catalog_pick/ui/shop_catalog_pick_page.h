// The catalogue pick's page: the app bar, the search field (searching on
// submit only) and the entries with their state; "more" pages on. Pushed
// above the shell, it answers the tapped entry's id, none after back.
#pragma once

#include "page_parts/staff/shop_catalog_pick/shop_catalog_pick_controller.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zk {

class ShopCatalogPickView : public QWidget {
    Q_OBJECT
public:
    explicit ShopCatalogPickView(ShopCatalogPickController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopCatalogPickController* m_controller;
    QVBoxLayout* m_list = nullptr;
};

// One listed catalogue entry's id, none when left.
QCoro::Task<std::optional<QString>> pickShopCatalogEntry(std::shared_ptr<ShopLibraryAdminApi> api);

}  // namespace zk
