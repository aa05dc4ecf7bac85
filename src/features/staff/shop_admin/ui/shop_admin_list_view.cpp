#include "features/staff/shop_admin/ui/shop_admin_list_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_admin_list_view_detail {

QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    if (!style.isEmpty()) l->setStyleSheet(style);
    // Long paths and subtitles wrap instead of widening the list.
    l->setWordWrap(true);
    return l;
}

QWidget* row(const ShopAdminRow& r, std::function<void()> onTap, QWidget* parent) {
    auto* tap = new TapTarget(parent);
    tap->setObjectName(QStringLiteral("shop_admin_row_") + r.node.id);
    auto* line = new QHBoxLayout(tap);
    line->setContentsMargins(r.indent, 10, 12, 10);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* title = plain(r.title, tap, r.muted ? QStringLiteral("color:gray") : QString());
    title->setObjectName(QStringLiteral("shop_admin_row_title"));
    col->addWidget(title);
    QLabel* sub = plain(r.subtitle, tap, QStringLiteral("font-size:12px;color:gray"));
    sub->setObjectName(QStringLiteral("shop_admin_row_sub"));
    col->addWidget(sub);
    line->addLayout(col, 1);
    line->addWidget(plain(QStringLiteral("\u203a"), tap, QStringLiteral("color:gray")));
    tap->setOnTap(std::move(onTap));
    return tap;
}

}  // namespace shop_admin_list_view_detail

ShopAdminListView::ShopAdminListView(ShopAdminListController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_admin_list_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shop_admin_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 32);
    m_body->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->loadState().changes(this, [this](const LoadState&) { rebuild(); });
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    controller->restoring().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void ShopAdminListView::rebuild() {
    namespace d = shop_admin_list_view_detail;
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopAdminListController* c = m_controller;
    switch (c->loadState().get()) {
    case LoadState::loading: {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    case LoadState::failed: {
        AppLoadFailStateArgs args;
        if (c->error()) args.result = *c->error();
        args.message = c->errorText();
        args.onRetry = [c] { c->reload(); };
        auto* fail = new AppLoadFailState(std::move(args), host);
        fail->setObjectName(QStringLiteral("shop_admin_error"));
        m_body->addWidget(fail);
        m_body->addStretch(1);
        return;
    }
    case LoadState::ready: break;
    }
    const QList<ShopAdminRow> rows = c->rows();
    if (rows.isEmpty()) {
        m_body->addSpacing(48);
        QLabel* empty = d::plain(zk::tr(QStringLiteral("shop_admin_empty")), host, QStringLiteral("color:gray"));
        empty->setObjectName(QStringLiteral("shop_admin_empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_body->addWidget(empty);
        m_body->addStretch(1);
        return;
    }
    const ShopMallScope& scope = c->scope();
    if (!c->templateMode() && !scope.rootCatid.isEmpty()) {
        const bool blocked = scope.rootBanned || scope.rootMissing;
        AppNoticeArgs args;
        args.icon = blocked ? AppIcon::shieldBad : AppIcon::accountTree;
        args.danger = blocked;
        args.message = shopScopeBannerText(c->nodes(), scope);
        args.actionLabel = zk::tr(QStringLiteral("shop_scope_restore"));
        args.actionKey = QStringLiteral("shop_scope_restore");
        args.busy = c->restoring().get();
        args.onAction = [c] { c->launch(c->restoreAll()); };
        auto* banner = new AppNotice(std::move(args), host);
        banner->setObjectName(QStringLiteral("shop_scope_banner"));
        auto* pad = new QWidget(host);
        auto* padBox = new QVBoxLayout(pad);
        padBox->setContentsMargins(16, 12, 16, 8);
        padBox->addWidget(banner);
        m_body->addWidget(pad);
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) m_body->addWidget(new AppDivider(1, 16, 16));
        const QString id = rows[i].node.id;
        m_body->addWidget(d::row(rows[i], [c, id] { c->launch(c->open(id)); }, host));
    }
    m_body->addStretch(1);
}

}  // namespace zk
