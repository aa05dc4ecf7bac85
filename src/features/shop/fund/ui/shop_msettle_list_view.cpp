/*
 * Rebuilds the whole settlements page from the controller's state whenever that state changes. A
 * change only queues a redraw; the redraw clears the layout, takes a fresh widget from body() and
 * puts the old scroll position back. The buttons and the pull to refresh talk to the controller,
 * never to the layout.
 */
#include "features/shop/fund/ui/shop_msettle_list_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

ShopMSettleListView::ShopMSettleListView(ShopMSettleListController& controller, ShopMSettleListViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_settle_page"));
    m_area = new QVBoxLayout(this);
    m_area->setContentsMargins(0, 0, 0, 0);
    m_c.state().changes(this, [this](const ShopMSettleListState&) { schedule(); });
    redraw();
}

void ShopMSettleListView::schedule() {
    // std::exchange sets the flag and returns its old value, so of three changes in one turn the
    // first queues a redraw and the other two return here. The queued call runs after the handler
    // that changed the state has returned, so a button is not replaced in the middle of its own
    // click.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the redraw, so that a change arriving during it queues another one.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopMSettleListView::redraw() {
    int scrollAt = 0;
    if (auto* old = findChild<AppFormBody*>(QStringLiteral("shopm_settle_list"))) scrollAt = old->verticalScrollBar()->value();
    shopFormClear(m_area);
    m_area->addWidget(body(), 1);
    if (auto* list = findChild<AppFormBody*>(QStringLiteral("shopm_settle_list"))) {
        // A scroll bar clamps its value to its range, so the content gets its size first: with the
        // maximum still at 0, a saved 900 would become 0.
        list->widget()->adjustSize();
        list->verticalScrollBar()->setValue(scrollAt);
    }
}

QWidget* ShopMSettleListView::body() {
    const ShopMSettleListState& s = m_c.state().get();
    ShopMSettleListController* c = &m_c;
    // Tested before the error, so a load from an empty page shows the logo even if an earlier
    // error is still set.
    if (s.items.isEmpty() && s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy));
        b->setObjectName(QStringLiteral("shopm_settle_busy"));
        return b;
    }
    QList<QWidget*> children;
    if (s.error) {
        AppErrorStateArgs a;
        a.message = *s.error;
        a.onRetry = [c] { c->reload(); };
        a.compact = true;
        a.retryKey = QStringLiteral("shopm_settle_retry");
        auto* error = new AppErrorState(std::move(a));
        error->setObjectName(QStringLiteral("shopm_settle_error"));
        children << error;
    } else if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopm_fund_settles_empty")));
        empty->setObjectName(QStringLiteral("shopm_settle_empty"));
        children << empty;
    }
    for (const ShopFundSettle& settle : s.items)
        if (m_parts.card) children << m_parts.card(settle, QString(), nullptr);
    // Any load, a refresh included, puts the spinner in the button's place, so more() cannot be
    // pressed while one runs.
    if (!s.cursor.isEmpty() && !s.items.isEmpty()) {
        if (s.loading) {
            children << appSpinnerRow(QStringLiteral("shopm_settle_more_busy"));
        } else {
            QWidget* more = shopFormAction(QStringLiteral("shopm_settle_more"), zk::tr(QStringLiteral("shopm_fund_more")),
                                           AppIcon::arrowDownward, false, [c] { c->more(); });
            children << new AppFormCard({more}, QMargins(0, 0, 0, 0));
        }
    }
    auto* list = new AppFormBody(children, QMargins(16, 12, 16, 24));
    list->setObjectName(QStringLiteral("shopm_settle_list"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new PullRefresh(list, [c] { return c->load(false); });
    return list;
}

}  // namespace zk
