/*
 * Builds the merchant order page and keeps its rows in step with the controller while redrawing as
 * little as possible. A change of state or of the accepting set runs rebuild(), which first asks
 * keepRows() to patch the rows in place and, when that refuses, empties the column and draws it
 * again. Rows are made in batches by grow(), driven by the scroll bar through nearEnd(), which
 * turns to the controller for a further page once the loaded orders all have rows. m_cards, m_busy
 * and m_builtAt describe the built rows by position and must change together with m_list and
 * m_built.
 */
#include "features/shop/morder/ui/shop_morder_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/shop/morder/shop_morder_list_controller.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace zk {

namespace shop_morder_list_view_detail {

// Everything a row may show of its order.
bool sameCard(const ShopOrderCard& a, const ShopOrderCard& b) {
    // The tuple holds references into the two list elements, which outlive the comparison, so no
    // strings are copied.
    const auto line = [](const ShopOrderLineBrief& l) { return std::tie(l.title, l.spec, l.qty, l.cover, l.gift); };
    const auto lines = [&line](const QList<ShopOrderLineBrief>& x, const QList<ShopOrderLineBrief>& y) {
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (line(x.at(i)) != line(y.at(i))) return false;
        return true;
    };
    // A field that a row starts to show must be added to both sides here, otherwise a change to it
    // leaves the old row standing. The ids count as well, because a row's callbacks carry a copy
    // of the order they were built with.
    return std::tie(a.orderid, a.no, a.merchantid, a.locationid, a.checkoutid, a.sub, a.store.name, a.store.logo, a.buyer,
                    a.state, a.method, a.more, a.deadlineMs, a.createMs, a.total, a.actions, a.badges) ==
               std::tie(b.orderid, b.no, b.merchantid, b.locationid, b.checkoutid, b.sub, b.store.name, b.store.logo, b.buyer,
                        b.state, b.method, b.more, b.deadlineMs, b.createMs, b.total, b.actions, b.badges) &&
           lines(a.lines, b.lines);
}

}  // namespace shop_morder_list_view_detail

// The order matters: rebuild() at the end uses the tab box, the scroll area and the row column, so
// they have to exist by then.
ShopMOrderListView::ShopMOrderListView(ShopMOrderListController& controller, ShopMOrderListViewParts parts,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shopm_ord_view"));
    ShopMOrderListController* c = &controller;
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    bar.homeRoute = routePath(RouteId::home);
    m_column->addWidget(new AppbarWidget(std::move(bar), content));

    auto* headBody = new QWidget;
    auto* head = new QVBoxLayout(headBody);
    head->setContentsMargins(0, 8, 0, 0);
    head->setSpacing(8);
    AppSearchFieldArgs search;
    search.controller = &controller.searchText();
    search.hint = zk::tr(controller.buyerSearch() ? QStringLiteral("shopm_ord_search_hint_sn")
                                                  : QStringLiteral("shopm_ord_search_hint"));
    search.onSubmitted = [c](const QString& text) { c->search(text); };
    search.onChanged = [c](const QString& text) { c->searchEdited(text); };
    search.onFilter = [c] { c->openFilter(); };
    search.filterCount = controller.filter().get().count();
    search.fieldKey = QStringLiteral("shopm_ord_search");
    m_field = new AppSearchField(std::move(search));
    m_field->setObjectName(QStringLiteral("shopm_ord_search_box"));
    head->addWidget(m_field);
    m_tabsBox = new QVBoxLayout;
    m_tabsBox->setContentsMargins(0, 0, 0, 0);
    head->addLayout(m_tabsBox);
    m_head = new AppPageFrame(headBody);
    m_column->addWidget(m_head);

    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("shopm_ord_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setSpacing(12);
    AppPageFrame::scroll(rowsHost, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 8, 16, 16) + frame); });
    m_scroll->setWidget(rowsHost);
    m_column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    // The range signal covers what scrolling cannot: when the rows do not fill the viewport,
    // maximum and value are both 0, nobody can scroll, and this still leads to the next batch.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });
    new PullRefresh(m_scroll, [c] { return c->load(false); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    controller.filter().changes(this, [this](const ShopMOrderFilter& f) { m_field->setFilterCount(f.count()); });
    controller.state().changes(this, [this](const ShopMOrderListState&) { rebuild(); });
    controller.accepting().changes(this, [this](const QSet<QString>&) { rebuild(); });
    controller.tab().changes(this, [this](int) { relabel(); });
    rebuild();
}

// Keeps the strip when its labels are unchanged and just moves the index. Other labels mean a new
// strip, since the labels are handed over at construction.
void ShopMOrderListView::relabel() {
    const QStringList labels = m_controller.labels();
    const int index = m_controller.tab().get();
    if (m_tabs && labels == m_labels) {
        m_tabs->setIndex(index);
        return;
    }
    m_labels = labels;
    if (m_tabs) {
        // Hidden at once so that two strips never show together, and deleted later because the old
        // strip may still be running the callback that led here.
        m_tabs->hide();
        m_tabs->deleteLater();
    }
    ShopMOrderListController* c = &m_controller;
    m_tabs = new AppTabStrip(labels, index, [c](int i) { c->setTab(i); }, true, {}, m_parts.time);
    m_tabs->setObjectName(QStringLiteral("shopm_ord_tabs"));
    m_tabsBox->addWidget(m_tabs);
}

void ShopMOrderListView::nearEnd() {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000, a value of 790 leaves 210 and nothing happens, while 850 leaves 150
    // and goes on. Orders already loaded get their rows before another page is asked for.
    if (bar->maximum() - bar->value() >= kMoreDistance) return;
    if (m_built < m_controller.state().get().items.size()) {
        grow(m_built + kBatch);
        return;
    }
    m_controller.more();
}

// Both callbacks capture the order by value, so they do not depend on m_cards or on the state's
// list, which may be replaced while the row lives.
QWidget* ShopMOrderListView::row(const ShopOrderCard& order, bool busy) {
    ShopMOrderListController* c = &m_controller;
    return m_parts.row(order, busy, [c, order] { c->open(order); }, [c, order](const QString& action) { c->act(order, action); },
                       nullptr);
}

void ShopMOrderListView::grow(int shown) {
    const ShopMOrderListState& s = m_controller.state().get();
    if (!m_parts.row || !m_list) return;
    // m_shown is a wish that may exceed the loaded orders and is remembered. With 20 orders and 16
    // rows built, grow(24) builds rows 16 to 19 and keeps 24, so the next page at once gets rows
    // 20 to 23 through keepRows().
    m_shown = std::max(m_shown, shown);
    const QSet<QString>& accepting = m_controller.accepting().get();
    const int end = std::min<int>(m_shown, int(s.items.size()));
    QList<QWidget*> built;
    for (; m_built < end; ++m_built) {
        const ShopOrderCard& order = s.items.at(m_built);
        const bool busy = accepting.contains(order.orderid);
        built << row(order, busy);
        m_cards << order;
        m_busy << busy;
        m_builtAt.insert(order.orderid, m_built);
        if (busy) m_busyDrawn.insert(order.orderid);
    }
    m_list->appendRows(built);
}

// The spinner below the rows while a further page loads.
void ShopMOrderListView::syncMore() {
    const bool on = m_controller.state().get().loadingMore;
    if (on && !m_more) {
        auto* more = new AppInlineSpinner(m_parts.time);
        more->setObjectName(QStringLiteral("shopm_ord_more"));
        // Placed right after the rows, which keeps it above the trailing stretch. Once made, the
        // spinner is shown or hidden rather than created again.
        m_rows->insertWidget(m_rows->indexOf(m_list) + 1, more, 0, Qt::AlignHCenter);
        m_more = more;
    }
    if (m_more) m_more->setVisible(on);
}

// A page appended, a load starting or ending, or an order changed in place:
// the rows drawn stay, a changed order's row is built again alone and the new
// ones are built after the rest, so a long list costs only what changed. A list
// that only grew since it was drawn (the same revision) shows the same orders
// at the built rows: only the busy marks that came or went are looked at.
bool ShopMOrderListView::keepRows() {
    const ShopMOrderListState& s = m_controller.state().get();
    // Fewer orders than built rows would leave rows without an order, and a different error needs
    // its message drawn or removed, so both call for a full redraw.
    if (!m_list || s.items.isEmpty() || s.error != m_drawnError || s.items.size() < m_built) return false;
    if (s.items.first().orderid != m_firstId) return false;
    const QSet<QString>& accepting = m_controller.accepting().get();
    QList<int> changed;
    if (s.listRevision == m_drawnRevision) {
        // The union finds marks in both directions: with A drawn busy and B now accepting, A turns
        // off and B turns on. An id without a built row finds no entry in m_builtAt and is
        // skipped. This branch relies on the revision changing whenever a built order does.
        QSet<QString> marks = accepting;
        marks.unite(m_busyDrawn);
        for (const QString& id : std::as_const(marks)) {
            const bool busy = accepting.contains(id);
            for (auto it = m_builtAt.constFind(id); it != m_builtAt.cend() && it.key() == id; ++it)
                if (m_busy.at(it.value()) != busy) changed << it.value();
        }
    } else {
        // Changes are merely collected here, so returning false halfway leaves the rows and their
        // records untouched for the full redraw.
        for (int i = 0; i < m_built; ++i) {
            const ShopOrderCard& order = s.items.at(i);
            if (order.orderid != m_cards.at(i).orderid) return false;  // the list shifted
            if (accepting.contains(order.orderid) != m_busy.at(i) ||
                !shop_morder_list_view_detail::sameCard(order, m_cards.at(i)))
                changed << i;
        }
    }
    m_drawnRevision = s.listRevision;
    for (const int i : std::as_const(changed)) {
        const ShopOrderCard& order = s.items.at(i);
        const bool busy = accepting.contains(order.orderid);
        // The order at this position has the same id as before, so m_builtAt stays valid and just
        // the card and the busy mark are stored anew.
        m_list->replaceRow(i, row(order, busy));
        m_cards[i] = order;
        m_busy[i] = busy;
    }
    m_busyDrawn = accepting;
    // Builds rows for newly loaded orders up to the count already asked for, without waiting for a
    // scroll.
    grow(m_shown);
    syncMore();
    return true;
}

void ShopMOrderListView::rebuild() {
    const ShopMOrderListState& s = m_controller.state().get();
    if (s.featureOff) {
        if (!m_off) {
            m_head->hide();
            m_scroll->hide();
            m_off = shopFeatureOffPanel(QStringLiteral("shopm_ord_off"));
            m_column->addWidget(m_off, 1);
        }
        return;
    }
    // Runs before keepRows() because the tab labels can change while the rows stay as they are.
    relabel();
    if (keepRows()) return;
    // From here the column starts empty. The records are reset together with m_built, and m_list
    // and m_more are nulled by hand because a QPointer clears itself only when its widget is
    // destroyed, which may come later than this call.
    m_built = 0;
    m_cards.clear();
    m_busy.clear();
    m_builtAt.clear();
    m_busyDrawn.clear();
    m_list = nullptr;
    m_more = nullptr;
    clearLayoutLater(m_rows);
    m_drawnError = s.error;
    m_drawnRevision = s.listRevision;
    ShopMOrderListController* c = &m_controller;
    const auto retry = [c] { c->reload(); };
    // Loading takes over the page just when there are no orders to show. This return and the one
    // for a full-page error leave m_list null, so grow() does nothing and the next state is drawn
    // whole.
    if (s.loading && s.items.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("shopm_ord_loading"));
        m_rows->addStretch(1);
        m_rows->addWidget(logo, 0, Qt::AlignHCenter);
        m_rows->addStretch(1);
        return;
    }
    if (s.error && s.items.isEmpty()) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.retryKey = QStringLiteral("shopm_ord_retry");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopm_ord_error"));
        m_rows->addWidget(error);
        m_rows->addStretch(1);
        return;
    }
    // With orders present, the error is a compact message above them and the rows are still built
    // below.
    if (s.error) {
        AppErrorStateArgs args;
        args.message = *s.error;
        args.onRetry = retry;
        args.compact = true;
        args.retryKey = QStringLiteral("shopm_ord_retry_inline");
        auto* error = new AppErrorState(std::move(args));
        error->setObjectName(QStringLiteral("shopm_ord_error_inline"));
        m_rows->addWidget(error);
    } else if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopm_ord_empty")));
        empty->setObjectName(QStringLiteral("shopm_ord_empty"));
        m_rows->addWidget(empty);
    }
    const QString first = s.items.isEmpty() ? QString() : s.items.first().orderid;
    // The early returns above leave m_firstId alone, so a reload that brings back the same first
    // order restores as many rows as before. Another first order starts again at 8.
    if (first != m_firstId) m_shown = kBatch;
    m_firstId = first;
    auto* list = new AppRowColumn;
    list->setSpacing(m_rows->spacing());
    list->setObjectName(QStringLiteral("shopm_ord_rows"));
    m_rows->addWidget(list);
    m_list = list;
    grow(m_shown);
    syncMore();
    // Added last so that spare height gathers below the rows and the spinner instead of spreading
    // between them.
    m_rows->addStretch(1);
}

}  // namespace zk
