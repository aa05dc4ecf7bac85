/*
 * Draws the pool list from the controller's state and hands searches, taps and retries back to it.
 * A state change ends in redraw(), which first lets keepRows() patch the rows on screen and builds
 * the content anew only when that is refused. body() notes what it drew in m_views, m_seen and
 * m_seenLocs, and the next keepRows() compares against these, so they must change together with
 * the widgets. The "more" row and the bottom bar are looked after apart by syncMore() and
 * syncBottom(), which both read the loaded page.
 */
#include "features/shop/stock/ui/shop_stock_list_view.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"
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

// Names are matched exactly, case included. An empty or unlisted name gets the neutral look, so a
// new tone shows only once it has a line here.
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
    // Comes after m_header, m_search and m_content are set, since redraw() uses all three, and
    // before start(), so that a state change made there is drawn.
    m_c.state().subscribe(this, [this](const ShopStockListState&) { redraw(); });
    m_c.start();
}

void ShopStockListView::redraw() {
    const ShopStockListState& s = m_c.state().get();
    if (keepRows()) return;
    // Once the widgets are cleared the notes on them must go too: body() appends to m_views, and
    // entries left over would pair rows with the wrong pools in keepRows().
    shopFormClear(m_content);
    m_list = nullptr;
    m_count = nullptr;
    m_more = nullptr;
    m_bottom = nullptr;
    m_seen.clear();
    m_views.clear();
    m_header->setVisible(!s.off);
    if (s.off) {
        m_content->addWidget(shopFeatureOffPanel(QStringLiteral("shopstk_feature_off"), this), 1);
        return;
    }
    m_search->setFilterCount(m_c.filterCount());
    m_content->addWidget(body(), 1);
    if (s.page) {
        m_drawnMore = {};
        m_drawnBottom = {};
        syncMore();
        syncBottom();
    } else if (QWidget* bar = bottom()) {
        // This bar is not kept in m_bottom. Without a page m_list stays null, so keepRows()
        // refuses and the next change builds the bar again.
        m_content->addWidget(bar);
    }
}

// A page appended, a load starting or ending, or a pool changed in place: the
// rows drawn stay, a changed pool's row is built again alone and the new ones
// are built after the rest, so a long list costs only what changed.
bool ShopStockListView::keepRows() {
    const ShopStockListState& s = m_c.state().get();
    // The error line above the rows is placed by body() alone, so a failure that appears or goes
    // away needs the full redraw.
    if (!m_list || s.off || !s.page || s.failed != m_drawnFailed) return false;
    const QList<ShopStockItem>& items = s.page->items;
    // The empty note also comes from body(), and rows are never taken away here, so a list that is
    // empty, was empty or got shorter is refused.
    if (items.isEmpty() || m_views.isEmpty() || items.size() < m_views.size()) return false;
    if (items.first().stockid != m_views.first().stockid) return false;  // another list, drawn from its top
    // The same pools in the same places (a load starting or ending, "more" turning): the rows read as drawn.
    if (!items.isSharedWith(m_seen) || !m_c.locations().isSharedWith(m_seenLocs)) {
        // Changes are gathered first and applied after the loop, so a mismatch found at a late
        // index returns before any row has been replaced.
        QList<std::pair<int, ShopStockRowView>> changed;
        for (int i = 0; i < m_views.size(); ++i) {
            ShopStockRowView v = m_c.poolRow(items.at(i));
            // With A, B, C drawn and A, X, B, C arriving, index 1 holds X where B was drawn, and
            // the whole list is drawn again.
            if (v.stockid != m_views.at(i).stockid) return false;  // the list shifted
            if (v != m_views.at(i)) changed.append({i, std::move(v)});
        }
        for (auto& [i, v] : changed) {
            // row() has to read v before the next line moves it into m_views.
            m_list->replaceRow(i, row(v));
            m_views[i] = std::move(v);
        }
        QList<QWidget*> built;
        // With 20 rows drawn and 40 pools in the page, this builds indexes 20 to 39. The start is
        // read once, so m_views growing inside the loop does not disturb it.
        for (qsizetype i = m_views.size(); i < items.size(); ++i) {
            m_views << m_c.poolRow(items.at(i));
            built << row(m_views.last());
        }
        m_list->appendRows(built);
        // The copy keeps hold of the shared data, so a later write to the controller's list
        // detaches it and isSharedWith() turns false. A list with equal content but its own data
        // merely costs a comparison that finds no changes.
        m_seen = items;
        m_seenLocs = m_c.locations();
    }
    if (m_count) m_count->setText(m_c.countText());
    m_search->setFilterCount(m_c.filterCount());
    syncMore();
    syncBottom();
    return true;
}

QWidget* ShopStockListView::body() {
    const ShopStockListState& s = m_c.state().get();
    if (!s.page) {
        // A state that is neither loading nor failed still shows the busy mark; the full-size
        // error needs a failure with no page to show.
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
    m_drawnFailed = s.failed;
    // A failure with a page at hand leaves its rows readable, with the compact error above them.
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
    m_count = count;
    if (s.page->items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory, m_c.emptyText(), inner);
        empty->setObjectName(QStringLiteral("shopstk_empty"));
        col->addWidget(empty);
    }
    // Built even for zero pools, because syncMore() finds the layout through m_list.
    auto* list = new AppRowColumn(inner);
    list->setObjectName(QStringLiteral("shopstk_rows"));
    QList<QWidget*> built;
    for (const ShopStockItem& p : s.page->items) {
        m_views << m_c.poolRow(p);
        built << row(m_views.last());
    }
    list->appendRows(built);
    col->addWidget(list);
    m_list = list;
    m_seen = s.page->items;
    m_seenLocs = m_c.locations();
    col->addStretch(1);
    scroll->setWidget(inner);
    ShopStockListController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->load(); });
    return scroll;
}

void ShopStockListView::syncMore() {
    const ShopStockListState& s = m_c.state().get();
    // The page is read before any check, so callers must have made sure there is one.
    const std::tuple<bool, bool> look{!s.page->next.isEmpty(), s.loadingMore};
    if (!m_list || (m_more && look == m_drawnMore)) return;
    m_drawnMore = look;
    if (m_more) {
        // Taking the row out of its parent frees its place in the layout at once, while the
        // deletion waits, as the tap that led here may have come from this very row.
        m_more->hide();
        m_more->setParent(nullptr);
        m_more->deleteLater();
    }
    if (s.page->next.isEmpty()) return;
    AppActionRowArgs a;
    a.label = zk::tr(QStringLiteral("shopp_more"));
    // While a page is loading the row has no action and is disabled, so a second tap cannot ask
    // for more.
    if (!s.loadingMore) a.onTap = [this] { m_c.more(); };
    auto* more = new AppActionRow(std::move(a));
    more->setObjectName(QStringLiteral("shopstk_more"));
    more->setEnabled(!s.loadingMore);
    auto* col = static_cast<QVBoxLayout*>(m_list->parentWidget()->layout());
    // Without an error or empty note the count is at 0 and the rows at 1, so "more" goes in at 2
    // and pushes the closing stretch to 3. The cast above relies on body() giving the rows' parent
    // a QVBoxLayout.
    col->insertWidget(col->indexOf(m_list) + 1, more);
    m_more = more;
}

void ShopStockListView::syncBottom() {
    // The maximum is part of the comparison because the quota note prints it. When creating is not
    // allowed m_bottom stays null, and each call just gets null from bottom() again.
    const std::tuple<bool, bool, qint64> look{m_c.mayCreate(), m_c.quotaFull(), m_c.state().get().page->max};
    if (m_bottom && look == m_drawnBottom) return;
    m_drawnBottom = look;
    if (m_bottom) {
        m_bottom->hide();
        m_bottom->setParent(nullptr);
        m_bottom->deleteLater();
    }
    m_bottom = bottom();
    // Added after the body and without a stretch, so it sits below the scroll area and does not
    // scroll with the rows.
    if (m_bottom) m_content->addWidget(m_bottom);
}

QWidget* ShopStockListView::row(const ShopStockRowView& v) {
    namespace d = shop_stock_list_view_detail;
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
    qty->setObjectName(QStringLiteral("shopstk_qty_") + v.stockid);
    a.trailing = qty;
    // The tap handler needs its own copy: v refers to an entry of m_views or a local that can be
    // replaced or gone by the time of the tap.
    const QString id = v.stockid;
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
        // The number comes from the page, so quotaFull() may be true only when one is loaded.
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
    // The same call as a row's tap, with "0" in place of a stockid to open a new pool.
    connect(add, &QPushButton::clicked, this, [this] { m_c.openPool(QStringLiteral("0")); });
    col->addWidget(add);
    return bar;
}

}  // namespace zk
