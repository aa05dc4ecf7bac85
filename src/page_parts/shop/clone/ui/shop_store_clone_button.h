// The storefront's store page offers its clone here: the button under a store
// that lets others clone it, for a signed-in user who is none of its staff.
//
// Object names: "shop_store_clone".
#pragma once

#include <QPushButton>

#include <functional>

namespace zk {

class ShopStoreCloneButton : public QPushButton {
    Q_OBJECT
public:
    explicit ShopStoreCloneButton(std::function<void()> onClone, QWidget* parent = nullptr);
};

}  // namespace zk
