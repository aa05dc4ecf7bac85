/*
 * Draws the group page's body from scratch for each redraw; no row or card is kept from one draw
 * to the next. A change of the controller's state reaches schedule(), which queues a single
 * redraw(), and that empties the column and puts in whatever body() builds from the state at that
 * moment. What the user does goes back through small lambdas that call the controller, so this
 * class holds no shop data of its own.
 */
#include "features/shop/resource/ui/shop_res_group_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/resource/shop_res_group_controller.h"
#include "page_parts/shop/resource/ui/shop_res_list_card.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/clamped_label.h"

#include <QVBoxLayout>

namespace zk {

ShopResGroupView::ShopResGroupView(ShopResGroupController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(time) {
    setObjectName(QStringLiteral("shopres_gv_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_c.state().changes(this, [this](const ShopResGroupState&) { schedule(); });
    // The first draw is direct: no change signal is running yet, and without it the column would
    // stay empty until the first change.
    redraw();
}

void ShopResGroupView::schedule() {
    // Drawn after the change's own signal returns: a row may be deleting itself from its own event.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised during redraw() queues another pass
            // instead of being lost. Three changes before the event loop turns cost one draw: the
            // first posts it, the other two stop at the flag.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopResGroupView::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        m_column->addWidget(body(), 1);
    });
}

QWidget* ShopResGroupView::body() {
    const ShopResGroupState& s = m_c.state().get();
    // A bundle wins over the failed flag, so lists already read stay on the page.
    if (!s.bundle) {
        if (s.failed) {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("sys_load_failed"));
            a.onRetry = [this] { m_c.retry(); };
            auto* e = new AppErrorState(std::move(a));
            e->setObjectName(QStringLiteral("shopres_gv_error"));
            return e;
        }
        AppLogoBusyArgs b;
        b.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(b));
    }
    QList<QWidget*> children;
    ClampedLabel* info = shopInfoLine(m_c.infoLine(), 3);
    info->setObjectName(QStringLiteral("shopres_gv_info"));
    children << info;
    if (!s.g.on()) {
        AppNoticeArgs n;
        n.icon = AppIcon::pause;
        n.message = zk::tr(QStringLiteral("shopres_group_off_hint"));
        auto* off = new AppNotice(std::move(n));
        off->setObjectName(QStringLiteral("shopres_gv_off"));
        children << off;
    }
    // Read once, so the number in the heading and the rows in the card come from the same list.
    const QList<ShopResource> members = m_c.members();
    children << new AppFormSection(
        zk::trCount(QStringLiteral("shopres_count_n"), members.size()));
    ShopResListCardArgs card;
    card.store = m_c.store();
    card.resources = members;
    card.canEdit = m_c.canEdit();
    card.uiLang = m_c.uiLang();
    card.onOpen = [this](const ShopResource& r) { m_c.open(r); };
    card.onDelete = [this](const ShopResource& r) { m_c.removeMember(r); };
    card.onReorder = [this](int from, int to) { m_c.reorder(from, to); };
    card.onAdd = [this] { m_c.add(); };
    card.time = m_time;
    children << new ShopResListCard(std::move(card));
    return new AppFormBody(children);
}

}  // namespace zk
