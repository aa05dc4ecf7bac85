/*
 * Fills the console home page from the controller's current state and makes its contents anew on
 * each change. The constructor lays out what stays (bar, scroll area, pull to refresh), and
 * rebuild() refills the one body layout inside it, once at construction and again when the
 * controller's revision changes. Groups come from the controller and turn into a heading and a
 * divided card each, with a row per section. Taps and pulls go back as calls on the controller
 * through guarded pointers.
 */
#include "features/staff/shop_ops/ui/shop_ops_home_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_home_controller.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_gaps.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/service_box_icon.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_ops_home_view_detail {

// Gives the suffix of a group card's object name: the fund group's card becomes
// "admin_shop_ops_group_fund". The data case breaks out to the final return, which also answers
// for a value outside the listed enumerators.
QString groupName(AdminShopOpsGroup group) {
    switch (group) {
        case AdminShopOpsGroup::fund:
            return QStringLiteral("fund");
        case AdminShopOpsGroup::rules:
            return QStringLiteral("rules");
        case AdminShopOpsGroup::orders:
            return QStringLiteral("orders");
        case AdminShopOpsGroup::data:
            break;
    }
    return QStringLiteral("data");
}

// A section's title: each registered title key is listed here, so the language
// packs are checked for it.
QString sectionTitle(const QString& key) {
    for (const QString& known : {QStringLiteral("shopops_sec_orders"), QStringLiteral("shopops_sec_qr"),
                                 QStringLiteral("shopops_sec_risk"), QStringLiteral("shopops_sec_dash")}) {
        if (known == key) return zk::tr(known);
    }
    // A key missing from the list is shown as it came, untranslated.
    return key;
}

// The badge text is read once, while the row is built, so a changed backlog shows only after the
// next rebuild(). Without a text the row gets a null badge and no backlog object name exists.
QWidget* sectionRow(ShopOpsHomeController* controller, const AdminShopOpsSection& section, QWidget* parent) {
    QWidget* badge = nullptr;
    if (const std::optional<QString> text = controller->badgeText(section)) {
        badge = new AppBadge(*text, BadgeTone::warn);
        badge->setObjectName(QStringLiteral("admin_shop_ops_backlog_") + section.key);
    }
    // The tap handler outlives this call, so it holds a guarded pointer and its own copy of the
    // section; the reference points into a list that is local to rebuild().
    QPointer<ShopOpsHomeController> c = controller;
    auto* row = new ListRow(AppIcons::themed(serviceIconOf(section.icon)), sectionTitle(section.title), QColor(), badge, false,
                            [c, section] {
                                if (c) c->launch(c->open(section));
                            },
                            parent);
    row->setObjectName(QStringLiteral("admin_shop_ops_sec_") + section.key);
    return row;
}

}  // namespace shop_ops_home_view_detail

// The controller must not be null here, since its title and revision are used unchecked. Only
// later, once it may have been destroyed, do the guarded pointers matter.
ShopOpsHomeView::ShopOpsHomeView(ShopOpsHomeController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("admin_shop_ops_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    auto* appbar = new AppbarWidget(std::move(bar));
    if (appbar->backButton()) appbar->backButton()->setObjectName(QStringLiteral("admin_shop_ops_back"));
    col->addWidget(appbar);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("admin_shop_ops_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 4, 16, 24);
    m_body->setSpacing(0);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    QPointer<ShopOpsHomeController> c = controller;
    // A pull after the controller is gone still has to return a task, hence the ready one.
    new PullRefresh(scroll, [c] { return c ? c->load() : readyTask(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->revision().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopOpsHomeView::rebuild() {
    namespace d = shop_ops_home_view_detail;
    // Cleared ahead of the null check, so a view that has lost its controller is left empty
    // instead of showing stale rows.
    clearLayoutLater(m_body);
    if (!m_controller) return;
    QWidget* host = m_body->parentWidget();
    // While loading, the logo stands alone between two equal stretches, which centre it
    // vertically; the early return keeps notices and cards out.
    if (m_controller->loading().get()) {
        AppLogoBusyArgs busy;
        busy.captionKey = QStringLiteral("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    // A missing home adds a warning but does not end the rebuild: whatever groups the controller
    // still gives are listed below it.
    if (!m_controller->home()) {
        m_body->addWidget(appGap(8));
        AppNoticeArgs args;
        args.icon = AppIcon::warning;
        args.warn = true;
        args.message = zk::tr(QStringLiteral("shopops_home_unknown"));
        auto* notice = new AppNotice(std::move(args), host);
        notice->setObjectName(QStringLiteral("admin_shop_ops_home_unknown"));
        m_body->addWidget(notice);
    }
    const QList<ShopOpsHomeGroup> groups = m_controller->groups();
    if (groups.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::lock, zk::tr(QStringLiteral("shopops_no_sections")), host);
        empty->setObjectName(QStringLiteral("admin_shop_ops_empty"));
        m_body->addWidget(empty);
    }
    // Under the notice the first heading keeps the full space above it.
    bool first = m_controller->home().has_value();
    // With a known home and three groups the flag runs true, false, false; without one it is false
    // throughout.
    for (const ShopOpsHomeGroup& group : groups) {
        m_body->addWidget(new AppFormSection(zk::tr(adminShopOpsGroupTitleKey(group.group)), true, first, host));
        first = false;
        QList<QWidget*> rows;
        for (const AdminShopOpsSection& s : group.sections) rows.append(d::sectionRow(m_controller, s, host));
        m_body->addWidget(appDividedCard(rows, QStringLiteral("admin_shop_ops_group_") + d::groupName(group.group),
                                         QMargins(0, 4, 0, 4), 16, host));
    }
    // The content widget is stretched to the viewport, so this takes up the spare height and keeps
    // a short list at the top.
    m_body->addStretch(1);
}

}  // namespace zk
