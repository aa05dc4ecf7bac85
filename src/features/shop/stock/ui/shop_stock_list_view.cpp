#include "features/shop/stock/ui/shop_stock_list_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_stock_list_view_detail {

BadgeTone toneOf(const QString& tone) {
    if (tone == QLatin1String("critical")) return BadgeTone::critical;
    if (tone == QLatin1String("warn")) return BadgeTone::warn;
    if (tone == QLatin1String("primary")) return BadgeTone::primary;
    return BadgeTone::neutral;
}


}  // namespace shop_stock_list_view_detail

ShopStockListView::ShopStockListView(ShopStockListController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopstk_list_pane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget(this);
    auto* hb = new QVBoxLayout(m_header);
    hb->setContentsMargins(16, 8, 16, 8);
    AppSearchFieldArgs search;
    search.controller = &m_c.searchText();
    search.hint = zk::tr(QStringLiteral("shopstk_search_hint"));
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    search.fieldKey = QStringLiteral("shopstk_search");
    search.onFilter = [this] { m_c.launchFilter(); };
    m_search = new AppSearchField(std::move(search), m_header);
    hb->addWidget(m_search);
    column->addWidget(m_header);
    auto* content = new QWidget(this);
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    column->addWidget(content, 1);
    m_c.state().subscribe(this, [this](const ShopStockListState&) { redraw(); });
    m_c.start();
}

void ShopStockListView::redraw() {
    shopFormClear(m_content);
    const ShopStockListState& s = m_c.state().get();
    m_header->setVisible(!s.off);
    if (s.off) {
        m_content->addWidget(shopFeatureOffPanel(QStringLiteral("shopstk_feature_off"), this), 1);
        return;
    }
    m_search->setFilterCount(m_c.filterCount());
    m_content->addWidget(body(), 1);
    if (QWidget* bar = bottom()) m_content->addWidget(bar);
}

QWidget* ShopStockListView::body() {
    const ShopStockListState& s = m_c.state().get();
    if (!s.page) {
        if (s.loading || !s.failed) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            return new AppLogoBusy(std::move(busy), this);
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopstk_error"));
        return error;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shopstk_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(0);
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e), inner);
        error->setObjectName(QStringLiteral("shopstk_error"));
        col->addWidget(error);
    }
    QLabel* count = shopFormLine(m_c.countText(), "faint", 1);
    count->setObjectName(QStringLiteral("shopstk_count"));
    col->addWidget(count);
    if (s.page->items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory, m_c.emptyText(), inner);
        empty->setObjectName(QStringLiteral("shopstk_empty"));
        col->addWidget(empty);
    }
    for (const ShopStockItem& p : s.page->items) col->addWidget(row(p));
    if (!s.page->next.isEmpty()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopp_more"));
        if (!s.loadingMore) a.onTap = [this] { m_c.more(); };
        auto* more = new AppActionRow(std::move(a), inner);
        more->setObjectName(QStringLiteral("shopstk_more"));
        more->setEnabled(!s.loadingMore);
        col->addWidget(more);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    ShopStockListController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->load(); });
    return scroll;
}

QWidget* ShopStockListView::row(const ShopStockItem& p) {
    namespace d = shop_stock_list_view_detail;
    const ShopStockRowView v = m_c.poolRow(p);
    auto* sub = new QWidget;
    auto* sc = new QVBoxLayout(sub);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->setSpacing(4);
    sc->addWidget(shopFormLine(v.subtitle, "faint", 1));
    if (!v.badges.isEmpty()) {
        auto* badges = new QWidget(sub);
        auto* wrap = new WrapLayout(badges, 4, 4);
        for (const auto& [text, tone] : v.badges) wrap->addWidget(new AppBadge(text, d::toneOf(tone), std::nullopt, badges));
        sc->addWidget(badges);
    }
    AppRecordRowArgs a;
    a.title = shopFormLine(v.title, "", 1, 14);
    a.subtitle = sub;
    auto* qty = new QLabel(v.qty);
    qty->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(qty->font(), 14);
    f.setWeight(QFont::DemiBold);
    qty->setFont(f);
    qty->setObjectName(QStringLiteral("shopstk_qty_") + p.stockid);
    a.trailing = qty;
    const QString id = p.stockid;
    a.onTap = [this, id] { m_c.openPool(id); };
    a.chevron = false;
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(QStringLiteral("shopstk_row_") + id);
    return rec;
}

QWidget* ShopStockListView::bottom() {
    if (!m_c.mayCreate()) return nullptr;
    auto* bar = new QWidget(this);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(16, 8, 16, 12);
    const bool full = m_c.quotaFull();
    if (full) {
        const qint64 max = m_c.state().get().page->max;
        QLabel* text = shopFormLine(zk::tr(QStringLiteral("shopstk_quota_full"), {{QStringLiteral("n"), QString::number(max)}}),
                                   "danger", 2);
        text->setObjectName(QStringLiteral("shopstk_quota_full"));
        col->addWidget(text);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shopstk_new")), bar);
    add->setObjectName(QStringLiteral("shopstk_new"));
    add->setProperty("variant", QStringLiteral("filled"));
    add->setEnabled(!full);
    connect(add, &QPushButton::clicked, this, [this] { m_c.openPool(QStringLiteral("0")); });
    col->addWidget(add);
    return bar;
}

}  // namespace zk
