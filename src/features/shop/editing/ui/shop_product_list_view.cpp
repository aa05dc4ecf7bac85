/*
 * Shows a shop's product list with tabs, search, rows and a bottom bar, drawn from the
 * controller's state. State, tab and selection changes end in redraw(), which first lets
 * appendRows() patch the standing rows and, if that is refused, rebuilds tabs, body and bottom
 * bar. body() picks a busy picture, an error, a sortable list or a lazy list whose slots call
 * row() later. The snapshots, serial, marks and key saved with the lazy list decide whether the
 * next change can be patched, so they must stay in step with its rows. What the user does goes to
 * the controller, whose new state then comes back as a draw.
 */
#include "features/shop/editing/ui/shop_product_list_view.h"

#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "themes/themes.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_product_list_view_detail {

// Falls through to the primary tone, so an unknown or empty tone name still gives a coloured
// badge.
BadgeTone toneOf(const QString& tone) {
    if (tone == QLatin1String("critical")) return BadgeTone::critical;
    if (tone == QLatin1String("warning")) return BadgeTone::warn;
    return BadgeTone::primary;
}

QString badgeText(const ShopRowBadge& b) {
    if (b.n) return zk::tr(b.key, {{QStringLiteral("n"), QString::number(*b.n)}});
    return zk::tr(b.key);
}

// Caps the label's height at its line count: with a line spacing of 16 px and two lines it gets at
// most 16 * 2 + 2 = 34 px, and longer text is clipped. row() reads this cap back as the height its
// tap button needs.
QLabel* smallLabel(const QString& text, int px, const QColor& colour, int lines, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), px));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    return l;
}

// The handle at a sortable row's start: pressed, it follows the pointer until
// released, and the row lands where the pointer was let go.
class SortHandle : public QLabel {
public:
    // The index is the row's place when it was drawn and is not updated later. A sortable list is
    // rebuilt on a state change, which gives its handles fresh indices.
    SortHandle(ShopProductListView* view, int index, std::function<void(int, int)> drop, QWidget* parent)
        : QLabel(parent), m_view(view), m_index(index), m_drop(std::move(drop)) {
        setPixmap(AppIcons::pixmap(AppIcon::dragIndicator, presentThemeColor().muted(), 24, devicePixelRatioF()));
        setFixedSize(32, 40);
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::OpenHandCursor);
        setAccessibleName(zk::tr(QStringLiteral("shopm_drag")));
    }

protected:
    // Accepting the left press makes this label grab the mouse, so the release arrives here even
    // when the pointer is over another row by then.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
        m_pressed = true;
        setCursor(Qt::ClosedHandCursor);
        e->accept();
    }
    // The target comes from the global position, since the pointer may be far outside this label
    // by now. A target of -1 (the page is gone or has no sortable rows) and the row's own index
    // end the drag without a call. For example, row 1 let go over row 3 calls m_drop(1, 3).
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_pressed || e->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(e);
        m_pressed = false;
        setCursor(Qt::OpenHandCursor);
        const int to = m_view ? m_view->sortIndexAt(e->globalPosition().toPoint()) : -1;
        if (to >= 0 && to != m_index && m_drop) m_drop(m_index, to);
        e->accept();
    }

private:
    QPointer<ShopProductListView> m_view;
    int m_index;
    std::function<void(int, int)> m_drop;
    bool m_pressed = false;
};

}  // namespace shop_product_list_view_detail

// Builds what stays for the page's whole life (app bar, header, content box) and leaves the tabs,
// the rows and the bottom bar to redraw(). Callbacks made here and in the drawing methods hold the
// controller or its selection by bare pointer, so the controller must outlive the page.
ShopProductListView::ShopProductListView(ShopProductListController& controller, ShopProductListViewParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_product_list_page"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_select = new ShopSelectAction(&m_c.select(), QStringLiteral("shop_product_"), {});
    AppbarArgs bar;
    // Handed over by address and set in syncBar(), so one bar serves both the plain title and the
    // count of selected rows.
    bar.title = &m_title;
    bar.backAction = [this] { back(); };
    bar.trailing = m_select;
    m_bar = new AppbarWidget(std::move(bar), this);
    m_column->addWidget(m_bar);
    // The window's back leaves selection first; while a batch runs it stays on the page.
    ShopListSelect* select = &m_c.select();
    new AppBackGuard(this, [select] { return select->on(); }, [select] { select->back(); });
    // The tabs and the search field stay while the list below is drawn again,
    // so a half-typed search keeps its text and focus across loads.
    m_header = new QWidget(this);
    auto* head = new QVBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto* tabsHost = new QWidget(m_header);
    m_tabsBox = new QVBoxLayout(tabsHost);
    m_tabsBox->setContentsMargins(0, 0, 0, 0);
    head->addWidget(tabsHost);
    AppSearchFieldArgs search;
    search.controller = &m_c.searchText();
    search.hint = zk::tr(QStringLiteral("shopp_search_hint"));
    search.onSubmitted = [this](const QString& text) { m_c.search(text); };
    search.fieldKey = QStringLiteral("shop_product_search");
    search.onFilter = [this] { m_c.launchFilter(); };
    auto* searchBox = new QWidget(m_header);
    auto* sb = new QVBoxLayout(searchBox);
    sb->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), searchBox);
    sb->addWidget(m_search);
    head->addWidget(searchBox);
    m_column->addWidget(m_header);
    auto* content = new QWidget(this);
    m_contentBox = new QVBoxLayout(content);
    m_contentBox->setContentsMargins(0, 0, 0, 0);
    m_contentBox->setSpacing(0);
    m_column->addWidget(content, 1);
    m_c.state().subscribe(this, [this](const ShopProductListState&) { redraw(); });
    m_c.tab().changes(this, [this](int) { redraw(); });
    // A tick drawn again later in the same turn: the checkbox sending it is not deleted under it.
    m_c.select().state().changes(this, [this](const ShopSelectState&) {
        if (std::exchange(m_pending, true)) return;
        // m_pending folds the selection changes of one turn into a single redraw: 50 rows ticked
        // in one go post one timer, not 50. The flag is lowered before redraw(), so a change made
        // while drawing can post a new one.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            redraw();
        });
    });
    // Comes after the subscriptions, so a state published while starting already reaches redraw().
    m_c.start();
}

// Leaves in two steps while selecting: the first press ends the selection and keeps the page, the
// next one reaches the owner's callback. Without a callback the press has no further effect.
void ShopProductListView::back() {
    if (!m_c.select().back()) return;  // it left selection instead
    if (m_c.select().locked()) return;  // a batch runs
    if (m_parts.back) m_parts.back();
}

// Called on both drawing paths, the whole redraw and the patch in appendRows(), so the title, the
// back button and the select action follow the state either way.
void ShopProductListView::syncBar() {
    const ShopSelectState& sel = m_c.select().state().get();
    const ShopProductListState& s = m_c.state().get();
    m_title.set(sel.on ? zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QString::number(sel.ids.size())}})
                       : zk::tr(QStringLiteral("shopp_title")));
    if (QToolButton* b = m_bar->backButton()) {
        // The button's object name changes with the mode, so code that looks it up by name has to
        // know whether selection is on.
        b->setObjectName(sel.on ? QStringLiteral("shop_product_select_cancel") : QStringLiteral("shop_product_back"));
        b->setIcon(AppIcons::icon(sel.on ? AppIcon::close : AppIcon::back, presentThemeColor().primary()));
        setPlainToolTip(b, zk::tr(sel.on ? QStringLiteral("shopsel_cancel") : QStringLiteral("back")));
    }
    // The ids follow the page: a load's start or end alone leaves them.
    if (s.m_serial != m_idsSerial || !s.page) {
        // With no page held the mark falls to 0 and the source is set again on each sync, with
        // false for "has items".
        m_idsSerial = s.page ? s.m_serial : 0;
        // Read when "select all" is tapped: a list of 10,000 is not copied for each page appended.
        m_select->setPageIdsSource(
            [this] {
                // Reads the state at call time, so pages appended since this source was set are
                // included; if the page has gone by then, the list is empty.
                QStringList ids;
                if (const auto& page = m_c.state().get().page) {
                    ids.reserve(page->items.size());
                    for (const ShopProductBrief& p : page->items) ids << p.productid;
                }
                return ids;
            },
            s.page && !s.page->items.isEmpty());
    }
    // Outside selection the button needs the edit right, a page with items, the feature on, no
    // sortable order and no running batch. While selecting it stays visible whatever these say.
    const bool offShown =
        m_c.mayEdit() && !s.featureOff && !m_c.canSort() && s.page && !s.page->items.isEmpty() && !s.batching;
    m_select->setVisible(sel.on || offShown);
}

// Returns the first row whose lower edge is below the pointer. With three touching rows of 60 px,
// a pointer 70 px below the top of row 0 is past row 0 (70 >= 60) and 10 px into row 1, so the
// result is 1. Above the first row gives 0, below the last gives the last index, and -1 means
// there are no rows.
int ShopProductListView::sortIndexAt(const QPoint& global) const {
    int last = -1;
    for (int i = 0; i < m_sortRows.size(); ++i) {
        QWidget* r = m_sortRows.at(i);
        if (!r) continue;
        last = i;
        if (r->mapFromGlobal(global).y() < r->height()) return i;
    }
    return last;
}

void ShopProductListView::redraw() {
    namespace d = shop_product_list_view_detail;
    // The cheap path goes first. When it refuses, it has changed nothing, so the whole draw below
    // starts from the state as it was.
    if (appendRows()) return;
    // The rows are drawn again in place: the list keeps where it was scrolled to.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // The old pieces are given up and the pointers to them dropped at once, because body() sets
    // just those that its kind of content has. A null m_rows is also what makes the next
    // appendRows() refuse after a busy, error or sortable body.
    clearLayoutLater(m_tabsBox);
    clearLayoutLater(m_contentBox);
    m_sortRows.clear();
    m_scroll = nullptr;
    m_rows = nullptr;
    m_lazy = nullptr;
    m_rowsBox = nullptr;
    m_more = nullptr;
    m_bottom = nullptr;
    m_drawn.clear();
    m_drawnKey.clear();
    syncBar();
    const ShopProductListState& s = m_c.state().get();
    // Hidden, not removed, so the search field and its text survive while the feature is off.
    m_header->setVisible(!s.featureOff);
    if (s.featureOff) {
        m_contentBox->addWidget(shopFeatureOffPanel(QStringLiteral("shop_product_feature_off"), this), 1);
        return;
    }
    QStringList labels;
    for (int i = 0; i < ShopProductListController::tabs().size(); ++i) labels << m_c.tabLabel(i);
    auto* tabs = new AppTabStrip(labels, m_c.tab().get(), [this](int i) { m_c.switchTab(i); }, true, {}, {}, this);
    tabs->setObjectName(QStringLiteral("shop_product_tabs"));
    m_tabsBox->addWidget(tabs);
    m_tabLabels = labels;
    // Must be made of the same parts in the same order as the key in refreshBottom(); otherwise
    // the first patch after this draw would replace a bar that has not changed.
    m_bottomKey = QStringList{QString::number(m_c.quotaFull()), QString::number(s.batchDone), QString::number(s.batchTotal)}
                      .join(QLatin1Char('|'));
    m_search->setFilterCount(m_c.filterCount());
    m_contentBox->addWidget(body(), 1);
    m_bottom = bottom();
    if (m_bottom) m_contentBox->addWidget(m_bottom);
    if (m_scroll) {
        // The new scroll area has no scroll range until it is laid out, and a value set now would
        // be clamped to 0; hence the wait for the next turn. The area is the timer's context, so a
        // redraw that deletes it first cancels the call.
        QPointer<QScrollArea> scroll = m_scroll;
        QTimer::singleShot(0, scroll, [scroll, scrolled] { scroll->verticalScrollBar()->setValue(scrolled); });
    }
}

// Chooses by what the state holds. Without a page it shows the busy picture while loading or
// before a first failure, and the full error with a retry once a load has failed. With a page the
// rows stay, and a failed load adds a compact error above them.
QWidget* ShopProductListView::body() {
    const ShopProductListState& s = m_c.state().get();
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
        error->setObjectName(QStringLiteral("shop_product_error"));
        return error;
    }
    // An empty page goes on to the lazy branch even in a sortable order, because that branch has
    // the empty notice.
    if (!s.page->items.isEmpty() && m_c.canSort()) return sortBody();
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("shop_product_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent; scroll->setWidget() below takes ownership of it.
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
        error->setObjectName(QStringLiteral("shop_product_error"));
        col->addWidget(error);
    }
    // A tab without filters has its own empty text, found by adding the tab's code to the key; a
    // filtered list shares one text for "nothing found".
    if (s.page->items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::inventory,
                                       m_c.unfiltered() ? zk::tr(QStringLiteral("shopp_empty_") + m_c.tabCode())
                                                        : zk::tr(QStringLiteral("shopp_empty_search")),
                                       inner);
        empty->setObjectName(QStringLiteral("shop_product_empty"));
        col->addWidget(empty);
    }
    // The rows lay themselves out: a page appended later places only its own.
    // Each is made only near the view, so a long list holds a screenful of rows.
    auto* rows = new AppRowColumn(inner);
    // Shared by the slots and by AppLazyRows, and made anew here, so heights measured for an
    // earlier list are not carried into this one.
    m_heights = std::make_shared<AppLazyHeights>();
    QList<QWidget*> built;
    built.reserve(s.page->items.size());
    // As much room as the page keeps for the pages to come.
    m_drawn.reserve(s.page->items.capacity());
    for (const ShopProductBrief& p : s.page->items) {
        built << lazyRow(p);
        // One snapshot per slot, in the same order: m_drawn.at(i) describes row i, and
        // appendRows() relies on that.
        m_drawn << drawnOf(p);
    }
    rows->appendRows(built);
    col->addWidget(rows);
    m_more = moreRow(inner);
    if (m_more) col->addWidget(m_more);
    col->addStretch(1);
    scroll->setWidget(inner);
    m_lazy = new AppLazyRows(scroll, rows, m_heights);
    m_lazy->makeFirst();
    m_rows = rows;
    m_rowsBox = col;
    // From here to the marks, this records what the standing rows were drawn from; appendRows()
    // compares the next state with it.
    m_drawnKey = drawKey();
    m_drawnSerial = s.m_serial;
    m_drawnMarks = {m_c.failCount(), m_c.pendingCount()};
    return scroll;
}

// Gives null when there is no page or no next one, so a null m_more means the list is complete or
// not there.
QWidget* ShopProductListView::moreRow(QWidget* parent) {
    const ShopProductListState& s = m_c.state().get();
    if (!s.page || s.page->next.isEmpty()) return nullptr;
    // Always tappable when enabled: a load running refuses another by itself.
    auto* more = new AppActionRow({zk::tr(QStringLiteral("shopp_more")), [this] { m_c.more(); }, std::nullopt}, parent);
    more->setObjectName(QStringLiteral("shop_product_more"));
    more->setEnabled(!s.loadingMore);
    return more;
}

// Joins what a patch of single rows can't follow: selection adds a checkbox to the rows, a batch
// takes their tap away, the edit right adds the swipe, a failure adds the error above them, and
// another tab is another list. While selecting with the edit right, no batch and no failure, the
// key is the tab's code followed by "|1|0|0|1".
QString ShopProductListView::drawKey() const {
    const ShopProductListState& s = m_c.state().get();
    return QStringList{m_c.tabCode(), QString::number(m_c.select().on()), QString::number(s.batching),
                       QString::number(s.failed), QString::number(m_c.mayEdit())}
        .join(QLatin1Char('|'));
}

// The failure reason and the review mark live in the controller, not in the product, so they are
// saved beside it; otherwise a later change in them could not be seen.
ShopProductListView::Drawn ShopProductListView::drawnOf(const ShopProductBrief& p) const {
    return Drawn{p, m_c.failReason(p.productid), m_c.pendingReview(p.productid)};
}

// Compares a saved row with the product and marks of now. A field newly shown by row() has to be
// added here, or a change in it would leave the old row standing.
bool ShopProductListView::sameRow(const Drawn& d, const ShopProductBrief& p) const {
    const ShopProductBrief& o = d.product;
    const auto sameStock = [](const std::optional<ShopProductStock>& a, const std::optional<ShopProductStock>& b) {
        // Two products without stock count as equal, but no stock and a stock of zeros differ.
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->out == b->out && a->low == b->low && a->skus == b->skus);
    };
    const auto thumbKey = [](const ShopProductBrief& b) { return b.thumb ? b.thumb->k : QString(); };
    return o.productid == p.productid && o.title == p.title && o.priceMin == p.priceMin && o.priceMax == p.priceMax &&
           o.currency == p.currency && o.state == p.state && o.audit == p.audit && o.ban == p.ban && o.hold == p.hold &&
           o.holdLocs == p.holdLocs && o.official == p.official && thumbKey(o) == thumbKey(p) && sameStock(o.stock, p.stock) &&
           d.fail == m_c.failReason(p.productid) && d.pending == m_c.pendingReview(p.productid);
}

// A page that grew keeps the rows drawn and adds the new ones, so the 20th
// page costs its 50 rows, not all 1,000; a row that changed is drawn again
// alone, in its place.
bool ShopProductListView::appendRows() {
    namespace d = shop_product_list_view_detail;
    // Either patches the page and returns true, or returns false so that redraw() builds it whole.
    // It refuses when no lazy list stands, there are no items, the feature is off, the order is
    // sortable or drawKey() has changed.
    const ShopProductListState& s = m_c.state().get();
    if (!m_rows || !m_rowsBox || !m_scroll || !s.page || s.featureOff || s.page->items.isEmpty() || m_c.canSort() ||
        drawKey() != m_drawnKey)
        return false;
    const QList<ShopProductBrief>& items = s.page->items;
    // Rows, snapshots and items are matched by index, so a shorter list, or a row count out of
    // step with m_drawn, can't be patched.
    if (items.size() < m_drawn.size() || m_rows->count() != m_drawn.size()) return false;
    QList<qsizetype> changed;
    // The drawn rows are compared only when the page or the marks under them changed:
    // a load starting or ending leaves every row as it is, and a page appended
    // to the one drawn leaves the rows above it.
    const QPair<int, int> marks{m_c.failCount(), m_c.pendingCount()};
    // The state names the serial it grew from. With 50 rows drawn at serial 7, serial 8 grown from
    // 7 skips the comparison, while a reload to serial 9 that did not grow from 7 has those 50
    // rows compared. Changed marks force the comparison in both cases.
    const bool onlyGrown = s.m_serial != m_drawnSerial && s.m_grownFrom == m_drawnSerial;
    if ((s.m_serial != m_drawnSerial && !onlyGrown) || marks != m_drawnMarks)
        for (qsizetype i = 0; i < m_drawn.size(); ++i)
            if (!sameRow(m_drawn.at(i), items.at(i))) {
                // Another product in this place: the list shifted, drawn again whole.
                if (items.at(i).productid != m_drawn.at(i).product.productid) return false;
                changed << i;
            }
    // No refusal comes after this point. The new serial and marks may be stored just because every
    // return of false lies above; stored earlier, they would describe rows that were not drawn.
    m_drawnSerial = s.m_serial;
    m_drawnMarks = marks;
    syncBar();
    QStringList labels;
    for (int i = 0; i < ShopProductListController::tabs().size(); ++i) labels << m_c.tabLabel(i);
    // Redrawn only when a count changed: every replaced piece lays the page out again.
    if (labels != m_tabLabels) {
        clearLayoutLater(m_tabsBox);
        m_tabLabels = labels;
        auto* tabs = new AppTabStrip(labels, m_c.tab().get(), [this](int i) { m_c.switchTab(i); }, true, {}, {}, this);
        tabs->setObjectName(QStringLiteral("shop_product_tabs"));
        m_tabsBox->addWidget(tabs);
    }
    m_search->setFilterCount(m_c.filterCount());
    for (const qsizetype i : std::as_const(changed)) {
        // The slot and its snapshot are renewed together; with an old snapshot the row would be
        // replaced again at the next comparison.
        m_rows->replaceRow(int(i), lazyRow(items.at(i)));
        m_drawn[i] = drawnOf(items.at(i));
    }
    if (!changed.isEmpty() && m_lazy) m_lazy->refresh();
    QWidget* inner = m_rowsBox->parentWidget();
    if (items.size() == m_drawn.size() && bool(m_more) == !s.page->next.isEmpty()) {
        // Only "more" started or ended: the row is told, nothing is laid out again.
        if (m_more) m_more->setEnabled(!s.loadingMore);
        refreshBottom();
        return true;
    }
    // "more" stays while pages remain: taken out of the window it would walk every widget of every row.
    if (m_more && s.page->next.isEmpty()) {
        // deleteLater() leaves the object alive until the event loop runs, which matters if the
        // tap that led here is still being handled. The pointer is therefore cleared by hand, or
        // the tests on m_more below would still see the old row.
        m_rowsBox->removeWidget(m_more);
        m_more->hide();
        m_more->setParent(nullptr);
        m_more->deleteLater();
        m_more = nullptr;
    }
    if (items.size() > m_drawn.size()) {
        QList<QWidget*> built;
        built.reserve(items.size() - m_drawn.size());
        // Starts at the number of rows drawn: with 100 drawn and 150 items, slots 100 to 149 are
        // built. The list is reserved above, before m_drawn grows in this loop.
        for (qsizetype i = m_drawn.size(); i < items.size(); ++i) {
            built << lazyRow(items.at(i));
            m_drawn << drawnOf(items.at(i));
        }
        m_rows->appendRows(built);
        if (m_lazy) m_lazy->refresh();
    }
    if (m_more)
        m_more->setEnabled(!s.loadingMore);
    else if ((m_more = moreRow(inner)))
        m_rowsBox->insertWidget(m_rowsBox->indexOf(m_rows) + 1, m_more);
    refreshBottom();
    return true;
}

// The bottom bar follows the quota and the batch's progress; drawn again only when they changed.
void ShopProductListView::refreshBottom() {
    const ShopProductListState& s = m_c.state().get();
    // With the quota open and 3 of 10 done this reads "0|3|10". The bar also depends on selection,
    // the edit right and whether a batch runs, but those are in drawKey() and bring a whole
    // redraw.
    const QString key = QStringList{QString::number(m_c.quotaFull()), QString::number(s.batchDone), QString::number(s.batchTotal)}
                            .join(QLatin1Char('|'));
    if (key == m_bottomKey) return;
    m_bottomKey = key;
    if (m_bottom) {
        m_contentBox->removeWidget(m_bottom);
        // Hidden at once, so the old bar does not show beside the new one until it is deleted.
        m_bottom->hide();
        m_bottom->deleteLater();
    }
    m_bottom = bottom();
    if (m_bottom) m_contentBox->addWidget(m_bottom);
}

// Makes real rows instead of lazy slots, because a drop is measured against the row widgets in
// m_sortRows. It leaves m_rows null, so a state change draws this list whole and not through
// appendRows().
QWidget* ShopProductListView::sortBody() {
    namespace d = shop_product_list_view_detail;
    const ShopProductListState& s = m_c.state().get();
    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("shop_product_sort_list"));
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
        error->setObjectName(QStringLiteral("shop_product_error"));
        col->addWidget(error);
    }
    auto* hint = d::smallLabel(zk::tr(QStringLiteral("shopp_sort_hint")), 12, presentThemeColor().onSurfaceFaint(), 2, inner);
    hint->setObjectName(QStringLiteral("shop_product_sort_hint"));
    col->addSpacing(8);
    col->addWidget(hint);
    col->addSpacing(4);
    for (int i = 0; i < s.page->items.size(); ++i) {
        const ShopProductBrief& p = s.page->items.at(i);
        // The handle's index and the order of m_sortRows both follow s.page->items, so the two
        // numbers given to the controller's drop() are places in that list.
        QWidget* r = row(p, i);
        // Overwrites the name that row() gave to the widget it returned.
        r->setObjectName(QStringLiteral("shop_product_sort_") + p.productid);
        m_sortRows.append(r);
        col->addWidget(r);
    }
    if (!s.page->next.isEmpty()) {
        // Loading more is held back during a reorder too, as the handles are held back during a
        // load: the list's order and its length are not changed by the user at the same time.
        const bool busy = s.loadingMore || s.reordering;
        auto* more = new AppActionRow({zk::tr(QStringLiteral("shopp_more")), busy ? std::function<void()>() : [this] { m_c.more(); },
                                       std::nullopt},
                                      inner);
        more->setObjectName(QStringLiteral("shop_product_more"));
        more->setEnabled(!busy);
        col->addWidget(more);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    ShopProductListController* c = &m_c;
    new PullRefresh(scroll, [c] { return c->refresh(); });
    return scroll;
}

// Rows alike in what sets their height share it: the title keeps one line,
// badges one; a batch's reason may wrap, so a row with one is measured alone.
QWidget* ShopProductListView::lazyRow(const ShopProductBrief& p) {
    // Must match the conditions under which row() adds a badge, the review badge included; if they
    // drift apart, rows of different heights would share one shape.
    const bool badges = !shopProductBadges(p).isEmpty() || (m_c.pendingReview(p.productid) && p.audit != 1 && p.state != 1);
    // A row with a price and a picture but no badge and no failure gives "0|1|1|", and the rows
    // with that shape share one height.
    const QString shape = QStringList{QString::number(badges), QString::number(!p.priceMin.isEmpty()),
                                      QString::number(p.thumb.has_value()), m_c.failReason(p.productid)}
                              .join(QLatin1Char('|'));
    QPointer<ShopProductListView> self(this);
    // Runs later, when the slot nears the view. The product is captured by value because the
    // state's list may have been replaced by then, and the guarded pointer gives no row if the
    // page is gone.
    auto* slot = new AppLazyRow(
        [self, p]() -> QWidget* { return self ? self->row(p) : nullptr; }, m_heights, shape);
    slot->setObjectName(QStringLiteral("shop_product_slot_") + p.productid);
    return slot;
}

// Builds one row for three uses: plain with a swipe to delete, selecting with a checkbox, and
// sortable when dragIndex is given. Which one comes out also decides the returned widget, so the
// outermost object name differs between them.
QWidget* ShopProductListView::row(const ShopProductBrief& p, std::optional<int> dragIndex) {
    namespace d = shop_product_list_view_detail;
    const ShopProductListState& s = m_c.state().get();
    const bool selecting = m_c.select().on();
    auto* badges = new QWidget;
    auto* bb = new QHBoxLayout(badges);
    bb->setContentsMargins(0, 0, 0, 0);
    bb->setSpacing(4);
    for (const ShopRowBadge& b : shopProductBadges(p)) {
        auto* badge = new AppBadge(d::badgeText(b), d::toneOf(b.tone), std::nullopt, badges);
        if (!b.objectName.isEmpty()) badge->setObjectName(b.objectName);
        bb->addWidget(badge);
    }
    // The mark is kept by the controller, so it is checked against the product's own audit and
    // state before the badge is shown. lazyRow() repeats this test.
    if (m_c.pendingReview(p.productid) && p.audit != 1 && p.state != 1) {
        auto* pending = new AppBadge(zk::tr(QStringLiteral("shopp_badge_review")), BadgeTone::warn, std::nullopt, badges);
        pending->setObjectName(QStringLiteral("shop_product_pending_") + p.productid);
        bb->addWidget(pending);
    }
    bb->addStretch(1);
    QWidget* under = badges;
    if (const QString reason = m_c.failReason(p.productid); !reason.isEmpty()) {
        // With a failure reason the badges move into a column above it, and that column becomes
        // the row's subtitle in their place.
        under = new QWidget;
        auto* ub = new QVBoxLayout(under);
        ub->setContentsMargins(0, 0, 0, 0);
        ub->setSpacing(2);
        badges->setParent(under);
        ub->addWidget(badges);
        auto* fail = d::smallLabel(reason, 12, presentThemeColor().dangerAction(), 2, under);
        fail->setObjectName(QStringLiteral("shop_product_fail_") + p.productid);
        // While selecting, the reason is a plain label with a tool tip, so no button lies on the
        // row to take the taps meant for ticking it.
        if (selecting) {
            setPlainToolTip(fail, reason);
        } else {
            auto* tap = new QPushButton(under);  // the whole reason in a dialog
            tap->setFlat(true);
            tap->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
            tap->setCursor(Qt::PointingHandCursor);
            auto* tb = new QHBoxLayout(tap);
            tb->setContentsMargins(0, 0, 0, 0);
            fail->setParent(tap);
            tb->addWidget(fail);
            // A QPushButton takes its size hint from its own text and icon, not from a layout
            // inside it; without this minimum the reason's second line could be cut off.
            tap->setMinimumHeight(fail->maximumHeight());
            connect(tap, &QPushButton::clicked, this, [this, p, reason] { m_c.launchShowFail(p, reason); });
            // Marks the label as placed: it already sits inside the button, and the line after
            // this branch would otherwise move it out again.
            fail = nullptr;
            ub->addWidget(tap);
        }
        if (fail) ub->addWidget(fail);
    }
    AppRecordRowArgs a;
    // Stays null when the page was given no picture maker; the row then has no picture, and a
    // sortable row has just the handle in front.
    QWidget* thumb = m_parts.thumb ? m_parts.thumb(p, m_c.manage().merchantid, nullptr) : nullptr;
    if (dragIndex) {
        auto* lead = new QWidget;
        auto* lb = new QHBoxLayout(lead);
        lb->setContentsMargins(0, 0, 0, 0);
        lb->setSpacing(4);
        ShopProductListController* c = &m_c;
        auto* handle = new d::SortHandle(this, *dragIndex, [c](int from, int to) { c->drop(from, to); }, lead);
        handle->setObjectName(QStringLiteral("shop_product_drag_") + p.productid);
        // Indices taken from this list would no longer fit once a load or a reorder changes it, so
        // the handle is disabled meanwhile; Qt sends a disabled widget no mouse events.
        handle->setEnabled(!s.reordering && !s.loadingMore && !s.loading);
        lb->addWidget(handle);
        if (thumb) lb->addWidget(thumb);
        thumb = lead;
    }
    a.leading = thumb;
    a.titleText = p.title.isEmpty() ? zk::tr(QStringLiteral("shopp_untitled")) : p.title;
    a.subtitle = under;
    if (!p.priceMin.isEmpty()) {
        auto* price = new QLabel(ShopMoney::range(p.priceMin, p.priceMax, p.currency));
        price->setTextFormat(Qt::PlainText);
        price->setFont(KitTextScale::sized(price->font(), 14));
        a.trailing = price;
    }
    const QString id = p.productid;
    ShopListSelect* select = &m_c.select();
    // Outside selection a tap opens the product, while selecting it toggles the tick. While
    // selecting with a batch running, onTap stays empty, so the set being worked on is not changed
    // by a tap on the row.
    if (!selecting)
        a.onTap = [this, id] { m_c.openProduct(id); };
    else if (!s.batching)
        a.onTap = [select, id] { select->toggle(id); };
    a.chevron = false;
    auto* rec = new AppRecordRow(std::move(a));
    rec->setObjectName(QStringLiteral("shop_product_row_") + id);
    if (selecting) {
        auto* pair = new QWidget;
        pair->setObjectName(QStringLiteral("shop_product_selrow_") + id);
        auto* pb = new QHBoxLayout(pair);
        pb->setContentsMargins(0, 0, 0, 0);
        rec->setParent(pair);
        pb->addWidget(rec, 1);
        pb->addWidget(new ShopSelectCheck(select, id, QStringLiteral("shop_product_"), pair));
        return pair;
    }
    // The swipe is left out without the edit right and on sortable rows; selecting rows have
    // already returned above.
    if (!m_c.mayEdit() || dragIndex) return rec;
    AppSwipeDeleteArgs sw;
    sw.child = rec;
    sw.onDelete = [this, p] { m_c.removeProduct(p); };
    auto* swipe = new AppSwipeDelete(std::move(sw));
    swipe->setObjectName(QStringLiteral("shop_product_swipe_") + id);
    return swipe;
}

// The first match wins: a running batch shows its progress even while selection is on, then the
// selection's own bar, then the "new" button for those who may edit. Null means no bar, which both
// callers test for.
QWidget* ShopProductListView::bottom() {
    const ShopProductListState& s = m_c.state().get();
    if (s.batching) {
        auto* bar = new QWidget(this);
        auto* col = new QVBoxLayout(bar);
        col->setContentsMargins(16, 8, 16, 12);
        col->addWidget(shopSelectProgress(s.batchDone, s.batchTotal, bar));
        return bar;
    }
    if (m_c.select().on()) {
        ShopProductListController* c = &m_c;
        return new ShopSelectBottom(
            &m_c.select(), [](int n) { return zk::tr(QStringLiteral("shopcln_publish_n"), {{QStringLiteral("n"), QString::number(n)}}); },
            QStringLiteral("shop_product_"), [c] { c->publish(); }, this, m_parts.time);
    }
    if (!m_c.mayEdit()) return nullptr;
    auto* bar = new QWidget(this);
    auto* col = new QVBoxLayout(bar);
    col->setContentsMargins(16, 8, 16, 12);
    const bool full = m_c.quotaFull();
    if (full) {
        // Read without testing the page first, which relies on quotaFull() being true just while a
        // page is held.
        const qint64 products = m_c.state().get().page->quotaProducts;
        auto* text = new QLabel(zk::trCount(QStringLiteral("shopp_quota_full"), products), bar);
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("shop_product_quota_full"));
        text->setWordWrap(true);
        text->setFont(KitTextScale::sized(text->font(), 12));
        QPalette pal = text->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().dangerAction());
        text->setPalette(pal);
        col->addWidget(text);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shopp_new")), bar);
    add->setObjectName(QStringLiteral("shop_product_new"));
    // A full quota leaves the button visible but disabled, under the text that gives the limit.
    add->setEnabled(!full);
    connect(add, &QPushButton::clicked, this, [this] { m_c.launchNew(); });
    col->addWidget(add);
    return bar;
}

}  // namespace zk
