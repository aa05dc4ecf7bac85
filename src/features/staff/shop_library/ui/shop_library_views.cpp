/*
 * Draws the staff page of the shop library: an app bar, a tab strip and a stack with one pane view
 * for each tab. A pane view draws from its pane object, redraws when the pane's shown value
 * changes, and passes taps, searches and retries back to the pane. The industry and clone views
 * redraw their whole column each time. The catalogue view serves two tabs and tries to grow its
 * drawn list first, because a full redraw would throw away the rows already made. It therefore
 * remembers what the list was drawn from, and the slots, ids and flags it keeps must stay in step
 * with the pane's rows.
 */
#include "features/staff/shop_library/ui/shop_library_views.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_library/shop_library_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "page_parts/shop/clone/shop_industry_pick.h"
#include "page_parts/staff/shop_library/ui/shop_lib_entry_parts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace zk {

namespace shop_library_views_detail {

// Titles and info lines hold entered data, so the format is fixed to plain text before the text is
// set. With QLabel's automatic format, a title such as <b>Shop</b> would be drawn as bold markup
// instead of as typed.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Times below 1 count as not set: 0 and -5 both give the dash, while 1 is already formatted as a
// time.
QString timeOr(qint64 ms) { return ms < 1 ? QStringLiteral("—") : localTimeText(ms); }

// A scrolling column under the pane's fixed top; the column's layout is returned.
QVBoxLayout* scrolled(QVBoxLayout* outer, const QString& key) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    // The column is laid out before setWidget below, as QScrollArea expects. Callers get only this
    // layout and reach the content widget through its parentWidget(), which they use as the parent
    // of what they add.
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    scroll->setWidget(content);
    // The stretch of 1 gives the scroll area the height left under the fixed top, and adding it to
    // the outer layout also makes it a child of the pane view.
    outer->addWidget(scroll, 1);
    return body;
}

void busy(QVBoxLayout* body) {
    AppLogoBusyArgs args;
    args.captionKey = QStringLiteral("loading");
    body->addSpacing(48);
    body->addWidget(new AppLogoBusy(std::move(args), body->parentWidget()), 0, Qt::AlignCenter);
    body->addStretch(1);
}

// A compact failure sits beside content that is still shown, such as the end of a list. The full
// one stands in for a pane that has nothing loaded yet.
QWidget* failure(const QString& text, bool compact, std::function<void()> retry, const QString& key, QWidget* parent) {
    AppLoadFailStateArgs args;
    args.message = text;
    args.onRetry = std::move(retry);
    args.compact = compact;
    auto* fail = new AppLoadFailState(std::move(args), parent);
    fail->setObjectName(key);
    return fail;
}

QWidget* empty(AppIcon icon, const QString& textKey, const QString& key, QWidget* parent) {
    auto* e = new AppEmptyState(icon, zk::tr(textKey), parent);
    e->setObjectName(key);
    return e;
}

QWidget* divider(QWidget* parent) {
    auto* line = new AppDivider(1, 16, 16, parent);
    line->setColor(QColor(128, 128, 128, 64));
    return line;
}

// The end of a paged list: the compact failure, the more button (returned) or a gap.
QPushButton* footer(QVBoxLayout* body, bool failed, const QString& errorText, bool hasMore, bool loading, const QString& moreKey,
                    const QString& errorKey, std::function<void()> more) {
    // The layout must already be installed on a widget, since that widget becomes the parent of
    // the button or the failure.
    QWidget* host = body->parentWidget();
    QPushButton* button = nullptr;
    if (failed) {
        // A failure wins over hasMore, so the two are not shown together: the failure's retry runs
        // the same action as the more button. In this case, and when there is nothing more, the
        // result is null, so callers must check it before use.
        body->addWidget(failure(errorText, true, more, errorKey, host));
    } else if (hasMore) {
        auto* b = new QPushButton(zk::tr(QStringLiteral("shopm_oplog_more")), host);
        b->setObjectName(moreKey);
        b->setProperty("variant", QStringLiteral("text"));
        b->setEnabled(!loading);
        // The button is the connection's context as well as its sender, so the stored action goes
        // away together with the button.
        QObject::connect(b, &QPushButton::clicked, b, [more] { more(); });
        body->addWidget(b, 0, Qt::AlignHCenter);
        button = b;
    }
    body->addSpacing(32);
    return button;
}

QWidget* chevron(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::themed(AppIcon::chevronRight).pixmap(20, 20));
    return l;
}

QToolButton* dragHandle(const QString& key, QWidget* parent) {
    auto* h = new QToolButton(parent);
    h->setObjectName(key);
    h->setAutoRaise(true);
    h->setIcon(AppIcons::themed(AppIcon::dragIndicator));
    h->setAccessibleName(zk::tr(QStringLiteral("shoplib_drag")));
    h->setCursor(Qt::OpenHandCursor);
    return h;
}

// The catalogue's handle: a plain picture, as cheap to make as the rows made near the view.
QLabel* lightHandle(const QString& key, const QPixmap& mark, const QString& name, QWidget* parent) {
    auto* h = new QLabel(parent);
    h->setObjectName(key);
    h->setPixmap(mark);
    h->setFixedSize(32, 32);
    h->setAlignment(Qt::AlignCenter);
    h->setAccessibleName(name);
    h->setCursor(Qt::OpenHandCursor);
    return h;
}

QWidget* badgeRow(const QList<AppBadge*>& badges, QWidget* parent) {
    auto* wrap = new QWidget(parent);
    auto* line = new QHBoxLayout(wrap);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The badges may be made without a parent: adding them to this line hands them to wrap. The
    // stretch after them keeps them at the left at their own width.
    for (AppBadge* b : badges) line->addWidget(b);
    line->addStretch(1);
    return wrap;
}

// A row's text column: the title, the badges and the faint info line.
QWidget* rowText(const QString& title, QWidget* badges, const QString& info, QWidget* parent) {
    auto* col = new QWidget(parent);
    auto* box = new QVBoxLayout(col);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    QLabel* t = plain(title, col, QStringLiteral("font-size:14px"));
    t->setObjectName(QStringLiteral("shoplib_row_title"));
    box->addWidget(t);
    badges->setParent(col);
    box->addWidget(badges);
    box->addWidget(plain(info, col, QStringLiteral("font-size:12px;color:gray")));
    return col;
}

// A tappable row, or a plain one when it opens nothing.
QWidget* rowFrame(const QString& key, std::function<void()> onTap, QWidget* parent, QHBoxLayout** line) {
    QWidget* row = nullptr;
    // An empty function decides for the plain widget, so callers leave onTap unset instead of
    // passing one that does nothing. Both forms get the same margins and hand their line back
    // through the out parameter for the caller to fill.
    if (onTap) {
        auto* tap = new TapTarget(parent);
        tap->setOnTap(std::move(onTap));
        row = tap;
    } else {
        row = new QWidget(parent);
    }
    row->setObjectName(key);
    *line = new QHBoxLayout(row);
    (*line)->setContentsMargins(16, 10, 8, 10);
    (*line)->setSpacing(12);
    return row;
}

// Builds the notice above a sortable list. Without offerAction it is only a message. With it,
// enabled chooses between a working button and a busy one that has no action: during a save,
// offerAction is true and enabled false, so a second press starts nothing.
QWidget* orderNotice(const QString& key, const QString& textKey, const QString& actionKey, const QString& actionLabel,
                     bool offerAction, bool enabled, std::function<void()> action, QWidget* parent) {
    AppNoticeArgs n;
    n.icon = AppIcon::swapHorizontal;
    n.message = zk::tr(textKey);
    if (offerAction) {
        n.actionKey = actionKey;
        n.actionLabel = zk::tr(actionLabel);
        n.busy = !enabled;
        if (enabled) n.onAction = std::move(action);
    }
    auto* notice = new AppNotice(std::move(n), parent);
    notice->setObjectName(key);
    return notice;
}

}  // namespace shop_library_views_detail

// ---- the catalogue panes

ShopLibCatalogPaneView::ShopLibCatalogPaneView(ShopLibCatalogPane* pane, QWidget* parent)
    : QWidget(parent), m_pane(pane) {
    setObjectName(pane->submissions() ? QStringLiteral("shoplib_pane_submit") : QStringLiteral("shoplib_pane_catalog"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shoplib_catalog_search"));
    search.fieldKey = pane->prefix() + QStringLiteral("_search");
    search.initialText = pane->keyword();
    // The search callbacks hold the bare pane pointer, as do the row and footer actions further
    // down, so the pane must live as long as this view can still be pressed.
    search.onSubmitted = [pane](const QString& text) { pane->search(text); };
    search.onFilter = [pane] { pane->launch(pane->chooseFilter()); };
    search.filterCount = pane->filterCount();
    auto* top = new QWidget(this);
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), top);
    m_search->setObjectName(pane->prefix() + QStringLiteral("_search"));
    topBox->addWidget(m_search);
    outer->addWidget(top);
    auto* noticeHost = new QWidget(this);
    m_notice = new QVBoxLayout(noticeHost);
    m_notice->setContentsMargins(16, 0, 16, 0);
    outer->addWidget(noticeHost);
    m_body = shop_library_views_detail::scrolled(outer, pane->prefix() + QStringLiteral("_scroll"));
    // The helper returns only the inner layout, so the scroll area is looked up again by its
    // object name. This works because it is already a child of this view; the lazy rows need it
    // later to know what is near the visible part.
    m_scroll = findChild<QScrollArea*>(pane->prefix() + QStringLiteral("_scroll"));
    pane->shown().changes(this, [this](const int&) { rebuild(); });
    // A drag has its own signal, so that one moved row does not cost a comparison or a redraw of
    // the whole list.
    connect(pane, &ShopLibCatalogPane::moved, this, &ShopLibCatalogPaneView::moved);
    rebuild();
}

// Shows one of two notices above the rows, or none. Both need at least kNoticeRows rows: the sort
// notice when the list can be sorted now, the blocked one when the list is of a sortable kind but
// cannot be sorted in its present state.
void ShopLibCatalogPaneView::rebuildNotice() {
    namespace d = shop_library_views_detail;
    ShopLibCatalogPane* p = m_pane;
    const int n = int(p->rows().size());
    // Made again only when what it shows changed: each page of "load all" wakes the view twice.
    const bool sorting = p->sortable() && n >= ShopLibCatalogPane::kNoticeRows;
    const bool blocked = !sorting && p->sortDomain() && p->loaded() && n >= ShopLibCatalogPane::kNoticeRows;
    // The key holds the kind of notice and the two flags its drawing depends on. For example
    // sort|1|0 is a changed order with a working save button, and sort|1|1 is the same order while
    // it is being saved. A new input to the notice must be added here too, or its change will not
    // be drawn. An empty key clears the notice.
    const QString key = sorting   ? QStringLiteral("sort|%1|%2").arg(int(p->orderChanged())).arg(int(p->orderSaving()))
                        : blocked ? QStringLiteral("blocked|%1|%2").arg(int(p->hasMore())).arg(int(p->loading()))
                                  : QString();
    if (key == m_noticeKey) return;
    m_noticeKey = key;
    clearLayoutLater(m_notice);
    QWidget* host = m_notice->parentWidget();
    const QString pre = p->prefix();
    if (sorting) {
        const bool dirty = p->orderChanged();
        m_notice->addWidget(d::orderNotice(pre + QStringLiteral("_sort_notice"),
                                           dirty ? QStringLiteral("shoplib_sort_dirty") : QStringLiteral("shoplib_sort_hint"),
                                           pre + QStringLiteral("_sort_save"), QStringLiteral("shoplib_sort_save"), dirty, !p->orderSaving(),
                                           [p] { p->launch(p->saveOrder()); }, host));
    } else if (blocked) {
        m_notice->addWidget(d::orderNotice(pre + QStringLiteral("_sort_blocked"), QStringLiteral("shoplib_sort_need_all"),
                                           pre + QStringLiteral("_load_all"), QStringLiteral("shoplib_load_all"), p->hasMore(), !p->loading(),
                                           [p] { p->launch(p->loadAll()); }, host));
    }
}

// Follows a move in the pane's order without redrawing. Without a list, with a list drawn without
// handles, or with an index outside the drawn slots, it falls back to rebuild.
void ShopLibCatalogPaneView::moved(int from, int to) {
    if (!m_list || !m_drawnSortable) return rebuild();
    if (from < 0 || to < 0 || from >= m_slots.size() || to >= m_slots.size()) return rebuild();
    m_list->moveRow(from, to);
    // Slots and ids move together with the list. If they did not, the next grow would find ids
    // that differ from the pane's rows and the whole list would be drawn again.
    m_slots.move(from, to);
    m_ids.move(from, to);
    const QString pre = m_pane->prefix() + QStringLiteral("_drag_");
    // Handles are named by position, so the rows between both ends need new names as well: a move
    // from 1 to 3 renames the handles at 1, 2 and 3. A slot whose row is not made has no handle
    // and is passed over; it gets the right number when its row is made.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        if (QWidget* handle = m_handles.value(m_slots.at(i)).data()) handle->setObjectName(pre + QString::number(i));
    // The row put in view is made now, the one put far away dropped.
    if (m_lazy) m_lazy->refresh();
    rebuildNotice();
}

void ShopLibCatalogPaneView::rebuildFooter() {
    if (!m_footer) return;
    ShopLibCatalogPane* p = m_pane;
    // The loading flag is left out of the key on purpose, since it changes with each page. With
    // more to load and no error the key is 0|1| both before and during a load, so the button stays
    // and is only switched.
    const QString key = QStringLiteral("%1|%2|").arg(int(p->failed())).arg(int(p->hasMore())) + p->errorText();
    // A load starting or ending only turns the more button off or on.
    if (key == m_footerKey) {
        if (m_more) m_more->setEnabled(!p->loading());
        return;
    }
    m_footerKey = key;
    clearLayoutLater(m_footer);
    const QString pre = p->prefix();
    // The result is null when a failure or only the gap was drawn, which is why the branch above
    // checks m_more before switching it.
    m_more = shop_library_views_detail::footer(m_footer, p->failed(), p->errorText(), p->hasMore(), p->loading(),
                                               pre + QStringLiteral("_more"), pre + QStringLiteral("_error"),
                                               [p] { p->launch(p->load(false)); });
}

// Each row has a holder in the column at once; the row itself is made only near the view.
void ShopLibCatalogPaneView::addRows(int from) {
    // Appends holders for the pane's rows from the given index to the end; rebuild passes 0 and
    // grow passes the number already drawn. Slots and ids are added in the same step, so that
    // index i means the same row in both lists.
    const QList<AdminCatalogRow>& rows = m_pane->rows();
    const int count = int(rows.size());
    if (from >= count || !m_list) return;
    const QString pre = m_pane->prefix() + QStringLiteral("_slot_");
    const QString shape = m_drawnSortable ? QStringLiteral("sortable") : QStringLiteral("plain");
    QPointer<ShopLibCatalogPaneView> self(this);
    QList<QWidget*> built;
    built.reserve(count - from);
    for (int i = from; i < count; ++i) {
        // A copy, since the maker below may run long after this loop, when the pane's list may
        // have changed. A row made late therefore shows the data its holder was given, and changed
        // data needs new holders.
        const AdminCatalogRow r = rows.at(i);
        // The maker needs the pointer to its own holder, which does not exist until the
        // constructor has returned. The shared cell is captured first and filled right after. The
        // QPointer in it turns null if the holder is deleted.
        auto cell = std::make_shared<QPointer<AppLazyRow>>();
        auto* slot = new AppLazyRow(
            [self, r, cell]() -> QWidget* {
                // A holder of a list already replaced (on its way out) stays empty.
                if (!self || !*cell || !self->m_list || !self->m_list->column()->isAncestorOf(cell->data())) return nullptr;
                return self->makeRow(r, cell->data());
            },
            m_heights, shape);
        *cell = slot;
        slot->setObjectName(pre + r.item.catalogid);
        m_slots << slot;
        m_ids << r.item.catalogid;
        built << slot;
    }
    // The holders must be in the column before any row is made: the maker returns nothing for a
    // holder that is not inside the current list's column. With refresh called first, the new rows
    // would stay empty.
    m_list->column()->appendRows(built);
    // Runs makeFirst once for each list: the exchange returns the old flag, which is false only
    // for the first batch after rebuild has reset it. Later pages need just the refresh.
    if (!std::exchange(m_madeFirst, true)) m_lazy->makeFirst();
    m_lazy->refresh();
}

// Builds the real row for a holder, with its divider. It reads m_drawnSortable and m_drawnOpens
// when it runs, not when the holder was added, so a row made after the list became sortable gets
// its handle here without further work.
QWidget* ShopLibCatalogPaneView::makeRow(const AdminCatalogRow& r, AppLazyRow* slot) {
    namespace d = shop_library_views_detail;
    ShopLibCatalogPane* p = m_pane;
    const QString pre = p->prefix();
    const QString id = r.item.catalogid;
    auto* wrap = new QWidget;
    auto* wrapBox = new QVBoxLayout(wrap);
    wrapBox->setContentsMargins(0, 0, 0, 0);
    wrapBox->setSpacing(0);
    QHBoxLayout* line = nullptr;
    std::function<void()> tap;
    if (m_drawnOpens) tap = [p, id] { p->launch(p->open(id)); };
    QWidget* row = d::rowFrame(pre + QStringLiteral("_row_") + id, tap, wrap, &line);
    line->addWidget(shopLibMedia(r.item.cover, id, r.item.title, 40, p->deps().mediaPorts, {}, row));
    const QString info = zk::tr(QStringLiteral("shoplib_row_line"), {{QStringLiteral("uses"), QString::number(r.item.uses)},
                                                                     {QStringLiteral("reports"), QString::number(r.reports)},
                                                                     {QStringLiteral("t"), d::timeOr(r.updated)}});
    line->addWidget(d::rowText(r.item.title, shopLibCatalogBadges(r.state, r.item.tier, r.source), info, row), 1);
    // A handle takes the place of the chevron. Only in the sortable form does the outer widget
    // carry the item name, and toSortable must give rows already made the same name.
    if (m_drawnSortable) {
        wrap->setObjectName(pre + QStringLiteral("_item_") + id);
        addHandle(slot, row);
    } else if (m_drawnOpens) {
        QWidget* mark = d::chevron(row);
        mark->setObjectName(QStringLiteral("shoplib_row_chevron"));
        line->addWidget(mark);
    }
    wrapBox->addWidget(row);
    wrapBox->addWidget(d::divider(wrap));
    return wrap;
}

// Adds the handle at the end of the row's line and lets the list watch it. The handle is kept by
// slot, not by position, so a move only has to rename it; a row made again for the same slot
// replaces the earlier entry.
void ShopLibCatalogPaneView::addHandle(AppLazyRow* slot, QWidget* row) {
    const int index = m_list ? m_list->column()->indexOf(slot) : -1;
    // The picture and its name are made once and shared by the handles, instead of rendering the
    // icon again for each row that scrolls into view.
    if (m_dragMark.isNull()) {
        m_dragMark = AppIcons::themed(AppIcon::dragIndicator).pixmap(24, 24);
        m_dragName = zk::tr(QStringLiteral("shoplib_drag"));
    }
    QLabel* handle = shop_library_views_detail::lightHandle(m_pane->prefix() + QStringLiteral("_drag_") + QString::number(index),
                                                           m_dragMark, m_dragName, row);
    if (auto* line = qobject_cast<QHBoxLayout*>(row->layout())) line->addWidget(handle);
    m_handles.insert(slot, handle);
    m_list->watch(handle);
}

// The same holders stay: the rows made swap their chevron for a handle and take their
// item key, the rest are made so; holders far from the view are not touched.
void ShopLibCatalogPaneView::toSortable() {
    // Rows not made yet read this flag when they are made, so the loop below has to change only
    // the ones that exist.
    m_drawnSortable = true;
    const QString pre = m_pane->prefix();
    for (int i = 0; i < m_slots.size(); ++i) {
        AppLazyRow* slot = m_slots.at(i);
        if (!slot->made()) continue;
        slot->row()->setObjectName(pre + QStringLiteral("_item_") + m_ids.at(i));
        QWidget* row = slot->row()->findChild<QWidget*>(pre + QStringLiteral("_row_") + m_ids.at(i), Qt::FindDirectChildrenOnly);
        if (!row) continue;
        // Deleted at once and not later, so that the chevron has left the layout when the handle
        // is added and the two are not shown side by side. A list that opens nothing has no
        // chevron to remove.
        if (QWidget* mark = row->findChild<QWidget*>(QStringLiteral("shoplib_row_chevron"), Qt::FindDirectChildrenOnly))
            delete mark;
        addHandle(slot, row);
    }
}

// Tries to bring the drawn list up to date by adding only the missing rows, and returns false when
// a full redraw is needed. With 20 rows drawn and 40 in the pane, it keeps the 20 holders if their
// ids still match and adds rows 20 to 39.
bool ShopLibCatalogPaneView::grow() {
    ShopLibCatalogPane* p = m_pane;
    const QList<AdminCatalogRow>& rows = p->rows();
    const bool sortable = p->sortable();
    const bool opens = static_cast<bool>(p->deps().openCatalog);
    // The size test must come before the id loop, which reads the pane's rows at the drawn
    // indexes. The epoch catches a changed list whose ids alone would look the same. A list drawn
    // with handles has no way back to chevrons, so losing sortability also means a redraw.
    if (!p->loaded() || rows.isEmpty() || !m_list || !m_footer || m_drawnEpoch != p->rowsEpoch() ||
        m_slots.size() > rows.size() || opens != m_drawnOpens || (m_drawnSortable && !sortable))
        return false;
    for (int i = 0; i < m_ids.size(); ++i)
        if (!m_slots.at(i) || m_ids.at(i) != rows.at(i).item.catalogid) return false;
    // Done before the new rows are added, so that their holders are created with the sortable
    // shape from the start.
    if (sortable && !m_drawnSortable) toSortable();
    addRows(int(m_slots.size()));
    rebuildFooter();
    return true;
}

// Brings the view up to the pane's state. The filter count and the notice lie outside the scrolled
// column and are updated in either case; the column is cleared only when grow declines.
void ShopLibCatalogPaneView::rebuild() {
    namespace d = shop_library_views_detail;
    m_search->setFilterCount(m_pane->filterCount());
    rebuildNotice();
    if (grow()) return;
    clearLayoutLater(m_body);
    // The old list is forgotten before anything new is made. Its holders may still exist for a
    // moment, and their makers compare against m_list, so they return nothing instead of putting
    // handles into the new list.
    m_list = nullptr;
    m_lazy = nullptr;
    m_footer = nullptr;
    m_footerKey.clear();
    m_slots.clear();
    m_ids.clear();
    m_handles.clear();
    m_madeFirst = false;
    QWidget* host = m_body->parentWidget();
    ShopLibCatalogPane* p = m_pane;
    const QString pre = p->prefix();
    // Covers only a pane that has loaded nothing. A failure after the first load leaves the rows
    // in place and is shown by the footer, with a retry that calls load(false) instead of
    // load(true).
    if (!p->loaded()) {
        if (p->failed()) {
            m_body->addWidget(d::failure(p->errorText(), false, [p] { p->launch(p->load(true)); },
                                         pre + QStringLiteral("_error"), host));
            m_body->addStretch(1);
        } else {
            d::busy(m_body);
        }
        return;
    }
    if (p->rows().isEmpty()) {
        m_body->addSpacing(48);
        m_body->addWidget(d::empty(AppIcon::libraryBooks,
                                   p->submissions() ? QStringLiteral("shoplib_submit_empty") : QStringLiteral("shoplib_catalog_empty"),
                                   pre + QStringLiteral("_empty"), host));
        m_body->addStretch(1);
        return;
    }
    // These three record what the list is drawn from. They must be set before addRows, which reads
    // them through the holders and makeRow, and grow compares them with the pane on the next
    // change.
    m_drawnEpoch = p->rowsEpoch();
    m_drawnSortable = p->sortable();
    m_drawnOpens = static_cast<bool>(p->deps().openCatalog);
    // One column in both forms: a plain list has no handles to press.
    m_list = new AppReorderList([p](int from, int to) { p->move(from, to); }, AppReorderList::OverColumn{}, host);
    m_list->setObjectName(pre + QStringLiteral("_list"));
    m_heights = std::make_shared<AppLazyHeights>();
    m_lazy = new AppLazyRows(m_scroll, m_list->column(), m_heights);
    m_body->addWidget(m_list);
    addRows(0);
    // The footer has its own host, so rebuildFooter can clear and refill it without touching the
    // rows above.
    auto* footerHost = new QWidget(host);
    m_footer = new QVBoxLayout(footerHost);
    m_footer->setContentsMargins(0, 0, 0, 0);
    m_footer->setSpacing(0);
    m_body->addWidget(footerHost);
    rebuildFooter();
    m_body->addStretch(1);
}

// ---- the industry pane

ShopLibIndustryPaneView::ShopLibIndustryPaneView(ShopLibIndustryPane* pane, QWidget* parent)
    : QWidget(parent), m_pane(pane) {
    setObjectName(QStringLiteral("shoplib_pane_industry"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = shop_library_views_detail::scrolled(outer, QStringLiteral("shoplib_industry_scroll"));
    pane->shown().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the whole column again on each change, without the reuse the catalogue has. That keeps the
// handle names, which hold the row's position, right after a move.
void ShopLibIndustryPaneView::rebuild() {
    namespace d = shop_library_views_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopLibIndustryPane* p = m_pane;
    if (!p->loaded()) {
        if (p->failed()) {
            m_body->addWidget(d::failure(p->errorText(), false, [p] { p->launch(p->load()); },
                                         QStringLiteral("shoplib_industry_error"), host));
            m_body->addStretch(1);
        } else {
            d::busy(m_body);
        }
        return;
    }
    const QList<AdminIndustryRow>& rows = p->rows();
    if (rows.size() >= ShopLibCatalogPane::kNoticeRows) {
        auto* pad = new QWidget(host);
        auto* padBox = new QVBoxLayout(pad);
        padBox->setContentsMargins(16, 8, 16, 0);
        const bool dirty = p->orderChanged();
        padBox->addWidget(d::orderNotice(QStringLiteral("shoplib_industry_sort_notice"),
                                         dirty ? QStringLiteral("shoplib_sort_dirty") : QStringLiteral("shoplib_industry_sort_hint"),
                                         QStringLiteral("shoplib_industry_sort_save"), QStringLiteral("shoplib_sort_save"), dirty, !p->orderSaving(),
                                         [p] { p->launch(p->saveOrder()); }, pad));
        m_body->addWidget(pad);
    }
    // The same hook opens an existing template and a new one, so it decides both whether rows can
    // be tapped and whether the new button is enabled.
    const bool opens = static_cast<bool>(p->deps().openIndustry);
    if (rows.isEmpty()) {
        m_body->addSpacing(48);
        m_body->addWidget(d::empty(AppIcon::assignment, QStringLiteral("shoplib_industry_empty"),
                                   QStringLiteral("shoplib_industry_empty"), host));
    } else {
        auto* list = new AppReorderList([p](int from, int to) { p->move(from, to); }, host);
        list->setObjectName(QStringLiteral("shoplib_industry_list"));
        for (int i = 0; i < rows.size(); ++i) {
            const AdminIndustryRow& r = rows.at(i);
            // The id is copied because the tap runs later, when the reference into the pane's rows
            // may no longer hold.
            const QString id = r.brief.industryid;
            QHBoxLayout* line = nullptr;
            std::function<void()> tap;
            if (opens) tap = [p, id] { p->launch(p->open(id)); };
            QWidget* row = d::rowFrame(QStringLiteral("shoplib_industry_row_") + id, tap, list, &line);
            auto* icon = new QLabel(row);
            icon->setPixmap(AppIcons::themed(AppIcon::assignment).pixmap(28, 28));
            line->addWidget(icon);
            QList<AppBadge*> badges;
            // The state number picks both the label and the tone: state 2 uses shoplib_ind_state_2
            // in the success tone, 3 the critical tone, and other values are neutral.
            badges << new AppBadge(zk::tr(QStringLiteral("shoplib_ind_state_") + QString::number(r.state)),
                                   r.state == 2 ? BadgeTone::success : r.state == 3 ? BadgeTone::critical : BadgeTone::neutral);
            if (r.importing()) badges << new AppBadge(zk::tr(QStringLiteral("shoplib_ind_importing")), BadgeTone::warn);
            const QString info = shopIndustryCountsText(r.brief) + QStringLiteral(" · ") +
                                 zk::trCount(QStringLiteral("shoplib_ind_uses"), r.uses);
            // A template without a name is listed by its code, so the row still has a title.
            line->addWidget(d::rowText(r.brief.name.isEmpty() ? r.brief.code : r.brief.name, d::badgeRow(badges, row), info, row), 1);
            QToolButton* handle = d::dragHandle(QStringLiteral("shoplib_industry_drag_") + QString::number(i), row);
            line->addWidget(handle);
            list->addRow(row, handle);
        }
        m_body->addWidget(list);
    }
    // The action block: a failed reload first, then a new template and the import from a store.
    auto* block = new QWidget(host);
    auto* blockBox = new QVBoxLayout(block);
    blockBox->setContentsMargins(16, 12, 16, 0);
    blockBox->setSpacing(8);
    if (p->failed())
        blockBox->addWidget(d::failure(p->errorText(), true, [p] { p->launch(p->load()); },
                                       QStringLiteral("shoplib_industry_error"), block));
    auto* add = new QPushButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("shoplib_industry_new")), block);
    add->setObjectName(QStringLiteral("shoplib_industry_new"));
    add->setProperty("variant", QStringLiteral("text"));
    add->setEnabled(opens);
    // An empty id asks the pane for a new template instead of an existing one.
    QObject::connect(add, &QPushButton::clicked, add, [p] { p->launch(p->open(QString())); });
    blockBox->addWidget(add, 0, Qt::AlignLeft);
    auto* import = new QPushButton(AppIcons::themed(AppIcon::store), zk::tr(QStringLiteral("shoplib_import_title")), block);
    import->setObjectName(QStringLiteral("shoplib_industry_import"));
    import->setProperty("variant", QStringLiteral("text"));
    import->setEnabled(static_cast<bool>(p->deps().openImport));
    QObject::connect(import, &QPushButton::clicked, import, [p] { p->launch(p->openImport()); });
    blockBox->addWidget(import, 0, Qt::AlignLeft);
    m_body->addWidget(block);
    m_body->addSpacing(24);
    m_body->addStretch(1);
}

// ---- the clone pane

ShopLibClonePaneView::ShopLibClonePaneView(ShopLibClonePane* pane, QWidget* parent) : QWidget(parent), m_pane(pane) {
    setObjectName(QStringLiteral("shoplib_pane_clone"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("shoplib_clone_search"));
    search.fieldKey = QStringLiteral("shoplib_clone_search");
    search.initialText = pane->searchText();
    search.onSubmitted = [pane](const QString& text) { pane->search(text); };
    search.onFilter = [pane] { pane->launch(pane->chooseFilter()); };
    search.filterCount = pane->filter().count();
    auto* top = new QWidget(this);
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(16, 8, 16, 8);
    m_search = new AppSearchField(std::move(search), top);
    m_search->setObjectName(QStringLiteral("shoplib_clone_search"));
    topBox->addWidget(m_search);
    outer->addWidget(top);
    m_body = shop_library_views_detail::scrolled(outer, QStringLiteral("shoplib_clone_scroll"));
    pane->shown().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Draws the job list anew on each change. The search field stays outside the cleared column, so
// typed text and focus are not lost when results arrive.
void ShopLibClonePaneView::rebuild() {
    namespace d = shop_library_views_detail;
    m_search->setFilterCount(m_pane->filter().count());
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopLibClonePane* p = m_pane;
    if (!p->loaded()) {
        if (p->failed()) {
            m_body->addWidget(d::failure(p->errorText(), false, [p] { p->launch(p->load(true)); },
                                         QStringLiteral("shoplib_clone_error"), host));
            m_body->addStretch(1);
        } else {
            d::busy(m_body);
        }
        return;
    }
    if (p->rows().isEmpty()) {
        m_body->addSpacing(48);
        m_body->addWidget(d::empty(AppIcon::copy, QStringLiteral("shoplib_clone_empty"), QStringLiteral("shoplib_clone_empty"), host));
        m_body->addStretch(1);
        return;
    }
    const bool opens = static_cast<bool>(p->deps().openJob);
    auto* list = new QWidget(host);
    list->setObjectName(QStringLiteral("shoplib_clone_list"));
    auto* box = new QVBoxLayout(list);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    const QList<AdminCloneJob>& rows = p->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const AdminCloneJob& j = rows.at(i);
        const QString id = j.job.jobid;
        QHBoxLayout* line = nullptr;
        std::function<void()> tap;
        if (opens) tap = [p, id] { p->launch(p->open(id)); };
        QWidget* row = d::rowFrame(QStringLiteral("shoplib_clone_row_") + id, tap, list, &line);
        QList<AppBadge*> badges;
        badges << new AppBadge(shopCloneStateText(j.job.state), shopCloneStateTone(j.job.state));
        badges << new AppBadge(zk::tr(QStringLiteral("shoplib_clone_mode_") + QString::number(j.job.mode)), BadgeTone::neutral);
        // A job without a user number and one without an update time both show a dash, so the
        // translated line keeps its shape.
        const QString info = zk::tr(QStringLiteral("shoplib_clone_line"),
                                    {{QStringLiteral("sn"), j.userSn.isEmpty() ? QStringLiteral("—") : j.userSn},
                                     {QStringLiteral("n"), QString::number(j.attempts)},
                                     {QStringLiteral("t"), d::timeOr(j.job.updateMs)}});
        line->addWidget(d::rowText(shopLibJobTitle(j.job), d::badgeRow(badges, row), info, row), 1);
        if (opens) line->addWidget(d::chevron(row));
        // The divider goes before each row except the first, so three rows get two dividers and
        // none hangs below the last.
        if (i > 0) box->addWidget(d::divider(list));
        box->addWidget(row);
    }
    m_body->addWidget(list);
    // The returned button is not kept: a load starting or ending redraws this column, and the new
    // button is then made enabled or disabled as needed.
    d::footer(m_body, p->failed(), p->errorText(), p->hasMore(), p->loading(), QStringLiteral("shoplib_clone_more"),
              QStringLiteral("shoplib_clone_error"), [p] { p->launch(p->load(false)); });
    m_body->addStretch(1);
}

// ---- the page

ShopLibraryView::ShopLibraryView(ShopLibraryController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* add = AppbarWidget::iconButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("shoplib_catalog_new")), nullptr);
    add->setObjectName(QStringLiteral("shoplib_catalog_new"));
    // The button and tab callbacks hold a guarded pointer, so a press that comes after the
    // controller is gone does nothing.
    QPointer<ShopLibraryController> c = controller;
    connect(add, &QToolButton::clicked, this, [c] {
        if (c) c->launch(c->addEntry());
    });
    m_add = add;
    AppbarArgs bar;
    bar.title = &controller->title();
    bar.trailing = add;
    col->addWidget(new AppbarWidget(std::move(bar)));
    QStringList labels;
    // The order of these names is the tab index. It must match the cases in showTab and the number
    // of pages put into the stack, or a label would open another tab's pane.
    for (const char* name : {"catalog", "submit", "industry", "clone"})
        labels << zk::tr(QStringLiteral("shoplib_tab_") + QString::fromLatin1(name));
    auto* tabs = new AppTabStrip(labels, controller->tab().get(), [c](int i) {
        if (c) c->select(i);
    });
    tabs->setObjectName(QStringLiteral("shoplib_tabs"));
    col->addWidget(tabs);
    m_stack = new QStackedWidget;
    // Blank pages hold the places, so each index is valid in the stack from the start and a pane
    // view is built only when its tab is first shown.
    for (int i = 0; i < ShopLibraryController::kTabs; ++i) m_stack->addWidget(new QWidget);  // not yet opened
    col->addWidget(m_stack, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->tab().changes(this, [this, tabs](const int& index) {
        tabs->setIndex(index);
        showTab(index);
    });
    // Called by hand for the starting tab, after m_add and m_stack have been set, since showTab
    // uses both.
    showTab(controller->tab().get());
}

// Shows the tab and builds its view on the first visit after the controller has opened it. The
// view is then kept, so coming back does not build it again. Until the pane is opened the blank
// page stays. The index must lie within m_views, because it is used there before the switch.
void ShopLibraryView::showTab(int index) {
    ShopLibraryController* c = m_controller;
    QWidget*& view = m_views.at(std::size_t(index));
    if (!view && c->opened(index)) {
        switch (index) {
        case 0: view = new ShopLibCatalogPaneView(c->catalog()); break;
        case 1: view = new ShopLibCatalogPaneView(c->submissions()); break;
        case 2: view = new ShopLibIndustryPaneView(c->industry()); break;
        default: view = new ShopLibClonePaneView(c->clones()); break;
        }
        // Fetched before the insert, which moves it one place on. For index 2 the new view takes 2
        // and the blank page goes to 3; removing it brings the clone page back from 4 to 3, so the
        // pages still match the tabs.
        QWidget* placeholder = m_stack->widget(index);
        m_stack->insertWidget(index, view);
        m_stack->removeWidget(placeholder);
        // Removing a page from a QStackedWidget does not delete it, so the blank page has to be
        // deleted here.
        placeholder->deleteLater();
    }
    // Set after the swap, because inserting and removing pages can change which one is current.
    m_stack->setCurrentIndex(index);
    m_add->setVisible(c->canAdd());
}

}  // namespace zk
