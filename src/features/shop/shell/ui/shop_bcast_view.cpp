/*
 * Shows one broadcast notice by drawing the controller's state into a single body widget under a
 * fixed title column. The controller's changed signal and the translation handle request a redraw
 * through m_redraw, and rebuild() then discards the old body and makes the one that fits the
 * state. User actions go back to the controller, whose next change brings the new look.
 */
#include "features/shop/shell/ui/shop_bcast_view.h"

#include "core/translator.h"
#include "features/shop/shell/shop_bcast_controller.h"
#include "features/shop/shell/ui/shop_notice_frame.h"
#include "services/shop/notice/ui/shop_bcast_preview_card.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/pull_refresh.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// m_deps takes its copy before deps is moved into the controller; this holds because m_deps is
// declared ahead of m_c.
ShopBcastView::ShopBcastView(ShopNoticePagesDeps deps, QString noticeid, QWidget* parent)
    : QWidget(parent), m_deps(deps), m_c(new ShopBcastController(std::move(deps), std::move(noticeid), this)) {
    setObjectName(QStringLiteral("shop_bcast_view"));
    m_title.set(zk::tr(QStringLiteral("shop_bcast_title")));
    m_column = shopNoticeColumn(this, &m_title, QStringLiteral("shop_bcast_back"));
    connect(m_c, &ShopBcastController::changed, this, [this] { m_redraw.request(); });
    m_c->start();
    // Draws the state as start() left it at once; changed() by itself just asks for a later
    // redraw.
    rebuild();
}

ShopBcastView::~ShopBcastView() {
    // The controller is a child and is deleted after this body, in the base destructor, so it is
    // still there to be closed.
    m_c->close();
}

void ShopBcastView::rebuild() {
    const ShopBcastState& s = m_c->state();
    ShopBcastController* c = m_c;
    if (m_body) {
        // deleteLater() keeps the old body alive until the event loop runs, so it is hidden first;
        // otherwise it would show beside its successor.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // Left empty for the notice and the failure, which then fill the column; the gone panel and
    // the busy logo are placed by alignment.
    Qt::Alignment align;
    if (s.gone) {
        m_body = new AppEmptyState(AppIcon::calendar, zk::tr(QStringLiteral("shop_bcast_gone")), this);
        m_body->setObjectName(QStringLiteral("shop_bcast_gone"));
        align = Qt::AlignVCenter;
    } else if (s.loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        busy.time = m_deps.time;
        m_body = new AppLogoBusy(std::move(busy), this);
        m_body->setObjectName(QStringLiteral("shop_bcast_loading"));
        // A failed reload lands in the last branch even when an earlier notice is still held, and
        // so does a state with neither notice nor failure.
        align = Qt::AlignCenter;
    } else if (s.notice && !s.failed) {
        const ShopNoticeItem& n = *s.notice;
        ShopBcastPreviewArgs card;
        card.showTr = true;
        card.title = n.title;
        card.body = n.body;
        TranslateHandle* handle = m_c->translation();
        if (handle) {
            card.title = handle->t(QStringLiteral("t"), n.title);
            card.body = handle->t(QStringLiteral("b"), n.body);
            card.trBar = new AppTranslateBar(handle);
        }
        QList<QWidget*> children{new ShopBcastPreviewCard(std::move(card))};
        if (!n.land.kind.isEmpty()) {
            auto* go = new QPushButton(zk::tr(QStringLiteral("shop_bcast_go")));
            go->setObjectName(QStringLiteral("shop_bcast_go"));
            go->setProperty("variant", QStringLiteral("filled"));
            connect(go, &QPushButton::clicked, this, [c] { c->tapGo(); });
            children.append(go);
        }
        if (!n.unsub.isEmpty()) {
            AppActionRowArgs row;
            row.label =
                zk::tr(s.unsubscribed ? QStringLiteral("shop_bcast_unsubbed") : QStringLiteral("shop_bcast_unsub"));
            row.icon = AppIcon::notificationsOff;
            // The row takes a tap just while no request runs and the category is not yet stopped,
            // so a second request cannot be started from here.
            const bool idle = !s.unsubscribing && !s.unsubscribed;
            if (idle) row.onTap = [c] { c->tapUnsub(); };
            auto* unsub = new AppActionRow(std::move(row));
            unsub->setObjectName(QStringLiteral("shop_bcast_unsub"));
            unsub->setEnabled(idle);
            children.append(unsub);
        }
        auto* body = new AppFormBody(children, QMargins(16, 16, 16, 24), this);
        body->setObjectName(QStringLiteral("shop_bcast_body"));
        new PullRefresh(body, [c] { return c->load(); });
        if (handle) {
            handle->showing().changes(body, [this](const bool&) { m_redraw.request(); });
            handle->translations().changes(body, [this](const auto&) { m_redraw.request(); });
        }
        m_body = body;
    } else {
        AppLoadFailStateArgs fail;
        fail.error = s.error;
        fail.message = zk::tr(QStringLiteral("sys_load_failed"));
        fail.onRetry = [c] { c->retry(); };
        fail.retryKey = QStringLiteral("shop_bcast_retry");
        m_body = new AppLoadFailState(std::move(fail), this);
        m_body->setObjectName(QStringLiteral("shop_bcast_fail"));
    }
    m_column->addWidget(m_body, 1, align);
}

}  // namespace zk
