#include "features/staff/shop_ops/ui/shop_ops_export_view.h"

#include "core/async_util.h"
#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/layout_clear.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_export_view_detail {

QString key(const char* name, const QString& id) {
    return QStringLiteral("admin_shopexp_") + QString::fromLatin1(name) + QLatin1Char('_') + id;
}

}  // namespace shop_ops_export_view_detail

ShopOpsExportView::ShopOpsExportView(ShopOpsExportController& controller, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("admin_shopexp_page"));
    QPointer<ShopOpsExportController> c = &controller;
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    m_newBusy = new AppInlineSpinner;
    m_newBusy->setObjectName(QStringLiteral("admin_shopexp_new_busy"));
    row->addWidget(m_newBusy);
    m_new = new QToolButton;
    m_new->setObjectName(QStringLiteral("admin_shopexp_new"));
    m_new->setIcon(AppIcons::themed(AppIcon::plus));
    m_new->setToolTip(zk::tr(QStringLiteral("admin_shopexp_new")));
    m_new->setAutoRaise(true);
    QObject::connect(m_new, &QToolButton::clicked, m_new, [c] {
        if (c) c->launch(c->newExport());
    });
    row->addWidget(m_new);
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("admin_shopexp_list"),
                                          [c] { return c ? c->load() : readyTask(); }, trailing);
    m_list = f.list;
    m_body = f.body;
    m_body->setContentsMargins(16, 6, 16, 24);
    controller.state().changes(this, [this](const ShopOpsExportState&) { schedule(); });
    rebuild();
}

void ShopOpsExportView::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

void ShopOpsExportView::rebuild() {
    const ShopOpsExportState& s = m_c.state().get();
    m_new->setVisible(s.startItem.has_value());
    m_new->setEnabled(!s.starting);
    m_newBusy->setVisible(s.startItem.has_value() && s.starting);
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopOpsExportController* c = &m_c;
    if (s.loading && s.exports.isEmpty()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        auto* b = new AppLogoBusy(std::move(busy), host);
        b->setObjectName(QStringLiteral("admin_shopexp_busy"));
        m_body->addStretch(1);
        m_body->addWidget(b, 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (s.denied) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_export");
        a.onRetry = [c] { c->reload(); };
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    if (s.errorText && s.exports.isEmpty()) {
        AppLoadFailStateArgs a;
        a.error = s.error;
        a.message = *s.errorText;
        a.onRetry = [c] { c->reload(); };
        a.retryKey = QStringLiteral("admin_shopexp_error");
        m_body->addWidget(new AppLoadFailState(std::move(a), host));
        m_body->addStretch(1);
        return;
    }
    if (s.startMissing) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = zk::tr(QStringLiteral("admin_shopa2_start_unknown"));
        n.warn = true;
        n.valueKey = QStringLiteral("admin_shopexp_start_unknown");
        auto* notice = new AppNotice(std::move(n), host);
        notice->setObjectName(QStringLiteral("admin_shopexp_start_unknown"));
        m_body->addWidget(notice);
    }
    if (s.errorText) {
        AppErrorStateArgs a;
        a.message = *s.errorText;
        a.compact = true;
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppErrorState(std::move(a), host);
        error->setObjectName(QStringLiteral("admin_shopexp_error"));
        m_body->addWidget(error);
    } else if (s.exports.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::download, zk::tr(QStringLiteral("admin_shopexp_empty")), host);
        empty->setObjectName(QStringLiteral("admin_shopexp_empty"));
        m_body->addWidget(empty);
    }
    // One moment for every card, so two cards never disagree about the time.
    const qint64 now = m_c.nowMs();
    for (const AdminShopPExport& e : s.exports) m_body->addWidget(tile(e, now, s.downloading));
    if (!s.exports.isEmpty()) {
        QLabel* foot = shopOpsLine(zk::trCountOf(QStringLiteral("admin_shopexp_foot"), {{QStringLiteral("n"), QStringLiteral("50")}}),
                                   "faint", 12, 2, QStringLiteral("admin_shopexp_foot"));
        foot->setAlignment(Qt::AlignCenter);
        m_body->addWidget(foot);
    }
    m_body->addStretch(1);
}

QWidget* ShopOpsExportView::tile(const AdminShopPExport& e, qint64 now, const QSet<QString>& downloading) {
    namespace d = shop_ops_export_view_detail;
    const QString& id = e.exportid;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(shopOpsBold(adminShopPExportKindText(e.kind), 14, 1), 1);
    const bool expired = e.expired(now);
    auto* badge = new AppBadge(expired ? zk::tr(QStringLiteral("admin_shopexp_state_5")) : adminShopPExportStateText(e.state),
                               ShopOpsExportController::tone(e, now));
    badge->setObjectName(QStringLiteral("admin_shopexp_state_") + id);
    head->addWidget(badge, 0, Qt::AlignVCenter);
    col->addLayout(head);
    col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopexp_range_utc"), {{QStringLiteral("from"), e.from},
                                                                                  {QStringLiteral("to"), e.to}}),
                               "faint", 12, 0, d::key("range", id)));
    col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopexp_method_v"),
                                      {{QStringLiteral("m"), adminShopPExportMethodText(e.method)}}),
                               "faint", 12, 0, d::key("method", id)));
    if (e.showsRows())
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopexp_rows_v"), {{QStringLiteral("n"), QString::number(e.rows)}}),
                                   "faint", 12, 0, d::key("rows", id)));
    col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopexp_created_v"), {{QStringLiteral("t"), localTimeText(e.createMs)}}),
                               "faint", 12, 0, d::key("created", id)));
    if (e.expireMs > 0)
        col->addWidget(shopOpsLine(zk::tr(expired ? QStringLiteral("admin_shopexp_expired_v") : QStringLiteral("admin_shopexp_expire_v"),
                                          {{QStringLiteral("t"), localTimeText(e.expireMs)}}),
                                   "faint", 12, 0, d::key("expire", id)));
    if (e.state == AdminShopPExport::kFailed)
        col->addWidget(shopOpsLine(adminShopPExportErrorText(e.error), "danger", 12, 0, d::key("error", id)));
    if (!e.requester.isEmpty())
        col->addWidget(shopOpsMono(zk::tr(QStringLiteral("admin_shopexp_requester_v"), {{QStringLiteral("sn"), e.requester}}), 12, 1,
                                   d::key("requester", id)));
    ShopOpsExportController* c = &m_c;
    if (!e.instid.isEmpty()) {
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("admin_shopexp_inst_v"), {{QStringLiteral("id"), e.instid}});
        a.icon = AppIcon::accountTree;
        a.chevron = true;
        a.padding = QMargins(0, 8, 0, 4);
        const QString inst = e.instid;
        a.onTap = [c, inst] { c->openInstance(inst); };
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(d::key("inst", id));
        col->addWidget(row);
    }
    if (e.downloadable(now)) {
        const bool busy = downloading.contains(id);
        QPushButton* dl = shopOpsButton(d::key("dl", id), zk::tr(QStringLiteral("admin_shopexp_download")), true, busy, !busy,
                                        [c, e] { c->launch(c->download(e)); });
        // In the button's own text colour, which the style sheet gives once polished.
        dl->ensurePolished();
        if (!busy) dl->setIcon(AppIcons::icon(AppIcon::download, dl->palette().color(QPalette::ButtonText), 18));
        col->addWidget(dl);
        col->addWidget(shopOpsLine(zk::tr(QStringLiteral("admin_shopexp_dl_hint")), "warning", 12, 0, d::key("dl_hint", id)));
    }
    return shopOpsCard(QStringLiteral("admin_shopexp_item_") + id, content);
}

}  // namespace zk
