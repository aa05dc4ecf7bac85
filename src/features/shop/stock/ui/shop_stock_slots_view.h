// The week of a time-slot pool: the week bar (back, the range, forward), the
// zone note, and the slots by day with what is booked and left. A row opens
// the slot sheet when the user may change slots.
//
// Object names: "shopstk_slots_prev", "shopstk_slots_range", "shopstk_slots_next",
// "shopstk_slots_tz_note", "shopstk_slots_busy", "shopstk_slots_error",
// "shopstk_slots_list", "shopstk_slots_empty", "shopstk_slots_day_" + date,
// "shopstk_slot_" + start_ms, "shopstk_slot_left_" + start_ms.
#pragma once

#include "core/clock.h"

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zk {

class ShopStockSlotsController;

class ShopStockSlotsView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockSlotsView(ShopStockSlotsController& controller, TimeSource time = {}, QWidget* parent = nullptr);

    // Builds the week bar and body from the controller's state now.
    void rebuild();

private:
    QWidget* body();

    ShopStockSlotsController& m_controller;
    TimeSource m_time;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_zone = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};

// The slot sheet over its controller: the capacity field, its hint, the closed
// switch and the save button. Object names: "shopstk_slot_sheet",
// "shopstk_slot_cap_input", "shopstk_slot_closed_switch", "shopstk_slot_save".
class ShopSlotEditController;
class AppFormSheet;
AppFormSheet* shopSlotEditSheet(ShopSlotEditController& controller);

}  // namespace zk
