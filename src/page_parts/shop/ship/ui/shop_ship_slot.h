// The product editor's shipping section: the express and local-delivery
// template fields of the modes the product delivers by, the capability
// notices, and the shipping warnings. Drawn again whenever its model changes.
//
// Object names: "shopship_slot_express" (options "shopship_slot_express_"),
// "shopship_slot_local" (options "shopship_slot_local_"),
// "shopship_cap_off_express", "shopship_cap_off_local", "shopship_slot_na",
// "shopship_slot_loading", "shopship_slot_error" (retry "shopship_slot_retry"),
// "shopship_warn_<code>".
#pragma once

#include "page_parts/shop/ship/shop_ship_slot_model.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopShipSlot : public QWidget {
    Q_OBJECT
public:
    // Takes the model; it starts loading at once.
    explicit ShopShipSlot(ShopShipSlotModel* model, QWidget* parent = nullptr);

    ShopShipSlotModel& model() { return *m_model; }

private:
    void schedule();
    void redraw();
    QWidget* field(int kind);

    ShopShipSlotModel* m_model;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
