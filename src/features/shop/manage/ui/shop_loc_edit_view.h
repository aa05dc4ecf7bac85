// The location editor's body: the read-only notice, the card of names, kind,
// phone, place, precision and zone, the venue card, and for a saved location
// the rows of its hours, visibility, staff and the invitation. It is drawn
// again when a value, the saving flag or (after the first save attempt) an
// error changes; typing alone keeps the fields as they are.
//
// Object names: "shop_loc_edit_page", "shop_loc_readonly", "shop_loc_name_<lang>",
// "shop_loc_kind" (options "shop_loc_kind_<n>"), "shop_loc_phone",
// "shop_loc_phone_f", "shop_loc_phone_err", "shop_loc_place",
// "shop_loc_place_err", "shop_loc_blur", "shop_loc_tz" (options
// "shop_loc_tz_<zone>"), "shop_loc_venue", "shop_loc_hours", "shop_loc_vis",
// "shop_loc_staff", "shop_loc_invite"; "shop_loc_save" on the bar.
#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopLocEditController;

class ShopLocEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopLocEditView(ShopLocEditController& controller, QWidget* parent = nullptr);

private:
    // What the drawing depends on; typing changes it only once errors show.
    QString look() const;
    void schedule();
    void redraw();
    QWidget* body();

    ShopLocEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    QString m_look;
    bool m_pending = false;
};

// The page: the app bar (the editor's title, back asking before dropping
// edits, save) over the body. The page owns the controller.
QWidget* shopLocEditPage(ShopLocEditController* controller);

}  // namespace zk
