#include "features/shop/fund/ui/shop_mstats_view.h"

#include "core/translator.h"
#include "models/shop/common/shop_fund.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/pull_refresh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_mstats_view_detail {

QString amountText(const ShopStatsAmount& a) {
    const std::optional<ShopAmount> v = shopFundAmount(shopFundUnit(a.asset, a.decimals, false, a.symbol), a.amount);
    return v ? shopAmountString(*v) : QStringLiteral("—");
}

QLabel* cell(const QString& text, const char* role, Qt::Alignment align) {
    QLabel* l = shopFormLine(text, role, 1, 13);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

}  // namespace shop_mstats_view_detail

ShopMStatsView::ShopMStatsView(ShopMStatsController& controller, ShopMStatsViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_stats_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QStringList labels;
    for (int n : ShopMStatsController::spans())
        labels << zk::tr(QStringLiteral("shopops_dash_span"), {{QStringLiteral("n"), QString::number(n)}});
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
    const ShopStats stats = s.stats.value_or(ShopStats{});
    QWidget* header = nullptr;
    if (!stats.tz.isEmpty()) {
        QLabel* tz = shopFormLine(zk::tr(QStringLiteral("shopm_stats_tz"), {{QStringLiteral("tz"), stats.tz}}), "muted", 2);
        tz->setObjectName(QStringLiteral("shopm_stats_tz"));
        header = tz;
    }
    std::function<QCoro::Task<>()> refresh = [c] { return c->load(); };
    if (m_parts.body) return m_parts.body(stats, std::move(refresh), header, nullptr);
    return shopStatsStandIn(stats, std::move(refresh), header);
}

QWidget* shopStatsStandIn(const ShopStats& stats, std::function<QCoro::Task<>()> refresh, QWidget* header, QWidget* parent) {
    namespace d = shop_mstats_view_detail;
    QList<QWidget*> children;
    if (header) children << header;
    QList<QWidget*> totals;
    auto* orders = new QWidget;
    orders->setObjectName(QStringLiteral("shopm_stats_orders"));
    auto* ordersRow = new QHBoxLayout(orders);
    ordersRow->setContentsMargins(0, 4, 0, 4);
    ordersRow->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_stats_orders")), "", 1, 14), 1);
    ordersRow->addWidget(shopFormLine(QString::number(stats.totalOrders()), "", 1, 14));
    totals << orders;
    for (const ShopStatsAmount& t : stats.totals()) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("shopm_stats_total_") + QString(t.asset).replace(QLatin1Char(':'), QLatin1Char('_')));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->addWidget(shopFormLine(zk::tr(QStringLiteral("shopm_stats_amount")), "muted", 1, 14), 1);
        line->addWidget(shopFormLine(d::amountText(t), "", 1, 14));
        totals << row;
    }
    auto* totalsCard = new AppFormCard(totals, QMargins(16, 12, 16, 12));
    totalsCard->setObjectName(QStringLiteral("shopm_stats_totals"));
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_stats_group_totals")), true, header == nullptr);
    children << totalsCard;
    children << new AppFormSection(zk::tr(QStringLiteral("shopm_stats_group_days")));
    if (stats.days.isEmpty()) {
        children << new AppEmptyState(AppIcon::insights, zk::tr(QStringLiteral("shopm_stats_days_empty")));
    } else {
        auto* table = new QWidget;
        auto* grid = new QGridLayout(table);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(6);
        grid->addWidget(d::cell(zk::tr(QStringLiteral("shopm_stats_day")), "muted", Qt::AlignLeft), 0, 0);
        grid->addWidget(d::cell(zk::tr(QStringLiteral("shopm_stats_orders")), "muted", Qt::AlignRight), 0, 1);
        grid->addWidget(d::cell(zk::tr(QStringLiteral("shopm_stats_amount")), "muted", Qt::AlignRight), 0, 2);
        for (int i = 0; i < stats.days.size(); ++i) {
            const ShopStatsDay& day = stats.days[i];
            QStringList amounts;
            for (const ShopStatsAmount& a : day.amounts) amounts << d::amountText(a);
            QLabel* date = d::cell(day.day, "", Qt::AlignLeft);
            date->setObjectName(QStringLiteral("shopm_stats_day_") + QString::number(i));
            grid->addWidget(date, i + 1, 0);
            grid->addWidget(d::cell(QString::number(day.orders), "", Qt::AlignRight), i + 1, 1);
            QLabel* sum = d::cell(amounts.isEmpty() ? QStringLiteral("—") : amounts.join(QLatin1Char('\n')), "", Qt::AlignRight);
            sum->setWordWrap(true);
            sum->setMaximumHeight(QWIDGETSIZE_MAX);
            grid->addWidget(sum, i + 1, 2);
        }
        grid->setColumnStretch(2, 1);
        auto* card = new AppFormCard({table}, QMargins(16, 12, 16, 12));
        card->setObjectName(QStringLiteral("shopm_stats_days"));
        children << card;
    }
    auto* list = new AppFormBody(children, QMargins(16, 12, 16, 32), parent);
    list->setObjectName(QStringLiteral("shopm_stats_body"));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new PullRefresh(list, std::move(refresh));
    return list;
}

}  // namespace zk
