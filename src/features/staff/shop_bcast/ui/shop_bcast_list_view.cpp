/*
 * Redraws the broadcast list page from the controller's state each time its revision changes. The
 * constructor makes the lasting parts once: the frame, its list, body and top area, and the create
 * button. After that, rebuild() empties the body and fills it with a single state page or with
 * notices, rows and the paging control. Rows are built in turns by m_later, so a rebuild must stop
 * that work before it clears the widgets being filled. Taps only call the controller, and the page
 * follows from its state.
 */
#include "features/staff/shop_bcast/ui/shop_bcast_list_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/shop_bcast_list_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_parts.h"
#include "themes/theme_color.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

namespace shop_bcast_list_view_detail {


// Dereferences the controller's meta unchecked, so it may run only once meta is loaded; rebuild()
// returns before addRows() while meta is null.
QWidget* row(ShopBcastListController& c, const BcastListItem& item) {
    const BcastMeta& meta = *c.meta();
    // A copy, because the tap closure outlives the item reference.
    const QString id = item.bcastId;
    QWidget* content = shopBcastColumn(4);
    auto* col = static_cast<QVBoxLayout*>(content->layout());
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    const QString title = item.title.isEmpty() ? zk::tr(QStringLiteral("shop_bcast_preview_unset")) : item.title;
    // Stretch 1 gives the title the spare width; the badge keeps its own size and stays level with
    // the first line of a two-line title.
    head->addWidget(shopBcastBold(title, 15, 1, QStringLiteral("bcast_row_title_") + id), 1);
    auto* badge = new AppBadge(meta.stateText(item.state), bcastStateTone(item.state));
    badge->setObjectName(QStringLiteral("bcast_row_state_") + id);
    head->addWidget(badge, 0, Qt::AlignTop);
    col->addLayout(head);
    if (item.expired) {
        auto* expired = new AppBadge(zk::tr(QStringLiteral("shop_bcast_expired_review")), BadgeTone::warn);
        expired->setObjectName(QStringLiteral("bcast_row_expired_") + id);
        col->addWidget(expired, 0, Qt::AlignLeft);
    }
    if (const std::optional<QString> reason = bcastReasonText(meta, item.state, item.pauseReason, item.endReason)) {
        col->addWidget(shopBcastLine(*reason, "warning", 13, 2, QStringLiteral("bcast_row_reason_") + id));
    }
    col->addWidget(shopBcastLine(zk::tr(QStringLiteral("shop_bcast_row_counts"),
                                        {{QStringLiteral("est"), QString::number(item.estimate)},
                                         {QStringLiteral("ins"), QString::number(item.insertN)},
                                         {QStringLiteral("push"), QString::number(item.pushOkN)},
                                         {QStringLiteral("read"), QString::number(item.readN)}}),
                                 "muted", 12, 2));
    // A send time of zero or below counts as none, so the line is left out instead of showing a
    // time at the epoch.
    if (item.sendAtMs > 0) {
        col->addWidget(shopBcastLine(
            zk::tr(QStringLiteral("shop_bcast_row_send"), {{QStringLiteral("time"), localTimeText(item.sendAtMs)}}), "muted",
            12, 2));
    }
    if (!item.creatorName.isEmpty()) {
        col->addWidget(shopBcastLine(
            zk::tr(QStringLiteral("shop_bcast_row_creator"), {{QStringLiteral("name"), item.creatorName}}), "muted", 12, 2));
    }
    // The card may be tapped after the controller is gone; the guarded pointer turns that tap into
    // a no-op.
    QPointer<ShopBcastListController> ctl = &c;
    return shopBcastTapCard(QStringLiteral("bcast_row_") + id, content, [ctl, id] {
        if (ctl) ctl->open(id);
    });
}

}  // namespace shop_bcast_list_view_detail

ShopBcastListView::ShopBcastListView(ShopBcastListController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("bcast_list_view"));
    QPointer<ShopBcastListController> c = &controller;
    m_add = new QToolButton;
    m_add->setObjectName(QStringLiteral("bcast_new"));
    m_add->setIcon(AppIcons::themed(AppIcon::plus));
    m_add->setToolTip(zk::tr(QStringLiteral("shop_bcast_new")));
    m_add->setAutoRaise(true);
    connect(m_add, &QToolButton::clicked, this, [c] {
        if (c) c->create();
    });
    // The load callback must return a task even when the controller is gone, hence the ready one.
    ShopBcastFrame f = shopBcastFrame(
        &controller, this, QStringLiteral("bcast_list_0"), [c] { return c ? c->load(false) : readyTask(); }, m_add);
    m_list = f.list;
    m_body = f.body;
    m_top = f.top;
    // The rows that fill the list's height come with the page, the rest over later turns.
    m_later.fillScreen({firstScreenOf(m_list), [this] { return askedHeight(m_rows); }});
    controller.revision().changes(this, [this](const int&) { rebuild(); });
    // Draws the state held now, without waiting for a revision.
    rebuild();
}

// Starts building the rows into an empty column that is already in the body. Rows gather in a
// shared batch, which the second callback moves into the column.
void ShopBcastListView::addRows(AppRowColumn* rows) {
    namespace d = shop_bcast_list_view_detail;
    // Guarded because the column can be deleted while later turns are still due.
    QPointer<AppRowColumn> target = rows;
    // The fill measure set up in the constructor reads this to learn the height the rows ask for
    // so far.
    m_rows = rows;
    auto made = std::make_shared<QList<QWidget*>>();
    m_later.start(
        int(m_c.rows().size()),
        [this, made](int i) {
            // The count was fixed at the start but the rows are read live: with 30 then and 20
            // now, indexes 20 to 29 make nothing.
            if (i < m_c.rows().size()) *made << d::row(m_c, m_c.rows()[i]);
        },
        // Placed alone, the rows above untouched.
        [target, made] {
            // The exchange leaves the batch empty, so each placing adds only new rows: after rows
            // 0 to 7 are placed, the next batch begins with row 8.
            if (target) target->appendRows(std::exchange(*made, {}));
        });
}

// The order of the checks decides what shows: denied, then failed meta, then loading each take the
// whole body and return; only past them are notices, rows and paging added.
void ShopBcastListView::rebuild() {
    namespace d = shop_bcast_list_view_detail;
    // Must come before the clearing, or a pending turn could go on making rows for the old column.
    m_later.stop();
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopBcastListController* c = &m_c;
    m_add->setVisible(m_c.mayCreate());
    const QList<BcastTab> tabs = m_c.tabs();
    // The strip sits outside the body and survives rebuilds. Going from 3 tabs to 4 replaces it;
    // with 3 again it is kept and only its index is set below.
    if (!m_tabs || m_tabCount != tabs.size()) {
        delete m_tabs;
        m_tabs = nullptr;
        m_tabCount = static_cast<int>(tabs.size());
        if (!tabs.isEmpty()) {
            QStringList labels;
            for (const BcastTab& t : tabs) labels << t.label;
            m_tabs = new AppTabStrip(labels, m_c.tab(), [c](int i) { c->selectTab(i); });
            m_tabs->setObjectName(QStringLiteral("bcast_tabs"));
            m_top->addWidget(m_tabs);
        }
    }
    if (m_tabs) {
        m_tabs->setIndex(m_c.tab());
        m_tabs->setVisible(!m_c.denied() && !m_c.metaFailed());
    }
    // The name follows the selected tab, so tab 2 gives bcast_list_2; the frame starts as
    // bcast_list_0.
    m_list->setObjectName(QStringLiteral("bcast_list_") + QString::number(m_c.tab()));
    const auto busy = [&] {
        AppLogoBusyArgs b;
        b.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(b), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
    };
    // No retry is offered here, unlike the two load failures below.
    if (m_c.denied()) {
        AppLoadFailStateArgs a;
        a.error = m_c.failure();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_bcast");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    if (m_c.metaFailed()) {
        AppLoadFailStateArgs a;
        a.error = m_c.failure();
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.onRetry = [c] { c->start(); };
        auto* fail = new AppLoadFailState(std::move(a), host);
        fail->setObjectName(QStringLiteral("bcast_meta_fail"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    // Everything below relies on this check for a non-null meta.
    if (!m_c.meta() || m_c.loading()) {
        busy();
        return;
    }
    // Does not return: existing broadcasts stay listed under the notice.
    if (!m_c.meta()->enabled) {
        AppNoticeArgs n;
        n.icon = AppIcon::pause;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("shop_bcast_disabled_note"));
        auto* notice = new AppNotice(std::move(n), host);
        notice->setObjectName(QStringLiteral("bcast_disabled"));
        m_body->addWidget(notice);
    }
    // A failed load shows its error above any rows still held, and the empty state is reached only
    // without an error, so a failure never reads as an empty list.
    if (m_c.listError()) {
        AppLoadFailStateArgs a;
        a.error = m_c.failure();
        a.message = *m_c.listError();
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppLoadFailState(std::move(a), host);
        error->setObjectName(QStringLiteral("bcast_list_error"));
        m_body->addWidget(error);
    } else if (m_c.rows().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::campaign, zk::tr(QStringLiteral("shop_bcast_empty")), host);
        empty->setObjectName(QStringLiteral("bcast_empty"));
        m_body->addWidget(empty);
    }
    if (!m_c.rows().isEmpty()) {
        auto* rows = new AppRowColumn;
        rows->setObjectName(QStringLiteral("bcast_rows"));
        rows->setSpacing(m_body->spacing());
        m_body->addWidget(rows);
        addRows(rows);
    }
    // A non-empty cursor means another page can be asked for.
    if (!m_c.cursor().isEmpty() && !m_c.rows().isEmpty()) {
        // The notice sits above the card, which stays tappable for another try.
        if (m_c.moreError()) {
            AppNoticeArgs n;
            n.icon = AppIcon::error;
            n.warn = true;
            n.message = *m_c.moreError();
            auto* notice = new AppNotice(std::move(n), host);
            notice->setObjectName(QStringLiteral("bcast_more_error"));
            m_body->addWidget(notice);
        }
        // The spinner takes the card's place, so more() can't be tapped again while a page is on
        // its way.
        if (m_c.loadingMore()) {
            m_body->addWidget(new AppInlineSpinner({}, host), 0, Qt::AlignCenter);
        } else {
            m_body->addWidget(shopBcastTapCard(QStringLiteral("bcast_more"),
                                               shopBcastLine(zk::tr(QStringLiteral("shop_bcast_more")), "", 14, 1),
                                               [c] { c->more(); }));
        }
    }
    // Takes up the spare height, keeping short content at the top.
    m_body->addStretch(1);
}

}  // namespace zk
