/*
 * Draws the sold-out pane from the controller's state. The constructor builds the header once and
 * subscribes; after that each state change runs redraw(), which empties the content column and
 * fills it from body(), and body() calls card() for each product. Taps travel the other way, as
 * controller calls such as search, toggleRow, more and reload, and the view keeps no copy of the
 * state. The header stays outside the rebuilt part, so the search field lives through redraws. The
 * controller is held by reference and must outlive the view.
 */
#include "features/shop/stock/ui/shop_soldout_view.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_soldout_view_detail {


}  // namespace shop_soldout_view_detail

ShopSoldoutView::ShopSoldoutView(ShopSoldoutController& controller, ShopSoldoutViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopstk_so_pane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget(this);
    auto* hb = new QVBoxLayout(m_header);
    hb->setContentsMargins(16, 8, 16, 4);
    AppSearchFieldArgs search;
    search.controller = &m_c.searchText();
    search.hint = zk::tr(QStringLiteral("shopstk_so_search_hint"));
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    search.fieldKey = QStringLiteral("shopstk_so_search");
    search.onFilter = [this] { m_c.launchFilter(); };
    m_search = new AppSearchField(std::move(search), m_header);
    hb->addWidget(m_search);
    m_loc = shopFormLine(QString(), "muted", 1);
    m_loc->setObjectName(QStringLiteral("shopstk_so_loc"));
    hb->addWidget(m_loc);
    column->addWidget(m_header);
    auto* content = new QWidget(this);
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content, 1);
    // redraw() uses the header, search field, location line and content column without null
    // checks, so all four must exist before this subscription. start() comes after it, so that
    // state changes made there reach redraw().
    m_c.state().subscribe(this, [this](const ShopSoldoutState&) { redraw(); });
    m_c.start();
}

void ShopSoldoutView::redraw() {
    shopFormClear(m_content);
    const ShopSoldoutState& s = m_c.state().get();
    // With the feature off the header is hidden and the panel is the only content. The early
    // return also skips the filter count and location text, which are set again by the first
    // redraw after the feature is back on.
    m_header->setVisible(!s.off);
    if (s.off) {
        m_content->addWidget(shopFeatureOffPanel(QStringLiteral("shopstk_so_feature_off"), this), 1);
        return;
    }
    m_search->setFilterCount(m_c.filterCount());
    m_loc->setText(m_c.locText());
    m_content->addWidget(body(), 1);
}

QWidget* ShopSoldoutView::body() {
    const ShopSoldoutState& s = m_c.state().get();
    if (!s.products) {
        // Null products with neither flag set is the state before any load, and it counts as busy.
        // The full error needs failed without loading, so a retry that sets loading shows the busy
        // logo even if failed is still set.
        if (s.loading || !s.failed) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            return new AppLogoBusy(std::move(busy), this);
        }
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        auto* error = new AppErrorState(std::move(e), this);
        error->setObjectName(QStringLiteral("shopstk_so_error"));
        return error;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("shopstk_so_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(12);
    // A failure with products already present keeps them on screen and puts a compact error above
    // the cards, instead of replacing the pane as the branch above does.
    if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("sys_load_failed"));
        e.onRetry = [this] { m_c.reload(); };
        e.compact = true;
        auto* error = new AppErrorState(std::move(e), inner);
        error->setObjectName(QStringLiteral("shopstk_so_error"));
        col->addWidget(error);
    }
    // An empty list is not the same as null products: the load finished and found nothing. The
    // text depends on whether the filter's only flag is set.
    if (s.products->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::cart,
                                       zk::tr(m_c.filter().only ? QStringLiteral("shopstk_so_empty_only") : QStringLiteral("shopstk_so_empty")),
                                       inner);
        empty->setObjectName(QStringLiteral("shopstk_so_empty"));
        col->addWidget(empty);
    }
    for (const ShopSoldoutProduct& p : *s.products) col->addWidget(card(p));
    // A non-empty next means there is another page to ask for. While it loads the row stays in
    // place but is disabled and has no tap handler, so a second tap cannot call more() again.
    if (!s.next.isEmpty()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopp_more"));
        if (!s.loadingMore) a.onTap = [this] { m_c.more(); };
        auto* more = new AppActionRow(std::move(a), inner);
        more->setObjectName(QStringLiteral("shopstk_so_more"));
        more->setEnabled(!s.loadingMore);
        col->addWidget(more);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    ShopSoldoutController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->load(); });
    return scroll;
}

QWidget* ShopSoldoutView::card(const ShopSoldoutProduct& p) {
    const ShopSoldoutState& s = m_c.state().get();
    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(12);
    if (m_parts.thumb) hh->addWidget(m_parts.thumb(p, m_c.store().merchantid, head));
    QLabel* title = shopFormLine(p.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : p.title, "", 2, 14);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    hh->addWidget(title, 1);
    // The heading is the first row of the card and the switch lines are appended after it, in the
    // order of p.rows.
    QList<QWidget*> rows{head};
    const bool switchable = m_c.switchable();
    for (const ShopSoldoutRow& r : p.rows) {
        // The kind is part of the object name so that a SKU and an option with the same id stay
        // distinct: kind 2 with id 7 gives "shopstk_so_2_7" for the switch and
        // "shopstk_so_until_2_7" for the line above.
        const QString tail = QString::number(r.kind) + QLatin1Char('_') + r.id;
        auto* line = new QWidget;
        auto* lh = new QHBoxLayout(line);
        lh->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout;
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(shopFormLine(r.label.isEmpty() ? zk::tr(QStringLiteral("shopstk_so_default_sku")) : r.label, "", 1, 14));
        if (r.kind == 2) top->addWidget(new AppBadge(zk::tr(QStringLiteral("shopstk_so_option")), BadgeTone::neutral));
        top->addStretch(1);
        texts->addLayout(top);
        if (r.soldout) {
            // An end time of zero or less means sold out with no set end, which gets the plain
            // text; a positive one is shown as a short local time.
            const QString until = r.untilMs <= 0 ? zk::tr(QStringLiteral("shopstk_so_on"))
                                                 : zk::tr(QStringLiteral("shopstk_hint_until"), {{QStringLiteral("t"), localShortTimeText(r.untilMs)}});
            QLabel* u = shopFormLine(until, "danger", 1);
            u->setObjectName(QStringLiteral("shopstk_so_until_") + tail);
            texts->addWidget(u);
        }
        lh->addLayout(texts, 1);
        auto* sw = new AppSwitch(r.soldout);
        sw->setObjectName(QStringLiteral("shopstk_so_") + tail);
        // Locking is per row: only a row whose key is in the busy set is disabled, and the others
        // stay usable. Without switchable() they are all disabled.
        sw->setEnabled(switchable && !s.busy.contains(ShopSoldoutController::rowKey(r)));
        const QString pid = p.productid;
        // The product id and the row are captured by value, because p and r refer into the state
        // and the click comes long after this loop, when that state may have been replaced.
        connect(sw, &AppSwitch::clicked, this, [this, pid, r](bool on) { m_c.toggleRow(pid, r, on); });
        lh->addWidget(sw);
        rows << line;
    }
    auto* c = new AppFormCard(rows);
    c->setObjectName(QStringLiteral("shopstk_so_card_") + p.productid);
    return c;
}

}  // namespace zk
