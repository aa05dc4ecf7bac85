/*
 * Shows the orders under a fixed head of bar, tabs and search field. A change of state or tab
 * requests a redraw, and rebuild() then appends cards to the list, refills it, or makes a new
 * body. Only the first cards are built at once; the others start as CardPlace items that
 * buildNear() swaps for cards as the scroll approaches. m_cardIds, m_slots and m_places run in
 * step with m_cardData, one entry for each card in list order, so they have to be filled and
 * cleared together. checkEnd() tells the controller how much scroll is left, so that it can load
 * more.
 */
#include "features/shop/order/ui/shop_order_list_view.h"

#include "core/ready_task.h"
#include "core/text/code_key.h"
#include "core/translator.h"
#include "features/shop/order/shop_order_list_controller.h"
#include "layout/ui/appbar_widget.h"
#include "features/shop/order/shop_order_list_rules.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_order_list_view_detail {

constexpr int kCardGap = 12;
// Cards built with the list; the others as the scroll comes within half a screen of them.
constexpr int kBuiltAtOnce = 4;
// The height of a place while no card has been built to measure; afterwards m_estimate is used.
constexpr int kSlotHeight = 180;

// The place of a card not built yet: its height, with the list's gap on either
// side as a card has (a layout puts none beside a spacer item), and no widget
// to make, show or draw.
class CardPlace final : public QLayoutItem {
public:
    explicit CardPlace(int height) : m_height(height) {}
    QSize sizeHint() const override { return {0, m_height}; }
    QSize minimumSize() const override { return {0, m_height}; }
    // With the same height as minimum, hint and maximum the layout can neither squeeze nor stretch
    // a place, so the scroll range stays steady until a card replaces it.
    QSize maximumSize() const override { return {QWIDGETSIZE_MAX, m_height}; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // A box layout skips items that call themselves empty, along with their spacing, so this must
    // be false for the place to keep its gaps.
    bool isEmpty() const override { return false; }
    // Written by the list's layout and read by buildNear(). Until the first layout it is a default
    // QRect, which is not valid, and buildNear() relies on that to tell.
    void setGeometry(const QRect& r) override { m_geometry = r; }
    QRect geometry() const override { return m_geometry; }

private:
    int m_height;
    QRect m_geometry;
};

// The labels follow the tab index, the same index that pickTab() and setIndex() use.
QStringList tabLabels() {
    QStringList labels;
    for (int i = 0; i < kShopOrderTabCount; ++i) labels << zk::tr(shopOrderTabLabelKey(shopOrderTabName(i)));
    return labels;
}

QString methodLabel(int method) {
    // Method 0 means no choice of method, so it has the label for all instead of a kind's name.
    if (method == 0) return zk::tr(QStringLiteral("shopo_filter_all"));
    return zk::tr(codeKey(QLatin1String("shoppay_kind_"), method, 1, 5));
}

// Builds the groups of the filter sheet for one draft. Each handler copies the draft it was built
// with, changes one field and passes the result to update. The groups therefore have to be built
// again from the new draft before the next pick, or that pick would undo the one before.
QList<QWidget*> filterGroups(const ShopOrderFilterPick& draft, const QList<QPair<QString, QString>>& stores,
                             const std::function<void(ShopOrderFilterPick)>& update) {
    QList<QWidget*> groups;
    {
        AppFilterChoice<QString>::Args a;
        a.title = zk::tr(QStringLiteral("shopo_filter_time"));
        // The range's name is the option's value and the end of its label key, and
        // shopOrderRangeOf() turns it back into a range on selection.
        for (ShopOrderRange r : shopOrderRanges()) {
            const QString name = shopOrderRangeName(r);
            a.options.append({name, zk::tr(QStringLiteral("shopo_filter_") + name)});
        }
        a.keyPrefix = QStringLiteral("shop_orders_filter_time_");
        a.first = true;
        a.value = shopOrderRangeName(draft.range);
        a.onSelect = [draft, update](QString name) {
            ShopOrderFilterPick next = draft;
            next.range = shopOrderRangeOf(name);
            update(next);
        };
        auto* g = new AppFilterChoice<QString>(std::move(a));
        g->setObjectName(QStringLiteral("shop_orders_filter_time"));
        groups.append(g);
    }
    // With no stores known there is nothing to choose between, so the group is left out.
    if (!stores.isEmpty()) {
        AppFilterChoice<QString>::Args a;
        a.title = zk::tr(QStringLiteral("shopo_filter_store"));
        a.options.append({QStringLiteral("all"), zk::tr(QStringLiteral("shopo_filter_all"))});
        for (const QPair<QString, QString>& store : stores) a.options.append({store.first, store.second});
        a.keyPrefix = QStringLiteral("shop_orders_filter_store_");
        // The draft marks "every store" with an empty id, the group with the option "all"; this
        // line turns one into the other, and the handler below turns it back.
        a.value = draft.merchantid.isEmpty() ? QStringLiteral("all") : draft.merchantid;
        a.onSelect = [draft, update](QString merchantid) {
            ShopOrderFilterPick next = draft;
            next.merchantid = merchantid == QLatin1String("all") ? QString() : merchantid;
            update(next);
        };
        auto* g = new AppFilterChoice<QString>(std::move(a));
        g->setObjectName(QStringLiteral("shop_orders_filter_store"));
        groups.append(g);
    }
    {
        AppFilterChoice<int>::Args a;
        a.title = zk::tr(QStringLiteral("shopo_filter_method"));
        for (int m : shopOrderFilterMethods()) a.options.append({m, methodLabel(m)});
        a.keyPrefix = QStringLiteral("shop_orders_filter_method_");
        a.value = draft.method;
        a.onSelect = [draft, update](int method) {
            ShopOrderFilterPick next = draft;
            next.method = method;
            update(next);
        };
        auto* g = new AppFilterChoice<int>(std::move(a));
        g->setObjectName(QStringLiteral("shop_orders_filter_method"));
        groups.append(g);
    }
    return groups;
}

// The stretches share the spare height 1 to 2, so the widget sits above the middle: of 300 spare
// pixels, 100 go above it and 200 below.
QWidget* centred(QWidget* w, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 32, 16, 32);
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return box;
}

}  // namespace shop_order_list_view_detail

ShopOrderListView::ShopOrderListView(ShopOrderListController& controller, ShopOrderListViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_order_list_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    buildHead(m_column);
    m_c.state().changes(this, [this](const ShopOrderListShown&) { m_redraw.request(); });
    // The strip follows the controller's tab, so it also moves when the tab is changed from
    // elsewhere. The redraw is needed even if the cards stay the same, because the after-sale
    // header depends on the tab.
    m_c.tab().changes(this, [this](int index) {
        if (m_tabs) m_tabs->setIndex(index);
        m_redraw.request();
    });
    // Only the count on the filter button is updated here; the filtered cards arrive through the
    // state.
    m_c.filter().changes(this, [this](const ShopOrderFilter& f) {
        if (m_search) m_search->setFilterCount(f.count());
    });
    rebuild();
}

void ShopOrderListView::buildHead(QVBoxLayout* column) {
    namespace d = shop_order_list_view_detail;
    m_title.set(zk::tr(QStringLiteral("shopo_orders_title")));
    AppbarArgs args;
    args.title = &m_title;
    args.backAction = [this] {
        if (m_parts.back) m_parts.back();
    };
    auto* bar = new AppbarWidget(std::move(args), this);
    bar->setObjectName(QStringLiteral("shop_orders_bar"));
    if (QToolButton* back = bar->backButton()) back->setObjectName(QStringLiteral("shop_orders_back"));
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appbar_title")))
        title->setObjectName(QStringLiteral("shop_orders_title"));
    column->addWidget(bar);

    // A tap on the strip only tells the controller, and its tab then comes back through the
    // listener in the constructor.
    m_tabs = new AppTabStrip(d::tabLabels(), m_c.tab().get(), [this](int i) { m_c.pickTab(i); }, true, {}, m_parts.time,
                             this);
    m_tabs->setObjectName(QStringLiteral("shop_orders_tabs"));
    column->addWidget(m_tabs);

    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shopo_search_hint"));
    search.onChanged = [this](const QString& text) { m_c.query(text); };
    search.onSubmitted = [this](const QString& text) { m_c.query(text); };
    search.fieldKey = QStringLiteral("shop_orders_search");
    search.onFilter = [this] { openFilter(); };
    search.filterCount = m_c.filter().get().count();
    m_search = new AppSearchField(std::move(search), this);
    // The box gives the search field its side margins, while the bar and the tabs keep the full
    // width.
    auto* searchBox = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(m_search);
    column->addWidget(searchBox);
}

void ShopOrderListView::openFilter() {
    namespace d = shop_order_list_view_detail;
    // The sheet's answer may come after the list has gone, and then the pick is dropped.
    QPointer<ShopOrderListView> guard(this);
    // A copy, so the sheet keeps the stores it opened with even if the state changes under it.
    const QList<QPair<QString, QString>> stores = m_c.state().get().stores;
    AppFilterBuilder<ShopOrderFilterPick> builder =
        [stores](QWidget*, const ShopOrderFilterPick& draft, std::function<void(ShopOrderFilterPick)> update) {
            return d::filterGroups(draft, stores, update);
        };
    openAppFilterSheet<ShopOrderFilterPick>(
        this, std::move(builder), QStringLiteral("shop_orders_filter"), ShopOrderFilterPick{}, m_c.filterPick(),
        std::nullopt,
        [guard](ShopOrderFilterPick value) {
            if (guard) guard->m_c.applyFilter(value);
        },
        m_parts.time);
}

// True when the cards on show are the first of the new ones, in the same order, judged by order id
// alone. Shown a, b and new a, b, c gives true, and c is added; new b, a, c gives false. Equal
// lists also give true, and then only the trailing part is redone. The size test has to come
// before the loop, which indexes the new cards by the old count.
bool ShopOrderListView::appendOnly(const ShopOrderListShown& s) const {
    if (!m_list || s.layout != m_layout || m_cardIds.size() > s.cards.size() || m_cardIds.isEmpty()) return false;
    for (int i = 0; i < m_cardIds.size(); ++i)
        if (m_cardIds[i] != s.cards[i].orderid) return false;
    return true;
}

// Tries the cheapest way first: append, which keeps the scroll and the built cards; then refill
// the same scroll area; then a new body. The first two also need a state that would show a list at
// all.
void ShopOrderListView::rebuild() {
    namespace d = shop_order_list_view_detail;
    const ShopOrderListShown& s = m_c.state().get();
    // An empty list that is neither loading nor failed still counts as a list: it shows the empty
    // state as its trailing part.
    const bool listShown = !s.off && !(s.cards.isEmpty() && (s.loading || s.failed));
    if (listShown && appendOnly(s) && !s.failed) {
        addCards(s.cards, m_cardIds.size());
        // Has to follow addCards(): the new cards were added behind the old trailing part, which
        // is now taken out and made again at the end.
        placeTrailing();
        return;
    }
    if (listShown && reusesList(s)) {
        // The list that shows takes the new cards: no scroll area to make, lay out and draw anew.
        clearCards();
        m_layout = s.layout;
        addCards(s.cards, 0);
        placeTrailing();
        return;
    }
    const int kept = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_scroll = nullptr;
    m_list = nullptr;
    m_trailing = nullptr;
    // The slots and places point into the old body, and its layout owns the places, so none of
    // them may be used from here on.
    m_slots.clear();
    m_places.clear();
    m_cardIds.clear();
    m_cardData.clear();
    m_plain = false;
    m_layout = s.layout;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_body, 1);
    if (s.off) {
        column->addWidget(shopFeatureOffPanel(QStringLiteral("shop_orders_off"), m_body), 1);
        return;
    }
    if (s.cards.isEmpty() && s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_parts.time;
        auto* logo = new AppLogoBusy(busy);
        QWidget* box = d::centred(logo, m_body);
        box->setObjectName(QStringLiteral("shop_orders_loading"));
        column->addWidget(box, 1);
        return;
    }
    if (s.cards.isEmpty() && s.failed) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        err.onRetry = [this] { m_c.retry(); };
        auto* state = new AppErrorState(err, m_body);
        state->setObjectName(QStringLiteral("shop_orders_error"));
        column->addWidget(state, 1);
        return;
    }
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("shop_orders_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is there from the start, so the cards keep their width when the list grows past the
    // page.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    new PullRefresh(m_scroll, [this] { return m_c.pull(); });
    auto* inner = new QWidget(m_scroll);
    auto* outer = new QVBoxLayout(inner);
    outer->setContentsMargins(16, 8, 16, 24);
    outer->setSpacing(d::kCardGap);
    if (s.failed) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        err.onRetry = [this] { m_c.refresh(); };
        err.compact = true;
        auto* state = new AppErrorState(err, inner);
        state->setObjectName(QStringLiteral("shop_orders_error_inline"));
        outer->addWidget(state);
    }
    bool headed = false;
    if (m_c.tabName() == QLatin1String("aftersale") && m_parts.aftersaleHeader) {
        if (QWidget* header = m_parts.aftersaleHeader(inner)) {
            outer->addWidget(header);
            headed = true;
        }
    }
    // True when nothing but cards stands in the scroll area; reusesList() needs this, as a refill
    // would leave an error or header standing.
    m_plain = !s.failed && !headed;
    // A layout of its own, so that clearing it spares the error and header above it and the
    // stretch below it.
    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(d::kCardGap);
    outer->addLayout(m_list);
    outer->addStretch(1);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int) {
        buildNear();
        checkEnd();
    });
    // The range moves when the list is laid out anew (shown, resized): the cards then in view are built.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int) {
        buildNear();
        checkEnd();
    });
    // Only after setWidget(), because buildCard() takes the scroll area's widget as the parent of
    // the cards.
    addCards(s.cards, 0);
    placeTrailing();
    if (kept > 0) bar->setValue(kept);
}

// m_plain speaks for the list that shows, the other tests for the one to come; both must be free
// of error and header.
bool ShopOrderListView::reusesList(const ShopOrderListShown& s) const {
    // The inline error and the after-sale header are made with the list, so such a list is made anew.
    return m_list && m_plain && !s.failed && !(m_c.tabName() == QLatin1String("aftersale") && m_parts.aftersaleHeader);
}

void ShopOrderListView::clearCards() {
    // What a redraw replaces is hidden until it goes.
    clearLayoutLater(m_list);
    // The trailing part lay in the same layout and went with the cards. m_estimate is kept, so the
    // new places start from a measured height.
    m_trailing = nullptr;
    m_slots.clear();
    m_places.clear();
    m_cardIds.clear();
    m_cardData.clear();
}

// Builds the card at an index of m_cardData, which must therefore be set first. The handlers hold
// a copy of the card, as m_cardData may be replaced before a tap. The result is null when the
// callback gives none.
QWidget* ShopOrderListView::buildCard(int i) {
    ShopOrderListController* c = &m_c;
    const ShopOrderCard card = m_cardData.at(i);
    // As on the order page: an action ending after the list went reloads nothing.
    const auto reload = [guard = QPointer<ShopOrderListController>(c)] { return guard ? guard->pull() : readyTask(); };
    QWidget* w = m_parts.card(card, reload, [c, card] { c->open(card); }, m_scroll->widget());
    // The first card built sets the height for later places. It is at least 1, because 0 means not
    // measured yet.
    if (w && m_estimate == 0) m_estimate = std::max(1, w->sizeHint().height());
    return w;
}

// Adds the cards from an index on, which must equal the number already held, or the parallel lists
// fall out of step. Both uses keep to this: the append passes that number, the others pass 0 on
// cleared lists.
void ShopOrderListView::addCards(const QList<ShopOrderCard>& cards, int from) {
    namespace d = shop_order_list_view_detail;
    if (!m_list || !m_parts.card) return;
    m_cardData = cards;  // shared with the shown state, which holds these cards first
    for (int i = from; i < cards.size(); ++i) {
        m_cardIds << cards[i].orderid;
        // The limit counts from the top of the list, not for each call. With 10 new cards, 0 to 3
        // are built and 4 to 9 become places; appending to a list of 20 makes places only. A card
        // the callback refuses gets a place too.
        QWidget* w = m_slots.size() < d::kBuiltAtOnce ? buildCard(int(m_slots.size())) : nullptr;
        QLayoutItem* place = nullptr;
        if (w) {
            m_list->addWidget(w);
            // Shown at once, not on the layout's later turn: a layout before that would pass the card over
            // and the places below it would look in view.
            w->show();
        } else {
            // Cards far below the view are built when the scroll comes near their place.
            place = new d::CardPlace(m_estimate > 0 ? m_estimate : d::kSlotHeight);
            // The layout owns the place; m_places only points at it.
            m_list->addItem(place);
        }
        m_slots << w;
        m_places << place;
    }
    // Queued, so it runs after the caller has placed the trailing part, and fills the view if the
    // first cards are too short for it.
    QMetaObject::invokeMethod(this, &ShopOrderListView::buildNear, Qt::QueuedConnection);
}

// Swaps the places near the view for their cards. It runs on each scroll step and range change, so
// it leaves early once no place is waiting.
void ShopOrderListView::buildNear() {
    if (!m_scroll || !m_list) return;
    const auto waiting = [this] {
        for (const QLayoutItem* place : m_places)
            if (place) return place;
        return static_cast<const QLayoutItem*>(nullptr);
    }();
    if (!waiting) return;
    // The places get their geometry from the list's layout; one not laid out yet is laid out first.
    if (!waiting->geometry().isValid()) m_scroll->widget()->layout()->activate();
    const int shown = m_scroll->viewport()->height();
    // Half a viewport is added on both sides. At a height of 600 and a scroll value of 1000,
    // places that touch 700 to 1900 are built.
    const int top = m_scroll->verticalScrollBar()->value() - shown / 2;
    const int bottom = m_scroll->verticalScrollBar()->value() + shown + shown / 2;
    for (int i = 0; i < m_places.size(); ++i) {
        QLayoutItem* place = m_places[i];
        if (!place) continue;
        // Read anew for each place, since a card shown earlier in this loop may have moved those
        // below it.
        const QRect g = place->geometry();
        if (!g.isValid() || g.bottom() < top || g.top() > bottom) continue;
        QWidget* w = buildCard(i);
        // No card was given: the place stays and is tried again at the next call.
        if (!w) continue;
        const int at = m_list->indexOf(place);
        // takeAt() gives the item back to the caller, so it is deleted here. The card then goes in
        // at the same index, which keeps the order of the list.
        delete m_list->takeAt(at);
        m_list->insertWidget(at, w);
        w->show();
        m_places[i] = nullptr;
        m_slots[i] = w;
    }
}

// Puts what follows the last card: the empty state when there are no cards, a spinner while more
// are loading, or nothing. The old one is always removed first, so there is at most one.
void ShopOrderListView::placeTrailing() {
    if (!m_list) return;
    if (m_trailing) {
        m_trailing->hide();
        m_trailing->deleteLater();
        m_trailing = nullptr;
    }
    const ShopOrderListShown& s = m_c.state().get();
    QWidget* inner = m_scroll->widget();
    if (s.cards.isEmpty() && !s.loadingMore) {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopo_orders_empty")), inner);
        empty->setObjectName(QStringLiteral("shop_orders_empty"));
        m_trailing = empty;
    } else if (s.loadingMore) {
        m_trailing = new QWidget(inner);
        m_trailing->setObjectName(QStringLiteral("shop_orders_more"));
        auto* row = new QHBoxLayout(m_trailing);
        row->setContentsMargins(0, 4, 0, 4);
        row->addWidget(new AppInlineSpinner(m_parts.time, m_trailing), 0, Qt::AlignCenter);
    }
    if (m_trailing) m_list->addWidget(m_trailing);
    // Once laid out: a short list that does not fill the page asks for more by itself.
    QMetaObject::invokeMethod(this, &ShopOrderListView::checkEnd, Qt::QueuedConnection);
}

void ShopOrderListView::checkEnd() {
    if (!m_scroll) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // The pixels left to scroll: with a maximum of 2400 and a value of 2000 it reports 400. A list
    // shorter than the page has a maximum of 0 and so counts as being at its end.
    m_c.nearEnd(bar->maximum() - bar->value());
}

}  // namespace zk
