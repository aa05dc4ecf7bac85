// The card the resources and group pages list resources on: rows in the given
// order (a drag handle, the name with an "off" badge, the seats or staff
// member and the schedule, a chevron), sorted by dragging and deleted by a
// swipe or a long press while the user may edit, and an add row.
//
// Object names: the list "shopres_res_list", rows "shopres_r_<id>", handles
// "shopres_r_drag_<id>", off badges "shopres_r_off_<id>", the add row
// "shopres_res_add", the empty line "shopres_res_none".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/resource/shop_resource.h"
#include "widgets/ui/app_form_card.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

struct ShopResListCardArgs {
    ShopManage store;  // its lang names a resource without a name in uiLang
    QList<ShopResource> resources;
    bool canEdit = false;
    QString uiLang = QStringLiteral("zh");
    std::function<void(const ShopResource&)> onOpen;
    std::function<void(const ShopResource&)> onDelete;
    // The old index and the one the moved row takes after the move.
    std::function<void(int from, int to)> onReorder;
    std::function<void()> onAdd;
    TimeSource time;
};

class ShopResListCard : public AppFormCard {
    Q_OBJECT
public:
    explicit ShopResListCard(ShopResListCardArgs args, QWidget* parent = nullptr);

private:
    QWidget* row(const ShopResource& r, QWidget** handleOut);

    ShopResListCardArgs m_args;
};

}  // namespace zk
