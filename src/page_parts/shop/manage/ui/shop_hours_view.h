// The opening-hours page's body over its controller: the busy logo or the
// load error, then the zone line, the lock notice of a read-only page, the
// danger notice of a failed check (brought into view over 250 ms), the follow
// switch, the seven days' segment editors and the exception cards with the
// add row while not following, and the rest tile. shopHoursPage frames it
// with the app bar and its save button.
//
// Object names: "shop_hours_page", "shop_hours_error", "shop_hours_tz",
// "shop_hours_locked", "shop_hours_err", "shop_hours_follow",
// "shop_hours_day_<d>" (segment keys "shop_hours_d<d>_..."),
// "shop_hours_exc_<i>", "shop_hours_exc_past_<i>", "shop_hours_exc_del_<i>",
// "shop_hours_exc_closed_<i>" (segment keys "shop_hours_x<i>_..."),
// "shop_hours_exc_add", "shop_hours_rest", "shop_hours_rest_text",
// "shop_hours_rest_end", and "shop_hours_save" on the bar.
#pragma once

#include "core/clock.h"
#include "services/shop/places/ui/shop_time_segments.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace zk {

class KitAnimation;
class ShopHoursController;

class ShopHoursView : public QWidget {
    Q_OBJECT
public:
    // pick: how a segment is picked (the two time wheels when none).
    ShopHoursView(ShopHoursController& controller, ShopSegPicker pick = {}, TimeSource time = {},
                  QWidget* parent = nullptr);
    ~ShopHoursView() override;

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* plan();
    QWidget* excCard(int index);
    QWidget* restCard();
    void revealError();

    ShopHoursController& m_c;
    ShopSegPicker m_pick;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    std::unique_ptr<KitAnimation> m_scroll;
    quint64 m_errorRaised = 0;
    bool m_pending = false;
};

// The page: the app bar with the source's title, back (asks before dropping
// edits) and save, over the body. The page owns the controller.
QWidget* shopHoursPage(ShopHoursController* controller, ShopSegPicker pick = {}, TimeSource time = {});

}  // namespace zk
