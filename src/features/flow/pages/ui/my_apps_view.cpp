/*
 * Draws the user's list of applications from one controller and asks it for further pages. A
 * change in load state, items or either paging flag runs the same rebuild, which reads the
 * controller afresh and either swaps in a centred loading or error panel or refills the scroll
 * area with new tiles. Refilling keeps the scroll area itself, so the position can be put back.
 * Scrolling, a changed range and a rebuilt list lead to checkEnd, which may request a page; its
 * arrival changes the items and so closes the loop.
 */
#include "features/flow/pages/ui/my_apps_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/flow/pages/my_apps_controller.h"
#include "models/staff/admin/sys_role.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace my_apps_view_detail {

// Pixels of scrolling left below the window at which the next page is asked for. With a maximum of
// 1000, a value of 801 leaves 199 and loads, while 800 leaves 200 and does not.
constexpr int kNearEnd = 200;

// The spare height is shared 1 to 2 by the stretches, so w sits above the middle: 300 spare pixels
// put 100 over it and 200 under it. The key names the box, not w.
QWidget* centred(QWidget* w, const QString& key) {
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 32, 16, 32);
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return box;
}

}  // namespace my_apps_view_detail

// The index serves only to make the object names distinct, so a tile's names follow its place in
// the list, not its application.
QWidget* myAppTile(const UserApp& app, int index, std::function<void()> onOpen, QWidget* parent) {
    const QString n = QString::number(index);
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* name = new ElidedLabel(app.bizName);
    QFont f = KitTextScale::sized(name->font(), 16);
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    row->addWidget(name, 1);
    const FlowBadge look = MyAppsController::badgeOf(app);
    auto* badge = new AppBadge(zk::tr(look.label), look.tone);
    badge->setObjectName(QStringLiteral("my_apps_status_") + n);
    row->addWidget(badge);
    AppRecordRowArgs a;
    a.title = title;
    a.subtitleText = zk::tr(QStringLiteral("my_apps_time"),
                            {{QStringLiteral("created"), fmtTime(app.created)}, {QStringLiteral("updated"), fmtTime(app.updated)}});
    a.padding = QMargins(16, 12, 16, 12);
    // onOpen is handed over only for an application that can open. The chevron is read from
    // a.onTap, so it must be set after this line; a tile without a tap action shows none.
    if (MyAppsController::canOpen(app)) a.onTap = std::move(onOpen);
    a.chevron = static_cast<bool>(a.onTap);
    auto* tile = new AppRecordRow(a, parent);
    tile->setObjectName(QStringLiteral("my_apps_item_") + n);
    return tile;
}

MyAppsView::MyAppsView(MyAppsController& controller, QWidget* parent) : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("my_apps_view"));
    auto* page = new QWidget;
    m_box = new QVBoxLayout(page);
    m_box->setContentsMargins(0, 0, 0, 0);
    // Generic, so that one lambda fits the differing value types of the four subscriptions. The
    // value passed in is ignored because rebuild reads them all from the controller.
    auto again = [this](const auto&) { rebuild(); };
    controller.loadState().changes(this, again);
    controller.items().changes(this, again);
    controller.loadingMore().changes(this, again);
    controller.moreFailed().changes(this, again);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ViewScope(&controller, page, this));
    // Shows the state the controller is already in. It has to come after m_box is made, since
    // rebuild adds the body to it.
    rebuild();
}

void MyAppsView::rebuild() {
    namespace d = my_apps_view_detail;
    MyAppsController* c = &m_c;
    const LoadState state = m_c.loadState().get();
    if (state != LoadState::ready) {
        if (m_body) {
            // deleteLater waits for the event loop, so without hiding the old body would share the
            // page with its replacement until then. On the first call there is no body yet.
            m_body->hide();
            m_body->deleteLater();
        }
        // When the list was showing, m_scroll is the body just given up. Null makes checkEnd
        // return early and tells the next ready state to build a new scroll area.
        m_scroll = nullptr;
        if (state == LoadState::loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            m_body = d::centred(new AppLogoBusy(busy), QStringLiteral("my_apps_loading"));
        } else {
            AppLoadFailStateArgs fail;
            if (m_c.loadError()) fail.result = *m_c.loadError();
            fail.message = zk::tr(QStringLiteral("msg_load_failed"));
            fail.onRetry = [c] { c->retry(); };
            fail.retryKey = QStringLiteral("my_apps_retry");
            m_body = d::centred(new AppLoadFailState(fail), QStringLiteral("my_apps_error"));
        }
        m_box->addWidget(m_body);
        return;
    }
    // The list keeps its scroll position while rows come and go.
    if (!m_scroll) {
        // The body here is the loading or error panel, or null when the first rebuild already
        // finds the controller ready.
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("my_apps_list"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        new PullRefresh(m_scroll, [c] { return c->reload(); });
        QScrollBar* bar = m_scroll->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this](int) { checkEnd(); });
        // The maximum also moves without any scrolling, as when new content is laid out or the
        // window is resized, so the distance to the end is tested then too.
        connect(bar, &QScrollBar::rangeChanged, this, [this](int, int) { checkEnd(); });
        m_body = m_scroll;
        m_box->addWidget(m_scroll);
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(0);
    const QList<UserApp>& items = m_c.items().get();
    for (int i = 0; i < items.size(); ++i) {
        // Copied, because the tap handler outlives this loop and items() may hold another list by
        // the time it runs.
        const UserApp app = items[i];
        col->addWidget(myAppTile(app, i, [c, app] { c->open(app); }, content));
    }
    // One trailing part at most: an empty list shows only its empty state, and a page being loaded
    // hides the failure of an earlier one.
    if (items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::assignment, zk::tr(QStringLiteral("my_apps_empty")));
        col->addWidget(d::centred(empty, QStringLiteral("my_apps_empty")));
    } else if (m_c.loadingMore().get()) {
        col->addWidget(appSpinnerRow(QStringLiteral("my_apps_paging")));
    } else if (m_c.moreFailed().get()) {
        AppLoadFailStateArgs fail;
        if (m_c.moreError()) fail.result = *m_c.moreError();
        fail.message = zk::tr(QStringLiteral("msg_load_failed"));
        fail.compact = true;
        fail.onRetry = [c] { c->loadMore(); };
        fail.retryKey = QStringLiteral("my_apps_page_retry");
        auto* panel = new AppLoadFailState(fail);
        panel->setObjectName(QStringLiteral("my_apps_page_error"));
        col->addWidget(panel);
    }
    col->addStretch(1);
    // Read before the content is replaced, as the swap can reset the bar. setValue clamps to the
    // range, so a shorter list ends at its own last position.
    const int at = m_scroll->verticalScrollBar()->value();
    replaceScrollContent(m_scroll, content);
    m_scroll->verticalScrollBar()->setValue(at);
    // Once laid out: a short list that does not fill the page pages on by itself.
    QMetaObject::invokeMethod(this, &MyAppsView::checkEnd, Qt::QueuedConnection);
}

void MyAppsView::checkEnd() {
    // A failed page stops automatic loading until the retry panel calls loadMore; otherwise each
    // scroll step would ask again. The loadingMore test keeps a second request from starting
    // beside the first, and m_scroll may be null when a queued call arrives after the list was
    // given up.
    if (!m_scroll || m_c.moreFailed().get() || !m_c.hasMore() || m_c.loadingMore().get()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // A list shorter than the window has maximum and value 0, and 0 is below the limit, so pages
    // keep coming until the window is filled or hasMore turns false.
    if (bar->maximum() - bar->value() < my_apps_view_detail::kNearEnd) m_c.loadMore();
}

}  // namespace zk
