/*
 * Builds the conversation list page and turns pointer input into calls on the controller. Two row
 * lists share one stack and one delegate, and the trimmed search text decides which list shows. A
 * single swipe pane is laid over the conversation row under the pointer, so a press there lands on
 * the pane's face, which tells a tap from a long press. Scrolls, resizes, shows and model changes
 * report the visible rows back to the controller. The view holds the controller by reference and
 * shows its models, so the controller must outlive it.
 */
#include "features/chat/list/ui/chat_list_view.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace chat_list_view_detail {

// The face of the swipe pane: the row under it, painted by the list's delegate.
class RowFace : public QWidget {
public:
    RowFace(RowListView* list, QWidget* parent) : QWidget(parent), m_list(list) {
        setObjectName(QStringLiteral("chat_swipe_face"));
        setAttribute(Qt::WA_Hover);
    }
    void setIndex(const QPersistentModelIndex& index) {
        m_index = index;
        update();
    }
    std::function<void()> onPress;
    std::function<void()> onTap;
    std::function<void()> onCancel;

protected:
    // The list does not drive this paint, so the style option is built by hand with the face's own
    // rectangle. The background is filled first, so that the real row beneath cannot show through.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        if (!m_list || !m_index.isValid()) return;
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.rect = rect();
        if (underMouse()) option.state |= QStyle::State_MouseOver;
        m_list->itemDelegate()->paint(&p, option, m_index);
    }
    // The base handler is not called, so the press stays accepted and does not travel on to the
    // parent widgets.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onPress) onPress();
    }
    // A tap lets go on the row; let go elsewhere (dragged off, or a pull of the list) it is none.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const bool tap = rect().contains(e->position().toPoint());
        if (const std::function<void()>& run = tap ? onTap : onCancel) run();
    }
    // Entering and leaving both repaint, because paintEvent reads the hover state afresh.
    void leaveEvent(QEvent*) override { update(); }
    void enterEvent(QEnterEvent*) override { update(); }

private:
    QPointer<RowListView> m_list;
    QPersistentModelIndex m_index;
};

// A view takes ownership of neither its delegate nor its model in Qt, so one delegate can serve
// both lists and the models stay the controller's.
RowListView* makeList(const QString& name, QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent) {
    auto* list = new RowListView(parent);
    list->setObjectName(name);
    if (delegate) list->setItemDelegate(delegate);
    list->setModel(model);
    list->setFrameShape(QFrame::NoFrame);
    list->setHoverRows(true);
    // A push lifts its conversation to the top; a reader further down keeps what they read.
    list->setKeepRowsInView(true);
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    return list;
}

}  // namespace chat_list_view_detail

ChatListView::ChatListView(ChatListController& controller, ChatListViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(std::move(parts.time)) {
    namespace d = chat_list_view_detail;
    setObjectName(QStringLiteral("chat_list_page"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, presentThemeColor().surface());
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // A strip of fixed height, so the layout never jumps while syncing.
    auto* strip = new QWidget(this);
    strip->setFixedHeight(2);
    auto* stripRow = new QVBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    m_sync = new QProgressBar(strip);
    m_sync->setObjectName(QStringLiteral("chat_sync_bar"));
    // An empty range makes the bar a busy indicator without a percentage.
    m_sync->setRange(0, 0);
    m_sync->setTextVisible(false);
    m_sync->setFixedHeight(2);
    stripRow->addWidget(m_sync);
    col->addWidget(strip);
    m_c.syncing().subscribe(m_sync, [bar = m_sync](const bool& on) { bar->setVisible(on); });

    col->addWidget(AppSearchField::pageBox(zk::tr(QStringLiteral("chat_search_hint")),
                                           [this](const QString& text) { m_c.search(text); }, nullptr, this));

    QAbstractItemDelegate* delegate = parts.delegate ? parts.delegate : new QStyledItemDelegate(this);
    // Both the delegate handed in and the default end up owned by the page, since neither list
    // would delete it.
    delegate->setParent(this);
    m_stack = new QStackedWidget(this);
    m_list = d::makeList(QStringLiteral("chat_list"), &m_c.listModel(), delegate, m_stack);
    m_results = d::makeList(QStringLiteral("chat_results"), &m_c.resultsModel(), delegate, m_stack);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_results);
    col->addWidget(m_stack, 1);
    m_pull = new PullRefresh(m_list, [this] { return m_c.syncNow(); });

    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { m_c.activateListRow(i.row()); });
    connect(m_results, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { m_c.activateResultRow(i.row()); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so both indexAt and the mapping
    // to the screen must go through the viewport.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        openMenu(m_list->indexAt(at).row(), m_list->viewport()->mapToGlobal(at));
    });

    // One swipe pane, laid over the row under the pointer.
    auto* face = new d::RowFace(m_list, nullptr);
    m_face = face;
    AppSwipeDeleteArgs swipe;
    swipe.child = face;
    swipe.label = zk::tr(QStringLiteral("chat_delete_conv"));
    swipe.time = m_time;
    // Left blank here: refreshSwipe fills it in for each row, since its label and its task depend
    // on the conversation.
    swipe.second = AppSwipeAction{};
    swipe.onDelete = [this] {
        // The row is asked for at the moment of deletion, because the persistent index may have
        // moved since the pane was placed.
        if (auto c = m_c.convAtListRow(m_swipeIndex.row())) m_c.removeConv(*c);
    };
    m_swipe = new AppSwipeDelete(std::move(swipe), m_list->viewport());
    m_swipe->setObjectName(QStringLiteral("chat_swipe"));
    m_swipe->hide();
    // A press starts the long-press clock. Let go on the row after 300 ms, onTap drops the timer
    // and opens the chat; held for the full 500 ms, the menu opens and m_longFired makes the later
    // release do nothing.
    face->onPress = [this] {
        m_longFired = false;
        QPointer<ChatListView> self(this);
        m_longPress = m_time.oneShot(kLongPressMs, [self] {
            if (!self || self->m_swipe->isOpen()) return;
            self->m_longFired = true;
            // The timer carries no pointer position, so the menu opens at the middle of the row.
            const QRect r = self->m_list->visualRect(self->m_swipeIndex);
            self->openMenu(self->m_swipeIndex.row(), self->m_list->viewport()->mapToGlobal(r.center()));
        });
    };
    face->onCancel = [this] { m_longPress.reset(); };
    face->onTap = [this] {
        m_longPress.reset();
        if (m_longFired) return;
        if (auto c = m_c.convAtListRow(m_swipeIndex.row())) m_c.openConv(*c);
    };
    // Mouse moves over the rows go to the viewport, not to the list itself, so the filter sits
    // there.
    m_list->viewport()->installEventFilter(this);
    // The pane is placed in viewport coordinates and would stay behind while its row scrolls away.
    // The next mouse move over a conversation lays it down again.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_longPress.reset();
        m_swipe->hide();
        noteShownRows();
    });
    QAbstractItemModel* model = &m_c.listModel();
    // A push lifting a row from below the shown ones shifts them: one more comes in on top.
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
        // Queued, so that both calls measure the list after the model has finished its change.
        refreshSwipe();
        noteShownRows();
    }, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        refreshSwipe();
        noteShownRows();
    }, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, this, [this] { noteShownRows(); }, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { refreshSwipe(); }, Qt::QueuedConnection);
    // Not queued: the pin label is taken again as soon as a row's data changes.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { refreshSwipe(); });

    m_c.searchText().subscribe(this, [this](const QString&) { showBody(); });
    controller.refreshChrome();
}

ChatListView::~ChatListView() = default;

// Does nothing while the page is hidden or the search results are up, as the list is not on screen
// then. Five rows in a tall viewport leave the bottom point without an index, so the range runs
// from 0 to 4. An empty list gives 0 to -1, an empty range.
void ChatListView::noteShownRows() {
    if (!isVisible() || m_c.inSearch()) return;
    const QWidget* port = m_list->viewport();
    const int first = m_list->indexAt(QPoint(1, 1)).row();
    const QModelIndex bottom = m_list->indexAt(QPoint(1, port->height() - 1));
    const int last = bottom.isValid() ? bottom.row() : m_c.listModel().rowCount() - 1;
    m_c.showingRows(std::max(first, 0), last);
}

void ChatListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes that came while the page was hidden were not reported, so the rows are reported now.
    noteShownRows();
}

void ChatListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller page uncovers rows without any scroll or model change.
    noteShownRows();
}

void ChatListView::showBody() {
    const bool results = m_c.inSearch();
    m_stack->setCurrentWidget(results ? m_results : m_list);
    // Otherwise the pane would still lie over its old row when the list comes back.
    if (results) m_swipe->hide();
}

void ChatListView::placeSwipe(int row) {
    const std::optional<Conversation> c = m_c.convAtListRow(row);
    if (!c) {
        // An open pane is left alone even when the pointer is over no conversation.
        if (!m_swipe->isOpen()) m_swipe->hide();
        return;
    }
    // Mouse moves within one row stop here, so the pane is not closed and refilled for each of
    // them.
    if (m_swipe->isVisible() && m_swipeIndex.row() == row) return;
    // Closed before it changes rows, so that the next conversation does not start with its actions
    // showing.
    m_swipe->close();
    m_swipeIndex = QPersistentModelIndex(m_c.listModel().index(row));
    static_cast<chat_list_view_detail::RowFace*>(m_face)->setIndex(m_swipeIndex);
    refreshSwipe();
}

// The pane follows its row (moved by a push) and the row's pin state.
void ChatListView::refreshSwipe() {
    // Hides the pane when its row is gone, holds no conversation or has no rectangle in the list;
    // otherwise the pane is refilled and laid over the row again.
    const std::optional<Conversation> c =
        m_swipeIndex.isValid() ? m_c.convAtListRow(m_swipeIndex.row()) : std::nullopt;
    if (!c) {
        m_swipe->hide();
        return;
    }
    const QRect r = m_list->visualRect(m_swipeIndex);
    if (!r.isValid()) {
        m_swipe->hide();
        return;
    }
    const QColor skin = presentThemeColor().primary();
    AppSwipeAction pin;
    pin.objectName = QStringLiteral("chat_swipe_pin");
    pin.label = zk::tr(c->pinned() ? QStringLiteral("chat_unpin") : QStringLiteral("chat_pin"));
    pin.icon = AppIcon::pushPin;
    pin.background = skin;
    // Keeps the label readable on the theme colour: a lightness of 0.4 gets white text, 0.8 gets
    // black.
    pin.foreground = skin.lightnessF() > 0.5 ? Qt::black : Qt::white;
    // Only the key is kept, so a tap toggles the conversation as it is by then, and does nothing
    // if it is gone.
    const QString key = c->key();
    pin.onTap = [this, key] {
        if (auto conv = m_c.convOf(key)) m_c.togglePin(*conv);
    };
    m_swipe->setSecond(std::move(pin));
    m_swipe->setGeometry(r);
    m_swipe->show();
    m_swipe->raise();
    m_face->update();
}

// Returns null for a row without a conversation. The menu deletes itself on closing, which is why
// m_menu is a guarded pointer.
QMenu* ChatListView::openMenu(int row, const QPoint& pos) {
    const std::optional<Conversation> conv = m_c.convAtListRow(row);
    if (!conv) return nullptr;
    if (m_menu) m_menu->deleteLater();
    const Conversation c = *conv;  // the flags as they were when the menu opened
    const ThemeColor& theme = presentThemeColor();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("chat_conv_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const char* name, AppIcon icon, const QColor& color, const QString& key, auto run) {
        QAction* a = menu->addAction(AppIcons::icon(icon, color), zk::tr(key));
        a->setObjectName(QString::fromLatin1(name));
        // The conversation and the task are captured by value, because the action fires after this
        // function has returned.
        connect(a, &QAction::triggered, this, [this, c, run] { run(m_c, c); });
        return a;
    };
    // Each label and icon names what a tap will do, not the present state: a muted conversation
    // offers to unmute.
    const bool pinned = c.pinned();
    const bool muted = c.hasFlag(ConvFlag::muted);
    const bool archived = c.hasFlag(ConvFlag::archived);
    add("chat_menu_pin", AppIcon::pushPin, theme.muted(), pinned ? QStringLiteral("chat_unpin") : QStringLiteral("chat_pin"),
        [](ChatListController& ctl, const Conversation& x) { ctl.togglePin(x); });
    add("chat_menu_mute", muted ? AppIcon::notifications : AppIcon::notificationsOff, theme.muted(),
        muted ? QStringLiteral("chat_unmute") : QStringLiteral("chat_mute"),
        [](ChatListController& ctl, const Conversation& x) { ctl.toggleMute(x); });
    add("chat_menu_archive", archived ? AppIcon::unarchive : AppIcon::archive, theme.muted(),
        archived ? QStringLiteral("chat_unarchive") : QStringLiteral("chat_archive"),
        [](ChatListController& ctl, const Conversation& x) { ctl.toggleArchive(x); });
    QAction* clear = add("chat_menu_clear", AppIcon::cleaning, QColor(0xFFFF7800), QStringLiteral("chat_clear_history"),
                         [](ChatListController& ctl, const Conversation& x) { ctl.clearHistory(x); });
    clear->setToolTip(zk::tr(QStringLiteral("chat_clear_history_hint")));
    QAction* del = add("chat_menu_delete", AppIcon::trash, theme.dangerAction(), QStringLiteral("chat_delete_conv"),
                       [](ChatListController& ctl, const Conversation& x) { ctl.removeConv(x); });
    del->setToolTip(zk::tr(QStringLiteral("chat_delete_conv_hint")));
    // A QMenu shows no action tooltips by default, so the two hints above would stay unseen
    // without this.
    menu->setToolTipsVisible(true);
    m_menu = menu;
    // popup returns at once, so the caller gets the menu while it is still open.
    menu->popup(pos);
    return menu;
}

// Only watches and never swallows the event. An open pane stays where it is; a closed one follows
// the pointer, and a point below the last row gives row -1.
bool ChatListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove && !m_swipe->isOpen()) {
        const auto* e = static_cast<QMouseEvent*>(event);
        placeSwipe(m_list->indexAt(e->position().toPoint()).row());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zk
