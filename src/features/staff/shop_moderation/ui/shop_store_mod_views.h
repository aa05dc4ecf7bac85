// The store moderation's two pages: the list of stores under its search field
// and one store's facts with its ban or unban.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopStoreModListController;
class ShopStoreModDetailController;

class ShopStoreModListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStoreModListView(ShopStoreModListController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopStoreModListController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

class ShopStoreModDetailView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStoreModDetailView(ShopStoreModDetailController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopStoreModDetailController* m_controller;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
