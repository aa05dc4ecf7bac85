/*
 * Builds the page listing the accounts: an app bar with a create button, a header with the serial
 * number search, and a paged list of tiles. The view holds no account data itself; clicks and the
 * return key start tasks on the controller, and its searching state and paged list drive what is
 * shown. The handlers keep a plain pointer to the controller, so it must outlive the view.
 */
#include "features/staff/sysadmin/ui/sys_users_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "features/staff/sysadmin/ui/sys_user_tile.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

SysUsersView::SysUsersView(SysUsersController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("sys_users_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    SysUsersController* c = &controller;
    auto* create = AppbarWidget::iconButton(AppIcons::themed(AppIcon::manageAccounts), zk::tr(QStringLiteral("sys_user_create")), nullptr);
    create->setObjectName(QStringLiteral("sys-user-create"));
    connect(create, &QToolButton::clicked, this, [c] { c->launch(c->create()); });
    AppbarArgs bar;
    bar.title = &controller.title();
    // The bar gets the address of the controller's title, not a copy, another reason for the
    // controller to outlive the page.
    bar.trailing = create;
    col->addWidget(new AppbarWidget(std::move(bar)));

    auto* header = new QWidget;
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(16, 8, 16, 4);
    head->setSpacing(8);
    // The arrow searches; a spinner takes its place while a search runs.
    auto* end = new QStackedWidget;
    auto* go = AppbarWidget::iconButton(AppIcons::themed(AppIcon::arrowForward), zk::tr(QStringLiteral("search")), end);
    go->setObjectName(QStringLiteral("sn-search-go"));
    // The order of adding matters: the arrow becomes index 0 and the spinner index 1, the numbers
    // the searching handler switches between.
    end->addWidget(go);
    auto* spin = new AppInlineSpinner({}, end);
    spin->setObjectName(QStringLiteral("sn-searching"));
    end->addWidget(spin);
    // A fixed size keeps the field from changing its layout when arrow and spinner swap.
    end->setFixedSize(40, 40);
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("sys_sn_search_hint"));
    search.fieldKey = QStringLiteral("sn-search");
    search.trailing = end;
    auto* field = new AppSearchField(std::move(search), header);
    m_input = field->input();
    // This is a hint for on-screen keyboards and does not filter input, so the search can still
    // receive other characters, for instance pasted ones.
    m_input->setInputMethodHints(Qt::ImhDigitsOnly);
    QPointer<QLineEdit> input = m_input;
    // Shared by the arrow and the return key. The guarded pointer turns null if the field is
    // destroyed, and the handler then does nothing.
    const auto run = [c, input] {
        if (!input) return;
        const QString text = input->text();
        c->launch(c->search(text));
    };
    connect(go, &QToolButton::clicked, this, run);
    connect(m_input, &QLineEdit::returnPressed, this, run);
    controller.searching().subscribe(end, [end, input](const bool& busy) {
        end->setCurrentIndex(busy ? 1 : 0);
        // The list takes the focus back once an account is found.
        if (!busy && input) input->clearFocus();
    });
    head->addWidget(field);
    auto* title = new QLabel(header);
    title->setTextFormat(Qt::PlainText);
    title->setText(zk::tr(QStringLiteral("sys_staff_list")));
    title->setObjectName(QStringLiteral("sys_staff_list"));
    title->setFont(KitTextScale::sized(header, 13, QFont::DemiBold));
    head->addWidget(title);

    AdminPagedListArgs args;
    args.header = header;
    args.emptyText = zk::tr(QStringLiteral("sys_staff_empty"));
    args.emptyIcon = AppIcon::personOff;
    m_list = new AdminPagedListView(std::move(args));
    m_list->setObjectName(QStringLiteral("sys_users_list"));
    // The rows' tags repeat a few texts: measured once for the page.
    auto tags = std::make_shared<SysUserTagMeasures>();
    // Each row builder call passes on the same measures, which live as long as the builder or a
    // row still holds them. The tap handler captures its own copy of the account, so it does not
    // depend on the reference it was built from.
    bindAdminPagedList<SysUser>(
        m_list, controller.paged(),
        [c, tags](const SysUser& user) {
            return userTile(user, *c, [c, user] { c->launch(c->open(user)); }, nullptr, tags);
        },
        &SysUsersController::keyOf);
    col->addWidget(m_list, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The page is put together without a parent and joins the widget tree only here, inside the
    // scope tied to the controller.
    box->addWidget(new ViewScope(&controller, page, this));
}

}  // namespace zk
