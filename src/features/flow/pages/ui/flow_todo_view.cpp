/*
 * Shows the desk page: a bar, a tab strip, a notice while a zone is chosen, and one list pane for
 * the current tab and zone. The page listens to the controller and replaces just the piece a
 * change touches; user actions go back to the controller and return as such changes. A pane
 * follows its tab's pager, showing a loading or error panel until the list is ready, then
 * hand-painted rows that share one set of measured fonts. Rows for the first screen are made at
 * once and the rest over later turns, and the scroll bar's position decides when the next page is
 * asked for. Tabs must be built before the notice, which is placed by their position.
 */
#include "features/flow/pages/ui/flow_todo_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/flow/pages/flow_todo_controller.h"
#include "models/staff/admin/sys_role.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace flow_todo_view_detail {

// The row's measures, shared by FlowRowLook, which adds up the height, and paintEvent, which
// places things by the same numbers; a change here moves both together.
constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kLineGap = 4;
constexpr int kBadgeGap = 8;
constexpr int kChevron = 20;
// The state badge, as the kit's badge draws it.
constexpr int kBadgePadX = 6;
constexpr int kBadgePadY = 2;
constexpr qreal kBadgeRadius = 6;
// Paging starts this close to the end.
constexpr int kNearEnd = 200;

// Made without a parent: the layout it is added to gives it one.
QToolButton* barButton(const QString& key, AppIcon icon, const QString& tooltip) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setAutoRaise(true);
    b->setIcon(AppIcons::icon(icon, presentThemeColor().primary()));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("kit", QStringLiteral("iconButton"));
    setPlainToolTip(b, tooltip);
    return b;
}

QString subtitleOf(const FlowItem& item) {
    QStringList parts{item.bizname};
    // An empty node name is left out, or two separators would stand side by side.
    if (!item.nodeName.isEmpty()) parts << item.nodeName;
    parts << fmtTime(item.updated);
    return parts.join(QStringLiteral(" · "));
}

QWidget* centred(QWidget* w) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 32, 16, 32);
    // The stretches of 1 above and 2 below put the widget a little over the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return box;
}

// The empty state of a tab.
QWidget* emptyOf(int tab) {
    AppEmptyState* empty = nullptr;
    if (tab == 0) {
        empty = new AppEmptyState(AppIcon::checkCircle, zk::tr(QStringLiteral("flow_todo_empty")));
        empty->setObjectName(QStringLiteral("flow_todo_empty"));
    } else if (tab == 1) {
        empty = new AppEmptyState(AppIcon::cloudUpload, zk::tr(QStringLiteral("flow_mine_empty")));
        empty->setObjectName(QStringLiteral("flow_mine_empty"));
    } else {
        empty = new AppEmptyState(AppIcon::history, zk::tr(QStringLiteral("flow_done_empty")));
        empty->setObjectName(QStringLiteral("flow_done_empty"));
    }
    return centred(empty);
}

}  // namespace flow_todo_view_detail

// ---- one row

FlowRowLook::FlowRowLook(const QFont& font) : base(font) {
    namespace d = flow_todo_view_detail;
    // The base font is kept beside the derived ones so that placeRows() can tell when the widget's
    // font has changed and this set no longer fits.
    title = KitTextScale::sized(base, 16);
    title.setWeight(QFont::DemiBold);
    sub = KitTextScale::sized(base, 12);
    badge = KitTextScale::sized(base, 11);
    badge.setWeight(QFont::DemiBold);
    // The first line is as high as the taller of title and badge. With a title of 22, a badge font
    // of 15 and a second line of 16, line is max(22, 15 + 4) = 22 and height is 24 + 22 + 4 + 16 =
    // 66.
    line = std::max(QFontMetrics(title).height(), QFontMetrics(badge).height() + 2 * d::kBadgePadY);
    subLine = QFontMetrics(sub).height();
    height = d::kPadY * 2 + line + d::kLineGap + subLine;
}

// The subtitle and the translated badge text are worked out once here, so painting does no
// formatting. A row never changes its item; placeRows() makes new rows when the data differs.
FlowItemRow::FlowItemRow(const FlowItem& item, const FlowBadge& badge, std::shared_ptr<const FlowRowLook> look,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_item(item), m_subtitle(flow_todo_view_detail::subtitleOf(item)),
      m_badgeText(zk::tr(badge.label)), m_tone(badge.tone), m_look(std::move(look)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("flow_item_") + item.instid);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key and not by a click; keyPressEvent then opens the focused row.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Text is measured only here, so rows out of view cost nothing to lay out.
void FlowItemRow::paintEvent(QPaintEvent*) {
    namespace d = flow_todo_view_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& tc = presentThemeColor();
    const FlowRowLook& look = *m_look;
    const QFontMetrics tm(look.title);
    const QFontMetrics bm(look.badge);
    const QFontMetrics sm(look.sub);
    // The extra pixel makes up for the rounded advance, as the badge text is drawn without
    // eliding.
    const int badgeWidth = bm.horizontalAdvance(m_badgeText) + 2 * d::kBadgePadX + 1;
    // Where the text must end, left of the chevron and its gap. At a width of 360 this is 360 - 16
    // - 20 - 8 = 316. A badge 53 wide then leaves a title at most 316 - 16 - 8 - 53 = 239, and the
    // badge ends exactly at 316; a title with an advance of 100 takes 102 and the badge starts at
    // 126.
    const int right = width() - d::kPadX - d::kChevron - 8;
    // The advance is rounded down: a little room more, or a title that fits gets cut.
    const int titleWidth =
        std::max(0, std::min(tm.horizontalAdvance(m_item.title) + 2, right - d::kPadX - d::kBadgeGap - badgeWidth));
    p.setFont(look.title);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(d::kPadX, d::kPadY, titleWidth, look.line), Qt::AlignVCenter | Qt::AlignLeft,
               tm.elidedText(m_item.title, Qt::ElideRight, titleWidth));
    const BadgeColors colors = badgeColors(tc, m_tone);
    const int badgeHeight = bm.height() + 2 * d::kBadgePadY;
    // The badge follows the title's drawn width, not the right edge. Dividing by 2.0 keeps the
    // half pixel: a badge of 19 in a line of 22 sits 1.5 lower.
    const QRectF box(d::kPadX + titleWidth + d::kBadgeGap, d::kPadY + (look.line - badgeHeight) / 2.0, badgeWidth,
                     badgeHeight);
    QPainterPath path;
    path.addRoundedRect(box, d::kBadgeRadius, d::kBadgeRadius);
    p.fillPath(path, colors.background);
    p.setFont(look.badge);
    p.setPen(colors.foreground);
    p.drawText(box.adjusted(d::kBadgePadX, 0, -d::kBadgePadX, 0), Qt::AlignVCenter | Qt::AlignLeft, m_badgeText);
    const int subWidth = right - d::kPadX;
    p.setFont(look.sub);
    p.setPen(tc.muted());
    p.drawText(QRect(d::kPadX, d::kPadY + look.line + d::kLineGap, subWidth, look.subLine),
               Qt::AlignVCenter | Qt::AlignLeft, sm.elidedText(m_subtitle, Qt::ElideRight, subWidth));
    // Asked for at the device's pixel ratio, so the chevron stays sharp on scaled screens.
    const QPixmap chevron = AppIcons::pixmap(AppIcon::chevronRight, tc.onSurfaceFaint(), d::kChevron, devicePixelRatioF());
    p.drawPixmap(width() - d::kPadX - d::kChevron, (height() - d::kChevron) / 2, chevron);
    p.setPen(tc.divider());
    // The divider lies on the row's own last pixel line, so it needs no extra height or spacing
    // between rows.
    p.drawLine(d::kPadX, height() - 1, width() - d::kPadX, height() - 1);
}

void FlowItemRow::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // The release must fall inside the row: pressing, dragging off and letting go elsewhere opens
    // nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
}

void FlowItemRow::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && m_onTap) {
        m_onTap();
        return;
    }
    // Keys that are not handled go to the base class, so they can still travel on to the parents.
    QWidget::keyPressEvent(e);
}

// ---- one tab's list

FlowListPane::FlowListPane(FlowTodoController& controller, int tab, QWidget* parent)
    : QWidget(parent), m_c(controller), m_pager(controller.pager(tab)), m_tab(tab) {
    // The name doubles as the pane's identity: buildPane() compares it to decide whether this pane
    // still fits. Tab 1 with zone "N2" gives "flow_list_1:N2", and no zone leaves nothing after
    // the colon. Both places must use the same format.
    setObjectName(QStringLiteral("flow_list_%1:%2").arg(tab).arg(controller.zone().get()));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    auto again = [this](const auto&) { rebuild(); };
    // The load state decides which panel stands, the items only the rows, and the two paging flags
    // only what is below them. These report changes alone, hence the direct rebuild() at the end
    // for the state as it is now.
    m_pager.state().changes(this, again);
    m_pager.items().changes(this, [this](const QList<FlowItem>&) { placeRows(); });
    m_pager.loadingMore().changes(this, [this](bool) { placeTrailing(); });
    m_pager.moreFailed().changes(this, [this](bool) { placeTrailing(); });
    rebuild();
}

void FlowListPane::rebuild() {
    namespace d = flow_todo_view_detail;
    // The panel is hidden at once and deleted later, because its own retry button may be what led
    // here; deleting it directly would destroy a widget still handling its click.
    if (m_state) {
        m_state->hide();
        m_state->deleteLater();
        m_state = nullptr;
    }
    const LoadState state = m_pager.state().get();
    if (state == LoadState::ready) {
        // Ready again with the list already standing: it is kept, and with it the scroll position.
        // New rows come through the items' own signal.
        if (m_scroll) return;
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("flow_list"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content = new QWidget;
        // Grown by a part below the rows on screen: only what it gained is drawn.
        m_content->setAttribute(Qt::WA_StaticContents);
        auto* outer = new QVBoxLayout(m_content);
        outer->setContentsMargins(0, 0, 0, 24);
        outer->setSpacing(0);
        // Rows and the part below them have separate places, so a spinner or error can come and go
        // without touching the rows.
        m_column = new AppRowColumn;
        m_column->setAttribute(Qt::WA_StaticContents);
        outer->addWidget(m_column);
        m_tail = new QVBoxLayout;
        m_tail->setSpacing(0);
        outer->addLayout(m_tail);
        outer->addStretch(1);
        m_scroll->setWidget(m_content);
        // The callback holds the controller and the tab number rather than the pane, which may be
        // replaced while the page lives on.
        FlowTodoController* c = &m_c;
        const int tab = m_tab;
        new PullRefresh(m_scroll, [c, tab] { return c->pull(tab); });
        QScrollBar* bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this](int) { checkEnd(); });
        // Added rows can change the range without moving the value, so both signals are needed to
        // notice that the end is near.
        connect(bar, &QScrollBar::rangeChanged, this, [this](int, int) { checkEnd(); });
        m_box->addWidget(m_scroll);
        placeRows();
        return;
    }
    if (m_scroll) {
        m_scroll->hide();
        m_scroll->deleteLater();
        // These all point into the tree being deleted, so they are cleared together; placeRows(),
        // placeTrailing() and checkEnd() take a null here as a sign to do nothing. The later turns
        // are stopped too, since they would make rows for a list that is gone.
        m_scroll = nullptr;
        m_content = nullptr;
        m_column = nullptr;
        m_tail = nullptr;
        m_trailing = nullptr;
        m_rows.clear();
        m_later.stop();
    }
    if (state == LoadState::loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* logo = new AppLogoBusy(busy);
        m_state = d::centred(logo);
        m_state->setObjectName(QStringLiteral("flow_list_loading"));
    } else {
        // Every state other than ready and loading ends here. This retry loads the list again,
        // unlike the one in placeTrailing(), which asks only for the next page.
        AppLoadFailStateArgs fail;
        if (m_pager.error()) fail.result = *m_pager.error();
        fail.message = zk::tr(QStringLiteral("msg_load_failed"));
        FlowTodoController* c = &m_c;
        const int tab = m_tab;
        fail.onRetry = [c, tab] { c->retry(tab); };
        fail.retryKey = QStringLiteral("flow_list_retry");
        auto* panel = new AppLoadFailState(fail);
        m_state = d::centred(panel);
        m_state->setObjectName(QStringLiteral("flow_list_error"));
    }
    m_box->addWidget(m_state);
}

void FlowListPane::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Measured while the first page loads: the fonts' first use is not in the turn that brings the rows.
    if (!m_look) m_look = std::make_shared<const FlowRowLook>(font());
}

void FlowListPane::placeRows() {
    // Items can change before the list is built or after it is taken down. Nothing is lost by
    // returning, as rebuild() calls this once the column exists.
    if (!m_column) return;
    const QList<FlowItem>& items = m_pager.items().get();
    // A further page only adds rows; anything else builds the list anew, also a
    // refresh that brings the same instances in a new state.
    bool appended = m_rows.size() <= items.size();
    // The rows made so far must match the start of the new list. With 20 rows, a list of 40 with
    // the same first 20 only adds; if one of those 20 differs, or the list is now shorter, all
    // rows are dropped and made again.
    for (int i = 0; appended && i < m_rows.size(); ++i) appended = m_rows[i]->item() == items[i];
    if (!appended) {
        m_column->clear();
        m_rows.clear();
    }
    // Rows hold the look by shared pointer, so replacing it here leaves the old one alive for any
    // row still painting with it.
    if (!m_look || m_look->base != m_content->font()) m_look = std::make_shared<const FlowRowLook>(m_content->font());
    // What fills the window now; a long page's rest comes over the turns after
    // the one that draws these.
    addRows(firstScreenRows());
    // Comes after addRows(), as it takes an empty m_rows to mean an empty list and would otherwise
    // show the empty state over rows about to appear.
    placeTrailing();
}

// Measures by the window, since a list just built may not have been laid out and has no useful
// height yet. The screen caps it, and one more row covers the one cut off at the bottom: 800 / 66
// gives 12, so 13 rows. The inner max prevents a division by zero and the outer one gives at least
// 1. m_look must be set before the call.
int FlowListPane::firstScreenRows() const {
    const QWidget* w = window();
    int reach = w->height();
    if (const QScreen* s = w->screen()) reach = std::min(reach, s->availableGeometry().height());
    return std::max(1, reach / std::max(1, m_look->height) + 1);
}

// Makes n rows beyond those already there, so a further page also gets a screenful at once. With
// 50 items, 20 rows and n = 13, rows 21 to 33 are made now and 17 are left to m_later. An empty
// list makes none.
void FlowListPane::addRows(int n) {
    const qsizetype total = m_pager.items().get().size();
    const qsizetype now = std::min<qsizetype>(total, m_rows.size() + n);
    while (m_rows.size() < now) makeRow();
    placeMade();
    // Each later turn makes rows through the first callback and puts them in the column through
    // the second, so several can go in with one layout change.
    m_later.start(int(total - m_rows.size()), [this](int) { makeRow(); }, [this] { placeMade(); },
                  [this] { rowsDone(); });
}

void FlowListPane::makeRow() {
    const QList<FlowItem>& items = m_pager.items().get();
    // The list is read afresh on each call, and the next row's index is the number of rows made.
    // Should the list have become shorter meanwhile, there is nothing to make.
    if (m_rows.size() >= items.size()) return;
    const FlowItem& item = items[m_rows.size()];
    FlowTodoController* c = &m_c;
    // The id is copied for the callback: item refers into the pager's list, which may be replaced
    // before the row is tapped.
    const QString id = item.instid;
    auto* row = new FlowItemRow(item, FlowTodoController::stateBadge(item.state), m_look, [c, id] { c->open(id); });
    // A new row is entered in both lists: m_rows counts it as made, m_made holds it until
    // placeMade() puts it in the column.
    m_made << row;
    m_rows << row;
}

void FlowListPane::placeMade() {
    if (m_made.isEmpty() || !m_column) return;
    // The waiting rows are the last ones of m_rows. With 33 rows of which 13 wait, first is 20 and
    // row 19 is the one they follow; for the first batch it is 0 and there is none before.
    const qsizetype first = m_rows.size() - m_made.size();
    QWidget* before = first > 0 ? m_rows[first - 1] : nullptr;
    // Takes the batch and empties m_made in one step, so no row can be placed twice.
    const QList<QWidget*> part = std::exchange(m_made, {});
    m_column->appendRows(part);
    // A later row goes after the one above it in the tab order, not after what is below the list.
    if (before) {
        for (QWidget* row : part) {
            setTabOrder(before, row);
            before = row;
        }
    }
}

void FlowListPane::rowsDone() {
    // Once laid out: a short list that does not fill the pane pages on by itself.
    QMetaObject::invokeMethod(this, &FlowListPane::checkEnd, Qt::QueuedConnection);
}

// Keeps at most one widget below the rows, chosen in this order: the empty state, the paging
// spinner, the failed page; with none of them the place stays empty. It is made anew on each call.
void FlowListPane::placeTrailing() {
    namespace d = flow_todo_view_detail;
    if (!m_tail) return;
    if (m_trailing) {
        m_trailing->hide();
        m_trailing->deleteLater();
        m_trailing = nullptr;
    }
    if (m_rows.isEmpty()) {
        m_trailing = d::emptyOf(m_tab);
    } else if (m_pager.loadingMore().get()) {
        auto* spinner = new AppInlineSpinner;
        m_trailing = new QWidget;
        auto* row = new QHBoxLayout(m_trailing);
        row->setContentsMargins(0, 12, 0, 12);
        row->addWidget(spinner, 0, Qt::AlignCenter);
        m_trailing->setObjectName(QStringLiteral("flow_list_paging"));
    } else if (m_pager.moreFailed().get()) {
        AppLoadFailStateArgs fail;
        if (m_pager.moreError()) fail.result = *m_pager.moreError();
        fail.message = zk::tr(QStringLiteral("msg_load_failed"));
        fail.compact = true;
        FlowTodoController* c = &m_c;
        const int tab = m_tab;
        fail.onRetry = [c, tab] { c->more(tab); };
        fail.retryKey = QStringLiteral("flow_page_retry");
        m_trailing = new AppLoadFailState(fail);
        m_trailing->setObjectName(QStringLiteral("flow_page_error"));
    }
    if (m_trailing) m_tail->addWidget(m_trailing);
    // Queued so that the layout has taken in the change before the bar is read. Qt drops the call
    // if the pane is destroyed first.
    QMetaObject::invokeMethod(this, &FlowListPane::checkEnd, Qt::QueuedConnection);
}

void FlowListPane::checkEnd() {
    // A failed page stops automatic paging until its flag clears; without this test, the list
    // standing at its end would ask again and again. The loading test keeps the many scroll
    // signals from asking twice for one page.
    if (!m_scroll || m_pager.moreFailed().get() || !m_pager.hasMore() || m_pager.loadingMore().get()) return;
    // Rows still to come: the end is not where the bar ends yet.
    if (m_rows.size() < m_pager.items().get().size()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000, a value of 850 leaves 150 and the next page is asked for; 700 leaves
    // 300 and is not. A list that fits the pane has maximum 0, so it counts as being at its end.
    if (bar->maximum() - bar->value() < flow_todo_view_detail::kNearEnd) m_c.more(m_tab);
}

// ---- the page

FlowTodoView::FlowTodoView(FlowTodoController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    namespace d = flow_todo_view_detail;
    setObjectName(QStringLiteral("flow_todo_view"));
    auto* page = new QWidget;
    m_col = new QVBoxLayout(page);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("flow_todo_bar"));
    bar->setFixedHeight(56);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setProperty("kit", QStringLiteral("appbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    QToolButton* back = d::barButton(QStringLiteral("flow_todo_back"), AppIcon::back, zk::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [] { safeBack(routePath(RouteId::home)); });
    row->addWidget(back);
    row->addSpacing(40);  // the two actions on the right
    auto* title = new ElidedLabel;
    title->setObjectName(QStringLiteral("flow_todo_title"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = KitTextScale::sized(title->font(), 16);
    tf.setBold(true);
    title->setFont(tf);
    controller.title().subscribe(title, [title](const QString& t) { title->setFullText(t); });
    row->addWidget(title, 1);
    FlowTodoController* c = &controller;
    m_filter = new AppFilterButton(0, [c] { c->openZoneFilter(); });
    m_filter->setObjectName(QStringLiteral("flow_zone_filter"));
    row->addWidget(m_filter);
    m_start = d::barButton(QStringLiteral("flow_start"), AppIcon::plus, zk::tr(QStringLiteral("flow_start")));
    connect(m_start, &QToolButton::clicked, this, [c] { c->start(); });
    // The spinner lies inside the button through a layout of its own, so it takes the icon's place
    // without changing the button's size.
    auto* startInner = new QHBoxLayout(m_start);
    startInner->setContentsMargins(0, 0, 0, 0);
    m_startSpinner = new AppInlineSpinner;
    m_startSpinner->hide();
    startInner->addWidget(m_startSpinner, 0, Qt::AlignCenter);
    row->addWidget(m_start);
    m_col->addWidget(bar);

    // Before the zone subscription below, because buildNotice() looks up m_tabs in the layout.
    buildTabs();
    // The count is part of the first tab's label, so a new count means a new strip. A change of
    // tab only moves the index of the strip that stands.
    controller.todoCounter().changes(this, [this](int) { buildTabs(); });
    controller.tab().changes(this, [this](int) {
        if (m_tabs) m_tabs->setIndex(m_c.tab().get());
        buildPane();
    });
    // The constructor calls neither buildNotice() nor buildPane() directly, so the first pane
    // comes through this subscription. The filter holds one zone at most, which is why its count
    // is 0 or 1.
    controller.zone().subscribe(this, [this](const QString& zone) {
        m_filter->setCount(zone.isEmpty() ? 0 : 1);
        setPlainToolTip(m_filter, zone.isEmpty() ? zk::tr(QStringLiteral("filter_title"))
                                                 : zk::trCountOf(QStringLiteral("filter_active"), {{QStringLiteral("n"), QStringLiteral("1")}}));
        buildNotice();
        buildPane();
    });
    // Names arrive with the zones.
    controller.zones().changes(this, [this](const QList<FlowZone>&) { buildNotice(); });
    controller.loadingStartable().subscribe(this, [this](bool loading) { syncStart(loading); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

FlowTodoView::~FlowTodoView() = default;

void FlowTodoView::buildTabs() {
    FlowTodoController* c = &m_c;
    const QStringList labels{flowTodoTabLabel(m_c.todoCounter().get()), zk::tr(QStringLiteral("flow_tab_mine")),
                             zk::tr(QStringLiteral("flow_tab_done"))};
    // The new strip takes its index from the controller, so the chosen tab survives a change of
    // the counter. A tap only tells the controller, and the pane follows from its tab signal.
    auto* tabs = new AppTabStrip(labels, m_c.tab().get(), [c](int i) { c->select(i); });
    tabs->setObjectName(QStringLiteral("flow_tabs"));
    // A later strip takes the old one's place in the column, keeping the order of bar, tabs,
    // notice and pane.
    if (m_tabs) {
        replaceInLayout(m_col, m_tabs, tabs);
    } else {
        m_col->addWidget(tabs);
    }
    m_tabs = tabs;
}

// Runs for a new zone and again when the zones load, since the name shown may only be known then.
// With no zone the notice is removed and none is put in its place.
void FlowTodoView::buildNotice() {
    const QString zone = m_c.zone().get();
    QWidget* next = nullptr;
    if (!zone.isEmpty()) {
        AppNoticeArgs args;
        args.icon = AppIcon::filter;
        args.message = zk::tr(QStringLiteral("flow_zone_only"), {{QStringLiteral("name"), m_c.zoneName(zone)}});
        args.actionLabel = zk::tr(QStringLiteral("flow_zone_clear"));
        args.actionKey = QStringLiteral("flow_zone_clear");
        FlowTodoController* c = &m_c;
        args.onAction = [c] { c->setZone(QString()); };
        args.valueKey = QStringLiteral("flow_zone_notice");
        auto* wrap = new QWidget;
        auto* box = new QVBoxLayout(wrap);
        box->setContentsMargins(16, 8, 16, 0);
        auto* notice = new AppNotice(args, wrap);
        box->addWidget(notice);
        next = wrap;
    }
    // The notice's own clear button sets the zone and so can lead back here, hence hiding now and
    // deleting later.
    if (m_notice) {
        m_notice->hide();
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    if (next) {
        // Placed right after the tabs, which keeps it above the pane whether or not one exists
        // yet.
        m_col->insertWidget(m_col->indexOf(m_tabs) + 1, next);
        m_notice = next;
    }
}

void FlowTodoView::buildPane() {
    const int tab = m_c.tab().get();
    const QString key = QStringLiteral("flow_list_%1:%2").arg(tab).arg(m_c.zone().get());
    // The same tab and zone keep their pane, with its rows and scroll position. Any other pair,
    // such as "flow_list_0:" turning into "flow_list_0:N2", gets a new pane that starts from its
    // pager's present state.
    if (m_pane && m_pane->objectName() == key) return;
    auto* pane = new FlowListPane(m_c, tab);
    if (m_pane) {
        replaceInLayout(m_col, m_pane, pane);
    } else {
        // Only the first pane is added here, with the stretch that gives it the height left over
        // by the bar, tabs and notice.
        m_col->addWidget(pane, 1);
    }
    m_pane = pane;
}

// While the startable flows load, the button is disabled so a second tap cannot start another
// load, and its icon is emptied so the spinner is not drawn over the plus.
void FlowTodoView::syncStart(bool loading) {
    m_start->setEnabled(!loading);
    m_start->setIcon(loading ? QIcon() : AppIcons::icon(AppIcon::plus, presentThemeColor().primary()));
    m_startSpinner->setVisible(loading);
}

}  // namespace zk
