/*
 * Shows one notice category by redrawing the list area from the controller's state after a
 * reported change. The constructor lays out the bar and the scroll area, starts the controller and
 * draws once; later changes pass through m_redraw to rebuild(). Taps, deletes, retries and
 * pull-to-refresh go to the controller, and the view itself never edits the items. Scroll movement
 * is reported to it as the distance left to the end.
 */
#include "features/shop/shell/ui/shop_notice_list_view.h"

#include "core/translator.h"
#include "features/shop/shell/shop_notice_list_controller.h"
#include "features/shop/shell/ui/shop_notice_frame.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace shop_notice_list_view_detail {

// The line sits inside a host because its left inset of 16 is a layout margin; the host is what
// the caller adds to the rows.
QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, presentThemeColor().divider());
    line->setPalette(p);
    auto* host = new QWidget(parent);
    auto* h = new QHBoxLayout(host);
    h->setContentsMargins(16, 0, 0, 0);
    h->addWidget(line);
    return host;
}

}  // namespace shop_notice_list_view_detail

QWidget* shopNoticeRow(const ShopNoticeItem& item, std::function<void()> onTap, QWidget* parent) {
    AppNoticeRowArgs args;
    args.title = item.title;
    args.summary = item.body;
    // atMs is in milliseconds and the row gets whole seconds: 5999 becomes 5.
    args.time = item.atMs / 1000;
    args.unread = item.unread;
    args.dotKey = QStringLiteral("shop_ntc_dot_") + item.noticeid;
    args.onTap = std::move(onTap);
    auto* row = new AppNoticeRow(std::move(args), parent);
    row->setObjectName(QStringLiteral("shop_ntc_") + item.noticeid);
    return row;
}

// m_deps takes its copy before deps is moved into the controller. This relies on the header
// declaring m_deps ahead of m_c, since members are initialised in declaration order.
ShopNoticeListView::ShopNoticeListView(ShopNoticePagesDeps deps, ShopMsgCat cat, bool hasUnread, QWidget* parent)
    : QWidget(parent), m_deps(deps), m_c(new ShopNoticeListController(std::move(deps), cat, hasUnread, this)) {
    setObjectName(QStringLiteral("shop_ntc_view"));
    m_title.set(zk::tr(shopMsgCatLabelKey(cat)));
    m_column = shopNoticeColumn(this, &m_title, QStringLiteral("shop_ntc_back"));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shop_ntc_list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(0, 8, 0, 24);
    m_rows->setSpacing(0);
    m_scroll->setWidget(rowsHost);
    m_column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { nearEnd(); });
    // A range change counts as well: a list shorter than the view never moves its bar, and added
    // rows change the distance without any scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { nearEnd(); });
    ShopNoticeListController* c = m_c;
    new PullRefresh(m_scroll, [c] { return c->load(false); });
    connect(m_c, &ShopNoticeListController::changed, this, [this] { m_redraw.request(); });
    // Started after the connection above, so a change signalled during start() still asks for a
    // redraw.
    m_c->start();
    rebuild();
}

// The controller is a child of this widget and is deleted by the base destructor, after this body,
// so it is still alive to be closed here.
ShopNoticeListView::~ShopNoticeListView() {
    m_c->close();
}

void ShopNoticeListView::nearEnd() {
    // While the busy logo or the failure is up the list is hidden, and its bar says nothing about
    // how far the reader has come.
    if (!m_scroll->isVisible()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Pixels left below the view: maximum 1200 and value 1000 report 200; a list that fits reports
    // 0.
    m_c->scrolled(bar->maximum() - bar->value());
}

void ShopNoticeListView::rebuild() {
    namespace d = shop_notice_list_view_detail;
    const ShopNoticeListState& s = m_c->state();
    ShopNoticeListController* c = m_c;
    // Hidden at once so it does not show beside its replacement; the null pointer tells the next
    // draw that there is nothing to remove.
    if (m_state) {
        m_state->hide();
        m_state->deleteLater();
        m_state = nullptr;
    }
    if (s.loading || s.failed) {
        m_scroll->hide();
        if (s.loading) {
            AppLogoBusyArgs busy;
            busy.caption = zk::tr(QStringLiteral("loading"));
            busy.captionKey = QStringLiteral("shop_ntc_loading_caption");
            busy.time = m_deps.time;
            m_state = new AppLogoBusy(std::move(busy), this);
            m_state->setObjectName(QStringLiteral("shop_ntc_loading"));
        } else {
            AppLoadFailStateArgs fail;
            fail.error = s.error;
            fail.message = zk::tr(QStringLiteral("sys_load_failed"));
            fail.onRetry = [c] { c->retry(); };
            fail.retryKey = QStringLiteral("shop_ntc_retry");
            m_state = new AppLoadFailState(std::move(fail), this);
            m_state->setObjectName(QStringLiteral("shop_ntc_fail"));
        }
        // The busy logo is centred at its own size; the empty alignment lets the failure fill the
        // cell.
        m_column->addWidget(m_state, 1, s.loading ? Qt::AlignCenter : Qt::Alignment());
        return;
    }
    m_scroll->show();
    // All rows are made anew on each draw, so the previous ones, the foot and the closing stretch
    // must go first or they would pile up.
    clearLayoutLater(m_rows);
    QWidget* host = m_rows->parentWidget();
    if (s.items.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::notifications, zk::tr(QStringLiteral("shop_ntc_empty")), host);
        empty->setObjectName(QStringLiteral("shop_ntc_empty"));
        m_rows->addSpacing(48);
        m_rows->addWidget(empty);
    }
    for (qsizetype i = 0; i < s.items.size(); ++i) {
        // A copy, because the tap handler outlives this pass and must not refer into a list the
        // controller can change.
        const ShopNoticeItem item = s.items[i];
        if (i > 0) m_rows->addWidget(d::divider(host));
        AppSwipeDeleteArgs swipe;
        const QString id = item.noticeid;
        swipe.onDelete = [c, id] { c->tapDelete(id); };
        swipe.child = shopNoticeRow(item, [c, item] { c->tapOpen(item); });
        swipe.longPress = true;
        swipe.time = m_deps.time;
        auto* row = new AppSwipeDelete(std::move(swipe), host);
        row->setObjectName(QStringLiteral("shop_ntc_row_") + id);
        m_rows->addWidget(row);
    }
    if (!s.items.isEmpty()) {
        if (s.loadingMore) {
            auto* spin = new AppInlineSpinner(m_deps.time, host);
            spin->setObjectName(QStringLiteral("shop_ntc_more"));
            m_rows->addSpacing(16);
            m_rows->addWidget(spin, 0, Qt::AlignHCenter);
            m_rows->addSpacing(16);
        } else if (s.moreFailed) {
            auto* retry = new QPushButton(zk::tr(QStringLiteral("shop_ntc_more_failed")), host);
            retry->setObjectName(QStringLiteral("shop_ntc_more_retry"));
            retry->setFlat(true);
            connect(retry, &QPushButton::clicked, this, [c] { c->retryMore(); });
            m_rows->addSpacing(16);
            m_rows->addWidget(retry, 0, Qt::AlignHCenter);
            m_rows->addSpacing(16);
        }
    }
    // Takes the spare height, so a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
}

}  // namespace zk
