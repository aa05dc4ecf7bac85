// The system page's switch that hides shop pictures on metered networks. It
// is kept on the device under "shop_no_image_metered": on is stored as true,
// off removes the key. The shop pages read it when they open.
//
// Object names: "sys_shop_no_image" (the row), "sys_shop_no_image_switch".
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class AppSwitch;
class KvBox;

class ShopNoImageTile : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kKey = "shop_no_image_metered";

    // box: the device's default key-value box.
    explicit ShopNoImageTile(std::function<KvBox&()> box, QWidget* parent = nullptr);
    static bool read(KvBox& box);
    static void write(KvBox& box, bool on);
    bool isOn() const { return m_on; }
    AppSwitch* toggle() const { return m_switch; }

private:
    std::function<KvBox&()> m_box;
    bool m_on = false;
    AppSwitch* m_switch = nullptr;
};

}  // namespace zk
