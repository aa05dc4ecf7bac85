// The search index's card at the top of the store list; no room at all while
// the status is unknown.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopIndexCardController;
struct ShopIndexStatus;

// The value column's texts of the expanded card, by row id.
QList<std::pair<QString, QString>> shopIndexRows(const ShopIndexStatus& status);

class ShopIndexCardView : public QWidget {
    Q_OBJECT
public:
    explicit ShopIndexCardView(ShopIndexCardController* controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopIndexCardController* m_controller;
    QVBoxLayout* m_box = nullptr;
};

}  // namespace zk
