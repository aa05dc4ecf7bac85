/*
 * Draws the staff page from the controller's state and sends taps back to the controller. The
 * first draw happens in the constructor; each later state change queues one, and changes that
 * arrive together share it. A draw clears the column and builds a single new body: the error, the
 * busy logo or the full list. No row widget outlives a redraw, so lasting state belongs in the
 * controller.
 */
#include "features/shop/manage/ui/shop_staff_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/shop/manage/shop_staff_controller.h"
#include "features/shop/manage/ui/shop_staff_rows.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_staff_view_detail {

// Takes the serial number when the name is empty, so a nameless member gets its first digit rather
// than a question mark.
QWidget* letterIcon(const QString& name, const QString& sn) {
    return shopStaffLetter(name.isEmpty() ? sn : name, 36);
}

// The name, then a badge when there is one.
QWidget* titleWith(const QString& text, AppBadge* badge) {
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(shopFormLine(text, "", 1, 14), 0);
    if (badge) h->addWidget(badge, 0);
    // The stretch takes the spare width, so the badge stays right beside the name instead of
    // drifting to the far edge.
    h->addStretch(1);
    return box;
}

QString snLine(const QString& sn) {
    return zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + sn;
}

}  // namespace shop_staff_view_detail

ShopStaffView::ShopStaffView(ShopStaffController& controller, ShopStaffBookableTileMaker tile, QWidget* parent)
    : QWidget(parent), m_c(controller), m_tile(std::move(tile)) {
    setObjectName(QStringLiteral("shop_staff_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopStaffState&) { schedule(); });
    redraw();
}

void ShopStaffView::schedule() {
    // Drawn after the change's own signal returns: a row may be deleting itself from its own event.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised while redraw() runs queues another draw
            // instead of being lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopStaffView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        // The stretch of 1 gives the body the full height of the column, whichever of its three
        // forms it takes.
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopStaffView::memberRow(const ShopStaff& row) {
    namespace d = shop_staff_view_detail;
    // The location is part of the id because the user id alone need not be unique in the list.
    // User 7 at location 0 gives 7_0, so the row is named shop_staff_7_0.
    const QString id = row.userid + QLatin1Char('_') + row.locationid;
    const QString shownName = row.name.isEmpty() ? row.sn : row.name;
    AppBadge* pending = nullptr;
    // State 1 marks an invitation that is still open; it gets the badge here and, further down,
    // its expiry.
    if (row.state == 1) {
        pending = new AppBadge(zk::tr(QStringLiteral("shopm_staff_pending")), BadgeTone::warn);
        pending->setObjectName(QStringLiteral("shop_staff_pending_") + id);
    }
    auto* below = new QWidget;
    auto* col = new QVBoxLayout(below);
    col->setContentsMargins(0, 2, 0, 0);
    col->setSpacing(4);
    col->addWidget(shopFormLine(d::snLine(row.sn) + QStringLiteral(" · ") + m_c.scopeName(row.locationid), "faint", 1));
    if (!row.roles.isEmpty()) {
        auto* chips = new QWidget;
        auto* wrap = new WrapLayout(chips, 6, 4);
        for (const QString& roleid : row.roles) wrap->addWidget(new AppBadge(m_c.roleName(roleid), BadgeTone::neutral));
        col->addWidget(chips);
    }
    // An expiry of 0 or less counts as none, so a pending row without a time shows the badge
    // alone.
    if (row.state == 1 && row.expireMs > 0) {
        QLabel* expire = shopFormLine(
            zk::tr(QStringLiteral("shopm_expire_at"), {{QStringLiteral("t"), localTimeText(row.expireMs)}}), "faint",
            1);
        expire->setObjectName(QStringLiteral("shop_staff_expire_") + id);
        col->addWidget(expire);
    }
    AppRecordRowArgs a;
    a.leading = d::letterIcon(row.name, row.sn);
    a.title = d::titleWith(shownName, pending);
    a.subtitle = below;
    a.topAlign = true;
    a.chevron = true;
    // row is captured by value, since the list it came from may be replaced by a new read while
    // this widget is still on screen. canEdit() is asked when the row is drawn, so a change in it
    // shows with the next redraw.
    if (m_c.canEdit()) a.onTap = [this, row] { m_c.edit(row); };
    auto* r = new AppRecordRow(std::move(a));
    r->setObjectName(QStringLiteral("shop_staff_") + id);
    return r;
}

QWidget* ShopStaffView::body() {
    namespace d = shop_staff_view_detail;
    const ShopStaffState& s = m_c.state().get();
    // The failure flag counts only while there is no list. Once one has been read, a later failure
    // leaves it on screen instead of replacing it with the error.
    if (!s.list) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_staff_error"));
            return e;
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    const ShopManage& store = m_c.store();
    QList<QWidget*> children;
    // A limit of 0 is no limit.
    const QString max = store.quota.staff > 0 ? QString::number(store.quota.staff) : QStringLiteral("∞");
    // The number is the size of the whole staff list, without the owner, who is held apart from
    // it. It isn't taken from shownRows(), so it need not match the rows below. With 3 staff and a
    // limit of 0, n is 3 and max is ∞.
    auto* count = new AppFormSection(
        zk::tr(QStringLiteral("shopm_staff_n"),
               {{QStringLiteral("n"), QString::number(s.list->staff.size())}, {QStringLiteral("max"), max}}));
    count->setObjectName(QStringLiteral("shop_staff_count"));
    children << count;

    QList<QWidget*> rows;
    const ShopPerson& owner = s.list->owner;
    {
        AppRecordRowArgs a;
        a.leading = d::letterIcon(owner.name, owner.sn);
        a.title = d::titleWith(owner.name.isEmpty() ? owner.sn : owner.name,
                               new AppBadge(zk::tr(QStringLiteral("shopm_rel_owner")), BadgeTone::primary));
        a.subtitleText = d::snLine(owner.sn);
        a.chevron = false;
        auto* r = new AppRecordRow(std::move(a));
        r->setObjectName(QStringLiteral("shop_staff_owner"));
        rows << r;
    }
    // The owner has no staff record in the list, so asStaff() supplies the member that the switch
    // expects. Unlike the switch in the staff sheet, this one is made again on every redraw.
    if (m_c.ownerTileShown() && m_tile) {
        ShopStaffSwitchArgs t;
        t.rowKey = QStringLiteral("shopres_bookable_owner");
        t.store = store;
        t.member = owner.asStaff();
        t.locations = s.locations;
        // The tile keeps this callback for itself, so the controller is held through a QPointer:
        // once it is destroyed, the call does nothing.
        QPointer<ShopStaffController> guard = &m_c;
        t.onChanged = [guard] {
            if (guard) guard->ownerChanged();
        };
        // The maker may return null, and then the card goes on without the tile. It is called
        // without a parent, as the card takes the row in afterwards.
        if (QWidget* tile = m_tile(nullptr, std::move(t))) {
            tile->setObjectName(QStringLiteral("shopres_owner_tile_") + owner.userid);
            rows << tile;
        }
    }
    for (const ShopStaff& row : m_c.shownRows()) rows << memberRow(row);
    {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopm_staff_invite"));
        a.icon = AppIcon::person;
        a.tone = AppActionTone::primary;
        a.padding = QMargins(0, 12, 0, 12);
        // A disabled invitation gets no handler as well as a disabled row, so both follow the same
        // inviteEnabled() answer.
        if (m_c.inviteEnabled()) a.onTap = [this] { m_c.invite(); };
        auto* invite = new AppActionRow(std::move(a));
        invite->setObjectName(QStringLiteral("shop_staff_invite"));
        invite->setEnabled(m_c.inviteEnabled());
        rows << invite;
    }
    children << appDividedCard(rows, QStringLiteral("shop_staff_card"), QMargins(16, 4, 16, 4));

    // Roles are opened from the store-wide page alone; the page of one location ends with the
    // staff card.
    if (!m_c.locationPage()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopm_roles"));
        a.icon = AppIcon::adminPanel;
        a.chevron = true;
        a.padding = QMargins(0, 12, 0, 12);
        a.onTap = [this] { m_c.openRoles(); };
        auto* roles = new AppActionRow(std::move(a));
        roles->setObjectName(QStringLiteral("shop_staff_roles"));
        children << appDividedCard({roles}, QStringLiteral("shop_staff_roles_card"), QMargins(16, 4, 16, 4));
    }
    return new AppFormBody(children);
}

}  // namespace zk
