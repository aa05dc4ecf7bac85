// The group page's body: the busy logo or the error state until the page's
// lists are read, then the group's kind and allocation in one line, the notice
// of a group that is off, and the members' card. The page around it carries
// the group's name and the edit button.
//
// Object names: "shopres_gv_page", "shopres_gv_error", "shopres_gv_info",
// "shopres_gv_off"; the card's are the list card's.
#pragma once

#include "core/clock.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopResGroupController;

class ShopResGroupView : public QWidget {
    Q_OBJECT
public:
    explicit ShopResGroupView(ShopResGroupController& controller, TimeSource time = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();

    ShopResGroupController& m_c;
    TimeSource m_time;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
