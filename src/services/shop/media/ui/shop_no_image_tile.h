// The system page's switch that hides shop pictures on metered networks: it
// reads and writes the device's choice (ShopNoImagePref), which the shop
// pages read when they open.
//
// Object names: "sys_shop_no_image" (the row), "sys_shop_no_image_switch".
#pragma once

#include "services/shop/media/shop_no_image_pref.h"

#include <QWidget>

namespace zk {

class AppSwitch;

class ShopNoImageTile : public QWidget {
    Q_OBJECT
public:
    explicit ShopNoImageTile(ShopNoImagePref pref = ShopNoImagePref(), QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    AppSwitch* toggle() const { return m_switch; }

private:
    ShopNoImagePref m_pref;
    bool m_on = false;
    AppSwitch* m_switch = nullptr;
};

}  // namespace zk
