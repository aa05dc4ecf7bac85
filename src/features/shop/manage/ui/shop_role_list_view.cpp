/*
 * Lists the store's roles, or shows a busy or error page until there is a list. The controller's
 * state is the only source: each change queues one redraw(), which replaces the whole body. Taps
 * go to the controller as open(), add() or retry(), and the view keeps no selection or data of its
 * own.
 */
#include "features/shop/manage/ui/shop_role_list_view.h"

#include "core/translator.h"
#include "features/shop/manage/shop_role_list_controller.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zk {

ShopRoleListView::ShopRoleListView(ShopRoleListController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shop_role_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopRoleListState&) { schedule(); });
    redraw();
}

void ShopRoleListView::schedule() {
    // Later changes return here until the queued drawing has run, so one pass covers them all.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before drawing, so that a change made meanwhile still gets its own pass.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopRoleListView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopRoleListView::body() {
    const ShopRoleListState& s = m_c.state().get();
    // An unset list differs from an empty one. Unset gives the error with its retry when failed is
    // true, otherwise the busy logo. An empty list goes on below and shows just the add row. Once
    // a list is set, failed is no longer looked at, so the roles stay on screen.
    if (!s.roles) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shop_role_error"));
            return e;
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    QList<QWidget*> rows;
    for (const ShopRole& role : *s.roles) {
        auto* title = new QWidget;
        auto* h = new QHBoxLayout(title);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(shopFormLine(m_c.roleName(role), "", 1, 14));
        if (!role.preset.isEmpty()) {
            auto* badge = new AppBadge(zk::tr(QStringLiteral("shopm_role_preset")), BadgeTone::neutral);
            badge->setObjectName(QStringLiteral("shop_role_preset_") + role.roleid);
            h->addWidget(badge);
        }
        // The stretch takes the spare width, keeping the badge next to the name.
        h->addStretch(1);
        AppRecordRowArgs a;
        a.title = title;
        // A role with 5 permissions and an inUse of 2 fills in n=5 and used=2.
        a.subtitleText =
            zk::tr(QStringLiteral("shopm_role_meta"), {{QStringLiteral("n"), QString::number(role.perms.size())},
                                                       {QStringLiteral("used"), QString::number(role.inUse)}});
        a.chevron = true;
        // The role is captured by value: the state may hold another list by the time the row is
        // tapped.
        a.onTap = [this, role] { m_c.open(role); };
        auto* row = new AppRecordRow(std::move(a));
        row->setObjectName(QStringLiteral("shop_role_") + role.roleid);
        rows << row;
    }
    {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopm_role_add"));
        a.icon = AppIcon::plus;
        a.tone = AppActionTone::primary;
        a.padding = QMargins(0, 12, 0, 12);
        // addEnabled() controls both the handler and the enabled state below; keep the two in
        // step.
        if (m_c.addEnabled()) a.onTap = [this] { m_c.add(); };
        auto* add = new AppActionRow(std::move(a));
        add->setObjectName(QStringLiteral("shop_role_add"));
        add->setEnabled(m_c.addEnabled());
        rows << add;
    }
    return new AppFormBody({appDividedCard(rows, QStringLiteral("shop_role_card"), QMargins(16, 4, 16, 4))});
}

}  // namespace zk
