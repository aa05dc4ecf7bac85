/*
 * Rebuilds the whole page from the controller's state each time that state is published. The
 * constructor subscribes and then starts the controller; redraw() swaps the one widget in the
 * column for a fresh body(), and body() makes a row() for each list the controller reports as
 * visible. Taps, retry and pull to refresh go straight to the controller, whose next state draws
 * the page again. Only the scroll offset is carried from one draw to the next, so anything else
 * that has to last belongs in the controller.
 */
#include "features/shop/price/ui/shop_price_list_view.h"

#include "widgets/ui/layout_clear.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_price_list_view_detail {

void clear(QLayout* layout) { clearLayoutLater(layout); }

}  // namespace shop_price_list_view_detail

ShopPriceListView::ShopPriceListView(ShopPriceListController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("shopr_lists_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The subscription comes before start(), so a state published while start() runs already
    // reaches redraw().
    m_c.state().subscribe(this, [this](const ShopPriceListState&) { redraw(); });
    m_c.start();
}

void ShopPriceListView::redraw() {
    namespace d = shop_price_list_view_detail;
    // Read before the column is emptied, because the old form body leaves with it. It stays 0 when
    // no form body is on the page, as on the first draw.
    int scrolled = 0;
    if (auto* body = findChild<AppFormBody*>()) scrolled = body->verticalScrollBar()->value();
    d::clear(m_column);
    m_column->addWidget(body(), 1);
    // The lookup now finds the new body, as the old one has left the tree. Its content gets its
    // size first: a scroll bar clamps a value to its present range, so setting the offset earlier
    // would lose it. If the list became shorter, the offset ends at the new bottom.
    if (auto* body = findChild<AppFormBody*>()) {
        body->widget()->adjustSize();
        body->verticalScrollBar()->setValue(scrolled);
    }
}

QWidget* ShopPriceListView::body() {
    const ShopPriceListState& s = m_c.state().get();
    if (s.off) return shopFeatureOffPanel(QStringLiteral("shopr_pl_off"), this);
    // The failed flag is looked at only while there are no lists, so a failed refresh never
    // replaces lists already held with the error page.
    if (!s.lists) {
        if (s.failed) {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("sys_load_failed"));
            e.onRetry = [this] { m_c.reload(); };
            auto* error = new AppErrorState(std::move(e), this);
            error->setObjectName(QStringLiteral("shopr_pl_error"));
            return error;
        }
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        return new AppLogoBusy(std::move(busy), this);
    }
    const bool merchant = m_c.merchant();
    const QList<ShopPriceList> shown = m_c.visible();
    QList<QWidget*> children;
    AppNoticeArgs n;
    n.icon = AppIcon::info;
    n.message = m_c.kText(merchant ? QStringLiteral("shopr_pl_hint") : QStringLiteral("shopr_pl_store_hint"));
    n.valueKey = QStringLiteral("shopr_pl_hint");
    auto* notice = new AppNotice(std::move(n));
    notice->setObjectName(QStringLiteral("shopr_pl_hint"));
    children << notice;
    // Counts what visible() returned rather than s.lists, so the number agrees with the rows below
    // it.
    auto* count = new AppFormSection(zk::tr(QStringLiteral("shopr_pl_n"), {{QStringLiteral("n"), QString::number(shown.size())}}));
    count->setObjectName(QStringLiteral("shopr_pl_count"));
    children << count;
    auto* card = new AppFormCard({}, QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("shopr_pl_card"));
    if (shown.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::listAlt,
                                        m_c.kText(merchant ? QStringLiteral("shopr_pl_empty") : QStringLiteral("shopr_pl_store_empty")));
        empty->setObjectName(QStringLiteral("shopr_pl_empty"));
        card->addChild(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
        // Dividers go between rows: three lists give two here, and the add row brings a third of
        // its own. With no lists there is none.
        if (i > 0) card->addChild(new AppDivider(1));
        card->addChild(row(shown.at(i)));
    }
    if (merchant) {
        if (!shown.isEmpty()) card->addChild(new AppDivider(1));
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopr_pl_add"));
        a.icon = AppIcon::plus;
        a.tone = AppActionTone::primary;
        a.padding = QMargins(0, 12, 0, 12);
        // With no list passed, open() is asked for a new one. A locked store leaves the row
        // without a handler as well as disabled.
        if (!m_c.store().locked()) a.onTap = [this] { m_c.open(std::nullopt); };
        auto* add = new AppActionRow(std::move(a));
        add->setObjectName(QStringLiteral("shopr_pl_add"));
        add->setEnabled(!m_c.store().locked());
        card->addChild(add);
    }
    children << card;
    auto* body = new AppFormBody(children);
    // The refresh callback holds the controller and not the view, so the controller has to outlive
    // the body.
    ShopPriceListController* c = &m_c;
    new PullRefresh(body, [c] { return c->load(); });
    return body;
}

QWidget* ShopPriceListView::row(const ShopPriceList& list) {
    const ShopPriceListRow r = m_c.row(list);
    auto* title = new QWidget;
    auto* th = new QHBoxLayout(title);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    // The name takes all the spare width and is elided, which keeps the badge beside it at its own
    // size.
    auto* name = new ElidedLabel(r.title);
    QFont f = KitTextScale::sized(name->font(), 14);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    th->addWidget(name, 1);
    if (r.off) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shopr_off")), BadgeTone::neutral);
        off->setObjectName(QStringLiteral("shopr_pl_off_") + r.plid);
        th->addWidget(off);
    }
    AppRecordRowArgs a;
    a.title = title;
    a.subtitleText = r.line;
    a.subtitleLines = 2;
    a.chevron = true;
    // The list is captured by value: the reference points into a local of body() that is gone by
    // the time of a tap.
    a.onTap = [this, list] { m_c.open(list); };
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(QStringLiteral("shopr_pl_") + r.plid);
    return rec;
}

}  // namespace zk
