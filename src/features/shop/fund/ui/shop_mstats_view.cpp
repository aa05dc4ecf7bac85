/*
 * Keeps one tab strip in place and swaps what lies under it as the statistics load, fail or
 * arrive. A tab press goes to the controller; the state change queues a redraw, which sets the tab
 * from the state and replaces the area below. The strip sits outside the cleared layout, so it
 * survives the redraws.
 */
#include "features/shop/fund/ui/shop_mstats_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopMStatsView::ShopMStatsView(ShopMStatsController& controller, ShopMStatsViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_stats_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QStringList labels;
    // The state's span is an index into this list, not a number of days: with 7, 30 and 90, span 1
    // is the 30 day tab.
    for (int n : ShopMStatsController::spans())
        labels << zk::trCount(QStringLiteral("shopops_dash_span"), n);
    ShopMStatsController* c = &m_c;
    m_tabs = new AppTabStrip(labels, m_c.state().get().span, [c](int i) { c->setSpan(i); });
    m_tabs->setObjectName(QStringLiteral("shopm_stats_tabs"));
    m_tabs->setFixedHeight(AppTabStrip::height(this));
    col->addWidget(m_tabs);
    m_area = new QVBoxLayout;
    m_area->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_area, 1);
    m_c.state().changes(this, [this](const ShopMStatsState&) { schedule(); });
    redraw();
}

void ShopMStatsView::schedule() {
    // Several changes in one turn share one redraw: only the call that finds the flag false queues
    // it.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopMStatsView::redraw() {
    m_tabs->setIndex(m_c.state().get().span);
    shopFormClear(m_area);
    m_area->addWidget(body(), 1);
}

QWidget* ShopMStatsView::body() {
    const ShopMStatsState& s = m_c.state().get();
    ShopMStatsController* c = &m_c;
    // While loading is set, neither an earlier error nor earlier figures are shown.
    if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* b = new AppLogoBusy(std::move(busy));
        b->setObjectName(QStringLiteral("shopm_stats_busy"));
        return b;
    }
    if (s.error) {
        AppErrorStateArgs a;
        a.message = *s.error;
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("shopm_stats_error");
        auto* e = new AppErrorState(std::move(a));
        e->setObjectName(QStringLiteral("shopm_stats_error_state"));
        return e;
    }
    // Without statistics the body gets a default ShopStats, so it is still built, with whatever
    // that holds.
    const ShopStats stats = s.stats.value_or(ShopStats{});
    // Stays null when the server named no time zone, so the body's builder has to accept a null
    // header.
    QWidget* header = nullptr;
    if (!stats.tz.isEmpty()) {
        QLabel* tz = shopFormLine(zk::tr(QStringLiteral("shopm_stats_tz"), {{QStringLiteral("tz"), stats.tz}}), "muted", 2);
        tz->setObjectName(QStringLiteral("shopm_stats_tz"));
        header = tz;
    }
    std::function<QCoro::Task<>()> refresh = [c] { return c->load(); };
    if (m_parts.body) return m_parts.body(stats, std::move(refresh), header, nullptr);
    // Without a builder nothing takes the header over, so it is deleted here; the empty widget
    // gives redraw() something to add.
    delete header;
    return new QWidget;
}

}  // namespace zk
