// The store picker's page: the search field, the count of ticked stores (when
// several may be ticked), then the pinned stores, a divider and the results.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopBcastStorePickController;

class ShopBcastStorePickView : public QWidget {
    Q_OBJECT
public:
    explicit ShopBcastStorePickView(ShopBcastStorePickController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopBcastStorePickController& m_c;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;
    QWidget* m_done = nullptr;
};

}  // namespace zk
