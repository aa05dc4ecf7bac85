// The store console's clone card: the clonable switch with its line, the
// store's link rows while it is clonable, and the rows that clone this store
// or import into it.
//
// Object names: "shop_manage_clone_section", "shop_manage_clone_card", "shop_manage_clonable",
// "shop_manage_clonable_sub", "shop_manage_clone_this", "shop_manage_import_here".
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopCloneCardController;
struct ShopManage;

class ShopCloneManageCard : public QWidget {
    Q_OBJECT
public:
    // linkRows: the store's copy-link and QR rows; none or empty without links. The card owns controller.
    ShopCloneManageCard(ShopCloneCardController* controller,
                        std::function<QList<QWidget*>(const ShopManage& store, QWidget* parent)> linkRows = {},
                        QWidget* parent = nullptr);

private:
    void rebuild();

    ShopCloneCardController* m_c;
    std::function<QList<QWidget*>(const ShopManage&, QWidget*)> m_linkRows;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace zk
