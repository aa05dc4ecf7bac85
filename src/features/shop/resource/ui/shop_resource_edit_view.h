// The resource editor's body: the kind line, the read-only notice, the basic
// card (names, group, staff member or seats, on/off) and, for a saved
// resource, the schedule row, the in-use line and the delete button. The page
// around it carries the title and the save action. Drawn again from the
// controller's state; the text fields keep their place and cursor.
//
// Object names: "shopres_edit_page", "shopres_kind_line", "shopres_edit_readonly",
// "shopres_name_<lang>" (the inputs), "shopres_group", "shopres_staff",
// "shopres_staff_error", "shopres_staff_retry", "shopres_seats" (its input
// "shopres_seats_input"), "shopres_on", "shopres_sched_row", "shopres_in_use",
// "shopres_delete".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopResEditController;

class ShopResourceEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopResourceEditView(ShopResEditController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QWidget* basicCard();
    QWidget* staffField();

    ShopResEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
