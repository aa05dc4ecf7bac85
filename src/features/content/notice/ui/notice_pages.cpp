/*
 * Builds the widgets of the notice centre, its inbox, the announcement list and a single
 * announcement. In the list views a change in the controller or in InboxListState leads to
 * rebuild(), which makes a fresh set of NoticeRow values for a NoticeRowList. Taps come back as a
 * row name whose prefix is cut off to get the id, so the prefix written in rebuild() and the one
 * cut in the callbacks must match. The translation bar, the paging spinner and the swipe pane are
 * widgets laid over those rows. The detail view works differently: it creates its own controller
 * and updates two labels in place.
 */
#include "features/content/notice/ui/notice_pages.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/content/notice/notice_controllers.h"
#include "features/content/notice/ui/notice_row_list.h"
#include "themes/themes.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace zk {

namespace notice_pages_detail {

// A scroll area holding a column; the column's layout is handed back.
QScrollArea* scrollColumn(QWidget* parent, QVBoxLayout** column, int top, int bottom) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, top, 0, bottom);
    col->setSpacing(0);
    // The scroll area takes ownership of host, which is why host is made without a parent. Its
    // layout is already set by now, so the area can size it.
    scroll->setWidget(host);
    *column = col;
    return scroll;
}

QWidget* emptyState(AppIcon icon, const QString& key, const QString& name, QWidget* parent) {
    auto* empty = new AppEmptyState(icon, zk::tr(key), parent);
    empty->setObjectName(name);
    return empty;
}

QLabel* mutedText(const QString& text, qreal points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    // With the default format QLabel guesses, and text that looks like HTML would be rendered as
    // markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, presentThemeColor().muted());
    l->setPalette(pal);
    return l;
}

QString headlineText(const InboxItem& item) {
    // The headline brings a translation key and says which values its text takes. An empty name is
    // replaced by the translated "someone" text, so the sentence does not show a gap.
    const InboxHeadline h = inboxHeadline(item);
    QMap<QString, QString> params;
    if (h.usesWho)
        params.insert(QStringLiteral("who"), h.who.isEmpty() ? zk::tr(QStringLiteral("inbox_someone")) : h.who);
    if (!h.n.isEmpty()) params.insert(QStringLiteral("n"), h.n);
    return zk::tr(h.key, params);
}

}  // namespace notice_pages_detail

AppBadge* announceLevelBadge(qint64 level, QWidget* parent) {
    auto* b = new AppBadge(zk::tr(announceLevelKey(level)), announceLevelTone(level), std::nullopt, parent);
    b->setObjectName(QStringLiteral("announce_level"));
    return b;
}

// --- system notices ---

NoticeSystemList::NoticeSystemList(NoticeController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    namespace d = notice_pages_detail;
    setObjectName(QStringLiteral("notice_system"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_empty =
        d::emptyState(AppIcon::notifications, QStringLiteral("notice_empty"), QStringLiteral("notice_empty"), this);
    box->addWidget(m_empty, 1);
    m_list = new NoticeRowList(this);
    m_list->setObjectName(QStringLiteral("notice_system_list"));
    m_list->setEdges(8, 8);
    box->addWidget(m_list, 1);
    NoticeController* c = &m_c;
    new PullRefresh(m_list, [c] { return c->reload(); });
    m_list->onActivate = [c](const NoticeRow& row) {
        // Turns "notice_row_42" back into 42, which toggle() then opens or closes.
        c->tapToggle(row.name.mid(int(qstrlen("notice_row_"))).toLongLong());
    };
    m_c.items().changes(this, [this](const QList<NoticeItem>&) { rebuild(); });
    m_c.mark().changes(this, [this](const NoticeMark&) { rebuild(); });
    m_c.expanded().changes(this, [this](const std::optional<qint64>&) { rebuild(); });
    // Fills the list from what the controller holds now, without waiting for a change.
    rebuild();
}

// Runs on a change of the items, the mark, the open id or a followed translation. It works out the
// rows from scratch, so no state is carried from one run to the next but the bar and its handle.
void NoticeSystemList::rebuild() {
    const QList<NoticeItem> list = m_c.ordered();
    m_empty->setVisible(list.isEmpty());
    m_list->setVisible(!list.isEmpty());
    const NoticeMark mark = m_c.mark().get();
    const std::optional<qint64> open = m_c.expanded().get();
    QList<NoticeRow> rows;
    rows.reserve(list.size());
    TranslateHandle* barHandle = nullptr;
    QString barKey;
    for (const NoticeItem& n : list) {
        // With nothing open the optional is empty and equals no id. As a single id can be open, at
        // most one handle and one bar result from the loop.
        const bool expanded = open == n.id;
        const bool translatable = expanded && m_c.canTranslate(n);
        TranslateHandle* handle = translatable ? m_c.translateOf(n) : nullptr;
        // Handles live in the controller and outlast a rebuild. The property marks those already
        // followed; without it each run would subscribe again, and one change would set off more
        // and more rebuilds.
        if (handle && !handle->property("zk_followed").toBool()) {
            handle->setProperty("zk_followed", true);
            handle->showing().changes(this, [this](bool) { rebuild(); });
            handle->translations().changes(this, [this](const auto&) { rebuild(); });
        }
        NoticeRow row;
        row.name = QStringLiteral("notice_row_") + QString::number(n.id);
        row.title = handle ? handle->t(QStringLiteral("title"), n.title) : n.title;
        row.unread = !mark.isRead(n.id);
        row.time = n.at;
        row.fullTitle = expanded;
        if (handle) {
            barHandle = handle;
            barKey = row.name;
        }
        if (expanded) {
            row.content = handle ? handle->t(QStringLiteral("content"), n.content) : n.content;
            // exp counts seconds and the formatter takes milliseconds, so 90 becomes 90000. With 0
            // or less the row gets no expiry line.
            if (n.exp > 0)
                row.expiry = zk::tr(QStringLiteral("notice_expires"),
                                    {{QStringLiteral("time"), localShortTimeText(n.exp * 1000)}});
        }
        rows << row;
    }
    // The open notice's translation bar lies over the room its row keeps for it.
    if (!barHandle) {
        m_barHandle = nullptr;
        m_list->setOverlay({}, nullptr);
    } else {
        // The bar is kept while its handle stays the same. A tap on it can change the handle and
        // lead back here, and replacing the bar then would remove the widget in use.
        if (m_barHandle != barHandle || !m_list->overlay()) {
            auto* bar = new AppTranslateBar(barHandle, QMargins(16, 8, 0, 0));
            bar->setObjectName(QStringLiteral("notice_translate"));
            m_barHandle = barHandle;
            m_list->setOverlay(barKey, bar);
        }
        QWidget* bar = m_list->overlay();
        // Applies style and font first; a size hint taken before that could be too small or too
        // large for the bar as shown.
        bar->ensurePolished();
        const int height = bar->sizeHint().height();
        // Only the row under the bar reserves room, and at least 1 even when the hint is 0 or
        // negative.
        for (NoticeRow& row : rows)
            if (row.name == barKey) row.barHeight = std::max(1, height);
        m_list->setOverlay(barKey, bar);
    }
    m_list->setRows(rows);
}

// --- the inbox ---

namespace notice_pages_detail {

// The face of the swipe pane: the row under it, painted by the list's delegate.
class RowFace : public QWidget {
public:
    explicit RowFace(NoticeRowList* list) : m_list(list) {
        setObjectName(QStringLiteral("inbox_swipe_face"));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
    void setRow(const QString& key) {
        m_key = key;
        update();
    }
    std::function<void(const QString& key)> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Covers the pane's whole area first, so the real row beneath does not show through.
        p.fillRect(rect(), palette().window());
        // The row is looked up by key at each paint, because its index shifts when rows above it
        // come or go. A key no longer in the list gives a negative index, and only the background
        // is drawn.
        const int row = m_list ? m_list->rowOfKey(m_key) : -1;
        if (row < 0) return;
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.rect = rect();
        if (underMouse()) option.state |= QStyle::State_MouseOver;
        m_list->itemDelegate()->paint(&p, option, m_list->rowModel().index(row));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Remembers which row was pressed and not just that one was: the pane may move to another
        // row before the release, and that must not count as a tap.
        if (e->button() == Qt::LeftButton) m_pressed = m_key;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The press is used up by the first release, whatever the checks below decide.
        const QString pressed = std::exchange(m_pressed, QString());
        // A long press deleted the row already: its release opens nothing.
        if (e->button() != Qt::LeftButton || pressed.isEmpty() || pressed != m_key || !m_list ||
            m_list->rowOfKey(pressed) < 0)
            return;
        if (onTap) onTap(pressed);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QPointer<NoticeRowList> m_list;
    QString m_key;
    QString m_pressed;
};

NoticeRow inboxRow(const InboxItem& item) {
    NoticeRow row;
    row.name = QStringLiteral("inbox_row_") + item.msgid;
    row.title = headlineText(item);
    row.unread = item.unread;
    row.time = item.timeSec();
    row.summary = item.preview;
    if (inboxLeadsWithIcon(item)) {
        // Among the rows led by an icon, kind 2 gets the heart and the others the megaphone.
        row.lead = item.kind == 2 ? NoticeRow::Lead::heart : NoticeRow::Lead::megaphone;
    } else {
        row.lead = NoticeRow::Lead::initial;
        // first() needs a non-empty list, so this relies on inboxLeadsWithIcon() answering true
        // for an item without actors.
        const NewsAuthor& who = item.actorinfo.first();
        row.initialOf = who.name.isEmpty() ? who.sn : who.name;
    }
    return row;
}

}  // namespace notice_pages_detail

InboxList::InboxList(const NoticePagesDeps& deps, std::function<void(int)> onUnread, QWidget* parent)
    : QWidget(parent),
      m_deps(deps),
      m_state(new InboxListState(deps.inbox, std::move(onUnread), this)),
      m_box(new QVBoxLayout(this)) {
    namespace d = notice_pages_detail;
    setObjectName(QStringLiteral("inbox_list"));
    m_box->setContentsMargins(0, 0, 0, 0);
    InboxListState* s = m_state;

    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    busy.time = m_deps.time;
    m_busy = new AppLogoBusy(std::move(busy), this);
    m_busy->setObjectName(QStringLiteral("inbox_loading"));
    m_box->addWidget(m_busy, 1);

    // No items: the empty state under a pull that loads again.
    QVBoxLayout* col = nullptr;
    QScrollArea* empty = d::scrollColumn(this, &col, 0, 8);
    empty->setObjectName(QStringLiteral("inbox_empty_scroll"));
    new PullRefresh(empty, [s] { return s->load(); });
    col->addSpacing(24);
    col->addWidget(d::emptyState(AppIcon::notifications, QStringLiteral("inbox_empty"), QStringLiteral("inbox_empty"),
                                 col->parentWidget()));
    col->addStretch(1);
    m_empty = empty;
    m_box->addWidget(m_empty, 1);

    m_list = new NoticeRowList(this);
    m_list->setObjectName(QStringLiteral("inbox_scroll"));
    m_list->setEdges(0, 8);
    m_box->addWidget(m_list, 1);
    new PullRefresh(m_list, [s] { return s->load(); });
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 4, 8, 0);
    topRow->addStretch(1);
    m_readAll = new QToolButton(top);
    m_readAll->setObjectName(QStringLiteral("inbox_read_all"));
    m_readAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_readAll->setAutoRaise(true);
    m_readAll->setIcon(AppIcons::icon(AppIcon::checkCircle, presentThemeColor().primary(), 16));
    m_readAll->setText(zk::tr(QStringLiteral("inbox_read_all")));
    QFont f = m_readAll->font();
    f.setPointSizeF(KitTextScale::points(12));
    m_readAll->setFont(f);
    connect(m_readAll, &QToolButton::clicked, this, [s] { s->readAll(); });
    topRow->addWidget(m_readAll);
    m_list->setHeader(top);
    m_list->onActivate = [this](const NoticeRow& row) { open(row.name.mid(int(qstrlen("inbox_row_")))); };
    m_list->onDelete = [s](const NoticeRow& row) { s->tapDelete(row.name.mid(int(qstrlen("inbox_row_")))); };
    // The distance passed in is ignored, as askMore() reads the scroll bar itself once the layout
    // has settled.
    m_list->onScrolled = [this](int) { askMore(); };
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is in viewport coordinates, as indexAt() expects, so the viewport also has to
    // do the mapping to the screen.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { openMenu(m_list->indexAt(at).row(), m_list->viewport()->mapToGlobal(at)); });

    // One swipe pane, laid over the row under the pointer.
    auto* face = new d::RowFace(m_list);
    m_face = face;
    face->onTap = [this](const QString& key) { open(key.mid(int(qstrlen("inbox_row_")))); };
    AppSwipeDeleteArgs swipe;
    swipe.child = face;
    swipe.longPress = true;
    swipe.time = m_deps.time;
    swipe.onDelete = [this, s] {
        // One pane serves all rows, so the id is read at the moment of the delete. It is empty
        // until placeSwipe() has set a row.
        if (!m_swipeId.isEmpty()) s->tapDelete(m_swipeId);
    };
    m_swipe = new AppSwipeDelete(std::move(swipe), m_list->viewport());
    m_swipe->hide();
    m_list->viewport()->installEventFilter(this);
    // The pane's place was worked out for the old scroll position. It hides here, and the next
    // mouse move lays it over the row then under the pointer.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_swipe->hide(); });

    connect(m_state, &InboxListState::changed, this, [this] { rebuild(); });
    rebuild();
}

InboxList::~InboxList() {
    // The state is a child and is deleted only after this body. Closing it first keeps a late
    // reply from changing the list or emitting changed() meanwhile.
    m_state->close();
}

void InboxList::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The first load waits until the inbox is first shown, so an unopened tab does not fetch the
    // list. Coming back to the tab does not load again.
    if (m_started) return;
    m_started = true;
    m_state->start();
}

QString InboxList::msgidAt(int row) const {
    // An invalid index gives row -1, and the footer row holds the spinner and no message. Both
    // answer with an empty id, which the callers take as nothing to act on.
    if (row < 0 || row >= m_list->rows().size() || m_list->rows()[row].footer) return {};
    return m_list->rows()[row].name.mid(int(qstrlen("inbox_row_")));
}

void InboxList::open(const QString& msgid) {
    for (const InboxItem& item : m_state->items()) {
        if (item.msgid != msgid) continue;
        // Copied because markOpened() rewrites this very entry in the state's list. The message
        // turns read even when it has no target to open.
        const InboxItem target = item;
        m_state->markOpened(target.msgid);
        if (m_deps.openTarget && !target.targetid.isEmpty())
            m_deps.openTarget(this, saturatedInt(target.targettype), target.targetid);
        return;
    }
}

void InboxList::rebuild() {
    InboxListState* s = m_state;
    // True only until the first load is answered, so a later pull leaves the list in view. One of
    // the three widgets shows at a time: busy, then either the empty state or the list.
    const bool loading = s->loading();
    const bool none = !loading && s->items().isEmpty();
    m_busy->setVisible(loading);
    m_empty->setVisible(none);
    m_list->setVisible(!loading && !none);
    m_readAll->setEnabled(s->anyUnread());
    QList<NoticeRow> rows;
    rows.reserve(s->items().size() + 1);
    for (const InboxItem& item : s->items()) rows << notice_pages_detail::inboxRow(item);
    if (s->loadingMore()) {
        NoticeRow more;
        // The footer row only keeps room; the spinner lies over it as the overlay with the same
        // key, so both names have to agree.
        more.name = QStringLiteral("inbox_more");
        more.footer = true;
        rows << more;
    }
    // Checking for an existing overlay keeps one spinner through several rebuilds, so its
    // animation does not start over.
    if (s->loadingMore() && !m_list->overlay()) {
        auto* spinner = new AppInlineSpinner(m_deps.time);
        spinner->setObjectName(QStringLiteral("inbox_more"));
        m_list->setOverlay(QStringLiteral("inbox_more"), spinner);
    } else if (!s->loadingMore() && m_list->overlay()) {
        m_list->setOverlay({}, nullptr);
    }
    m_list->setRows(rows);
    // The pane follows its row; a row that went takes it along.
    if (m_swipe->isVisible()) {
        const int row = m_list->rowOfKey(QStringLiteral("inbox_row_") + m_swipeId);
        if (row < 0)
            m_swipe->hide();
        else
            m_swipe->setGeometry(m_list->visualRect(m_list->rowModel().index(row)));
        // The row may have changed under the same key, for example from unread to read, and the
        // face paints a picture of it that has to be drawn again.
        m_face->update();
    }
    // A first page too short to scroll asks for the next at once.
    if (!loading) askMore();
}

// On the next turn, once: the list is laid out by then, and no page lands inside a change of the rows.
void InboxList::askMore() {
    if (m_moreAsked) return;
    m_moreAsked = true;
    QPointer<InboxList> self = this;
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            // Cleared before scrolled(), which can lead through loadMore() and changed() back to
            // askMore(). Cleared afterwards, that new request would be lost.
            self->m_moreAsked = false;
            // A hidden list, as on another tab, has no useful scroll range; it could read as being
            // at its end and load page after page.
            if (!self->m_list->isVisible()) return;
            const QScrollBar* bar = self->m_list->verticalScrollBar();
            // With a maximum of 1000 and a value of 700, 300 are left, which is under kMoreWithin
            // and asks for a page. A list too short to scroll has 0 left and asks as well.
            self->m_state->scrolled(bar->maximum() - bar->value());
        },
        Qt::QueuedConnection);
}

// Moves the one swipe pane to the row under the pointer. Off the rows it hides, unless it is open,
// so that its delete button stays within reach.
void InboxList::placeSwipe(int row) {
    const QString id = msgidAt(row);
    if (id.isEmpty()) {
        if (!m_swipe->isOpen()) m_swipe->hide();
        return;
    }
    // Mouse moves within the same row end here; going on would close the pane in the middle of a
    // press or a swipe.
    if (m_swipe->isVisible() && m_swipeId == id) return;
    // Closed before it takes the new id, so a half-open pane does not carry its delete over to
    // another message.
    m_swipe->close();
    m_swipeId = id;
    m_swipe->setObjectName(QStringLiteral("inbox-") + id);
    static_cast<notice_pages_detail::RowFace*>(m_face)->setRow(QStringLiteral("inbox_row_") + id);
    m_swipe->setGeometry(m_list->visualRect(m_list->rowModel().index(row)));
    m_swipe->show();
    m_swipe->raise();
}

// Returns the menu without waiting for a choice, or null where the row holds no message. The
// actions capture the msgid and not the row, because rows can shift while the menu is open.
QMenu* InboxList::openMenu(int row, const QPoint& pos) {
    const QString id = msgidAt(row);
    if (id.isEmpty()) return nullptr;
    bool unread = false;
    for (const InboxItem& i : m_state->items())
        if (i.msgid == id) unread = i.unread;
    if (m_menu) m_menu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("inbox_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ThemeColor& theme = presentThemeColor();
    QAction* read =
        menu->addAction(AppIcons::icon(AppIcon::checkCircle, theme.muted()), zk::tr(QStringLiteral("inbox_mark_read")));
    read->setObjectName(QStringLiteral("inbox_menu_read"));
    read->setEnabled(unread);
    InboxListState* s = m_state;
    connect(read, &QAction::triggered, this, [s, id] { s->markOpened(id); });
    QAction* del =
        menu->addAction(AppIcons::icon(AppIcon::trash, theme.dangerAction()), zk::tr(QStringLiteral("delete")));
    del->setObjectName(QStringLiteral("inbox_menu_delete"));
    connect(del, &QAction::triggered, this, [s, id] { s->tapDelete(id); });
    m_menu = menu;
    // popup() returns at once, so the menu cannot live on the stack; WA_DeleteOnClose frees it
    // when it closes.
    menu->popup(pos);
    return menu;
}

bool InboxList::eventFilter(QObject* watched, QEvent* event) {
    // While the pane is open it keeps its row, even when the pointer crosses others. The event is
    // not consumed, so the list still gets its own mouse handling.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove && !m_swipe->isOpen()) {
        const auto* e = static_cast<QMouseEvent*>(event);
        placeSwipe(m_list->indexAt(e->position().toPoint()).row());
    }
    return QWidget::eventFilter(watched, event);
}

// --- the centre ---

NoticeView::NoticeView(NoticeController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("notice_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_pages = new QStackedWidget(this);
    m_tabs = new AppTabStrip(
        {zk::tr(QStringLiteral("notice_tab_mine")), zk::tr(QStringLiteral("notice_tab_inbox")),
         zk::tr(QStringLiteral("notice_tab_system"))},
        0,
        [this](int i) {
            // Strip and stack move by the same index, so the pages added below must follow the
            // order of the labels: mine, inbox, system.
            m_tabs->setIndex(i);
            m_pages->setCurrentIndex(i);
        },
        true, {}, m_c.deps().time, this);
    m_tabs->setObjectName(QStringLiteral("notice_tabs"));
    col->addWidget(m_tabs);
    col->addWidget(m_pages, 1);
    QPointer<NoticeView> self = this;
    QWidget* mine = nullptr;
    if (m_c.deps().minePage) {
        // The callback goes to code outside this class and may be called after the view is gone,
        // hence the QPointer. It may also come while minePage runs, which works because m_tabs
        // already exists.
        mine = m_c.deps().minePage(m_pages, [self](int count) {
            if (!self) return;
            self->m_mine = count;
            self->recount();
        });
    }
    // Covers both no minePage and one that returned null, so that index 0 is taken and the other
    // tabs keep their places.
    if (!mine) {
        mine = notice_pages_detail::emptyState(AppIcon::notifications, QStringLiteral("notice_empty"),
                                               QStringLiteral("notice_mine_empty"), m_pages);
    }
    m_pages->addWidget(mine);
    NoticeController* c = &m_c;
    // The inbox reports its count to the controller and not to the tab. It comes back through
    // inboxUnread(), the same way as the count the controller fetched itself.
    m_inbox = new InboxList(
        m_c.deps(), [c](int n) { c->setInboxUnread(n); }, m_pages);
    m_pages->addWidget(m_inbox);
    m_pages->addWidget(new NoticeSystemList(m_c, m_pages));
    const QStringList keys{QStringLiteral("notice_tab_mine_count"), QStringLiteral("notice_tab_inbox_count"),
                           QStringLiteral("notice_tab_system_count")};
    for (int i = 0; i < 3; ++i) m_tabs->countBadge(i)->setObjectName(keys[i]);
    m_c.inboxUnread().changes(this, [this](int) { recount(); });
    m_c.unread().changes(this, [this](int) { recount(); });
    recount();
    // Comes last, after minePage has had its turn, so the bar ends up with the centre's title and
    // action.
    m_c.claimChrome();
}

// Sets all three badges whichever count changed. The first count is held by the view, the other
// two are read from the controller.
void NoticeView::recount() {
    m_tabs->setCount(0, m_mine);
    m_tabs->setCount(1, m_c.inboxUnread().get());
    m_tabs->setCount(2, m_c.unread().get());
}

// --- announcements ---

AnnounceView::AnnounceView(AnnounceController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    namespace d = notice_pages_detail;
    setObjectName(QStringLiteral("announce_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_empty =
        d::emptyState(AppIcon::campaign, QStringLiteral("announce_empty"), QStringLiteral("announce_empty"), this);
    box->addWidget(m_empty, 1);
    m_list = new NoticeRowList(this);
    m_list->setObjectName(QStringLiteral("announce_list"));
    m_list->setEdges(8, 8);
    box->addWidget(m_list, 1);
    AnnounceController* c = &m_c;
    new PullRefresh(m_list, [c] { return c->reload(); });
    m_list->onActivate = [c](const NoticeRow& row) {
        const qint64 id = row.name.mid(int(qstrlen("announce_row_"))).toLongLong();
        // The id is looked up in the current items, so a row whose announcement has gone since
        // opens nothing.
        for (const NoticeItem& n : c->items().get()) {
            if (n.id != id) continue;
            c->open(n);
            return;
        }
    };
    m_c.items().changes(this, [this](const QList<NoticeItem>&) { rebuild(); });
    m_c.mark().changes(this, [this](const NoticeMark&) { rebuild(); });
    rebuild();
}

void AnnounceView::rebuild() {
    const QList<NoticeItem> list = m_c.ordered();
    m_empty->setVisible(list.isEmpty());
    m_list->setVisible(!list.isEmpty());
    const NoticeMark mark = m_c.mark().get();
    const ThemeColor& tc = presentThemeColor();
    QList<NoticeRow> rows;
    rows.reserve(list.size());
    for (const NoticeItem& n : list) {
        const bool read = mark.isRead(n.id);
        NoticeRow row;
        row.name = QStringLiteral("announce_row_") + QString::number(n.id);
        row.title = n.title;
        row.unread = !read;
        row.time = n.at;
        row.summary = n.content;
        row.badge = zk::tr(announceLevelKey(n.level));
        row.badgeTone = announceLevelTone(n.level);
        row.chevron = true;
        // Only an unread announcement of level 2 gets the accent, in the colour of its badge; it
        // goes when the mark changes and the rows are rebuilt.
        if (!read && n.level == 2) row.accent = badgeColors(tc, announceLevelTone(n.level)).foreground;
        rows << row;
    }
    m_list->setRows(rows);
}

// Creates its own controller as a child, so the view also has to call onInit() and onClose() on
// it. The layout is chosen once, by whether the announcement is held at this moment.
AnnounceDetailView::AnnounceDetailView(NoticePagesDeps deps, std::any args, QWidget* parent)
    : QWidget(parent), m_c(new AnnounceDetailController(std::move(deps), std::move(args), this)) {
    namespace d = notice_pages_detail;
    setObjectName(QStringLiteral("announce_detail_view"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    const std::optional<NoticeItem> cur = m_c->announcement();
    if (!cur) {
        box->addWidget(d::emptyState(AppIcon::campaign, QStringLiteral("announce_empty"),
                                     QStringLiteral("announce_detail_empty"), this));
        // The controller has to start on this path too: it sets the title and, finding no
        // announcement, enters the announcements kind.
        m_c->onInit();
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = d::scrollColumn(this, &col, 20, 40);
    scroll->setObjectName(QStringLiteral("announce_detail"));
    // Replaces the margins scrollColumn() set, which leave the sides at 0; the text needs 16
    // there.
    col->setContentsMargins(16, 20, 16, 40);
    QWidget* host = col->parentWidget();
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addWidget(announceLevelBadge(cur->level, host));
    badgeRow->addStretch(1);
    col->addLayout(badgeRow);
    col->addSpacing(8);
    // Made even when no bar is shown, because both labels take their text through it.
    TranslateHandle* handle = m_c->translate();
    auto* title = new QLabel(host);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("announce_detail_title"));
    title->setWordWrap(true);
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(20));
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    col->addWidget(title);
    col->addSpacing(6);
    // at is in seconds like exp, so it is multiplied by 1000 for the formatter.
    QLabel* when = d::mutedText(localShortTimeText(cur->at * 1000), 12, host);
    when->setObjectName(QStringLiteral("announce_detail_time"));
    col->addWidget(when);
    if (m_c->canTranslate(*cur)) {
        col->addSpacing(12);
        auto* bar = new AppTranslateBar(handle, {}, host);
        bar->setObjectName(QStringLiteral("announce_translate"));
        col->addWidget(bar);
    }
    col->addSpacing(18);
    auto* content = new QLabel(host);
    content->setObjectName(QStringLiteral("announce_detail_content"));
    content->setWordWrap(true);
    content->setTextFormat(Qt::PlainText);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont cf = content->font();
    cf.setPointSizeF(KitTextScale::points(14));
    content->setFont(cf);
    col->addWidget(content);
    col->addStretch(1);
    box->addWidget(scroll);
    const NoticeItem n = *cur;
    // Captures the pointers and its own copy of the notice by value, since the lambda runs long
    // after cur has gone out of scope.
    const auto texts = [title, content, handle, n] {
        title->setText(handle->t(QStringLiteral("title"), n.title));
        content->setText(handle->t(QStringLiteral("content"), n.content));
    };
    handle->showing().changes(this, [texts](bool) { texts(); });
    handle->translations().changes(this, [texts](const auto&) { texts(); });
    // Both labels were created empty and get their first text here; later runs come from the two
    // subscriptions.
    texts();
    m_c->onInit();
}

AnnounceDetailView::~AnnounceDetailView() {
    // Closes the controller before the child is deleted, so that tasks which check isClosed() stop
    // touching it.
    m_c->onClose();
}

}  // namespace zk
