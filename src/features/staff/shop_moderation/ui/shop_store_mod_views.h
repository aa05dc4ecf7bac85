// The store moderation's two pages: the list of stores under its search field
// and one store's facts with its ban or unban.
#pragma once

#include "features/staff/shop_moderation/ui/shop_store_detail_blocks.h"

#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace zk {

class ShopStoreModListController;
class ShopStoreModDetailController;

// A list row's leading tile at the size given, for the store of that name.
using ShopStoreRowTile = std::function<QWidget*(const QString& name, const QString& merchantid, int size)>;

class ShopStoreModListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStoreModListView(ShopStoreModListController* controller, ShopStoreRowTile rowTile = {},
                                  QWidget* parent = nullptr);

private:
    void rebuild();

    ShopStoreModListController* m_controller;
    ShopStoreRowTile m_rowTile;
    QVBoxLayout* m_body = nullptr;
    QToolButton* m_official = nullptr;
};

class ShopStoreModDetailView : public QWidget {
    Q_OBJECT
public:
    ShopStoreModDetailView(ShopStoreModDetailController* controller, ShopStoreDetailParts parts, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopStoreModDetailController* m_controller;
    ShopStoreDetailParts m_parts;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
