/*
 * Builds the review page: an app bar above a paged list whose rows are cards made by a free
 * function in the detail namespace. A card shows the app and hands link taps and decisions to the
 * controller; it keeps no record of a decision itself. Cards hold a raw controller pointer in
 * their callbacks, so the controller has to outlive them.
 */
#include "features/staff/admin_console/ui/admin_apps_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/admin_console/admin_apps_controller.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/admin_card.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icon_view.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace admin_apps_view_detail {

// Plain text format is set before the text, so markup in an app's name, address or remark is
// displayed as typed and not rendered.
QLabel* text(const QString& value, qreal points, QFont::Weight weight, const QString& key) {
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    l->setFont(KitTextScale::sized(l, points, weight));
    l->setObjectName(key);
    return l;
}

// Object names are built from the app id: app 42 yields app-42 for the card and app-42-name,
// app-42-url or app-42-approve inside it. Ids must be unique for a lookup by name to find the
// right card.
QWidget* appCard(AdminAppsController* c, const AdminPendingApp& app) {
    const QString key = QStringLiteral("app-") + app.appid;
    const ThemeColor tc = presentThemeColor();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new AppIconView(AppIconArgs{app.icon, app.name, 44}), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* name = text(app.name, 16, QFont::DemiBold, key + QStringLiteral("-name"));
    names->addWidget(name);
    QLabel* url = text(app.url, 12, QFont::Normal, key + QStringLiteral("-url"));
    // Only a web address reads as a link; anything else is plain text in the skin colour.
    const bool opens = AdminAppsController::linkOpens(app.url);
    QPalette p = url->palette();
    p.setColor(QPalette::WindowText, opens ? tc.link() : tc.primary());
    url->setPalette(p);
    if (opens) {
        auto* tap = new TapTarget;
        auto* t = new QVBoxLayout(tap);
        t->setContentsMargins(0, 0, 0, 0);
        t->addWidget(url);
        tap->setObjectName(key + QStringLiteral("-link"));
        tap->setCursor(Qt::PointingHandCursor);
        // The address is copied into the callback because the app reference may not last until the
        // tap.
        const QString address = app.url;
        tap->setOnTap([c, address] { c->open(address); });
        names->addWidget(tap);
    } else {
        // Anything but a web address stays text and never reaches the desktop.
        names->addWidget(url);
    }
    head->addLayout(names, 1);
    col->addLayout(head);
    if (!app.remark.isEmpty()) {
        col->addSpacing(8);
        QLabel* remark = text(app.remark, 13, QFont::Normal, key + QStringLiteral("-remark"));
        remark->setWordWrap(true);
        QPalette rp = remark->palette();
        QColor muted = tc.primary();
        // The remark is the skin colour at reduced opacity: alpha 200 of 255, about 78 percent, on
        // a dark theme and 160, about 63 percent, on a light one.
        muted.setAlpha(tc.isDark() ? 200 : 160);
        rp.setColor(QPalette::WindowText, muted);
        remark->setPalette(rp);
        col->addWidget(remark);
    }
    ApproveRejectBarArgs bar;
    // Both callbacks hold their own copy of the app, so a decision carries the data the card was
    // drawn from.
    bar.onApprove = [c, app] { c->decide(app, true); };
    bar.onReject = [c, app] { c->decide(app, false); };
    auto* decide = new ApproveRejectBar(std::move(bar));
    decide->approveButton()->setObjectName(key + QStringLiteral("-approve"));
    decide->rejectButton()->setObjectName(key + QStringLiteral("-reject"));
    col->addWidget(decide);
    auto* card = new AdminCard(box);
    card->setObjectName(key);
    return card;
}

}  // namespace admin_apps_view_detail

AdminAppsView::AdminAppsView(AdminAppsController& controller, QWidget* parent) : QWidget(parent) {
    namespace d = admin_apps_view_detail;
    setObjectName(QStringLiteral("admin_apps_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar receives the address of the controller's title, not a copy, so the title has to live
    // as long as the bar may read it.
    bar.title = &controller.title();
    col->addWidget(new AppbarWidget(std::move(bar)));
    AdminPagedListArgs args;
    args.emptyIcon = AppIcon::checkCircle;
    auto* list = new AdminPagedListView(std::move(args));
    list->setObjectName(QStringLiteral("admin_apps_list"));
    AdminAppsController* c = &controller;
    bindAdminPagedList<AdminPendingApp>(
        list, controller.paged(), [c](const AdminPendingApp& app) { return d::appCard(c, app); },
        &AdminAppsController::keyOf);
    col->addWidget(list, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));
}

}  // namespace zk
