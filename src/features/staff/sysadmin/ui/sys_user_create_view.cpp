/*
 * Shows the form for a new staff account and keeps it in step with its controller. The widgets are
 * built once; after that, typed text and role clicks go to the controller, and its changed signal
 * leads to refresh(), which sets what is visible, enabled and selected from the controller's
 * state. Role names come from the list's controller when one is given, and the chips are
 * relabelled when those names change. The save button holds an action only while the controller's
 * ok() is true.
 */
#include "features/staff/sysadmin/ui/sys_user_create_view.h"

#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "core/translator.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/admin/staff_rules.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace sys_user_create_view_detail {

// The plain text format keeps Qt from reading a title as markup.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(KitTextScale::sized(parent, 14, QFont::DemiBold));
    return l;
}

}  // namespace sys_user_create_view_detail

SysUserCreateView::SysUserCreateView(SysUserCreateController& controller, const SysUsersController* names,
                                     std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_names(names) {
    namespace d = sys_user_create_view_detail;
    setObjectName(QStringLiteral("sys_user_create_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    SysUserCreateController* c = &controller;
    m_save = new SaveAction({}, zk::tr(QStringLiteral("sys_create_btn")));
    m_save->setObjectName(QStringLiteral("sys_create_btn"));
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("sys_user_create")));
    // The bar is given only a pointer to the title and the Rx has no parent, so the view has to
    // free it itself.
    connect(this, &QObject::destroyed, [title] { delete title; });
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    bar.trailing = m_save;
    col->addWidget(new AppbarWidget(std::move(bar), this));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("sys_create_busy"));
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(3);
    m_progress->setTextVisible(false);
    col->addWidget(m_progress);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 12, 16, 32);
    body->setSpacing(12);
    AppNoticeArgs info;
    info.message = zk::tr(QStringLiteral("sys_create_desc"));
    auto* notice = new AppNotice(std::move(info), content);
    notice->setObjectName(QStringLiteral("sys_create_desc"));
    body->addWidget(notice);
    AppNoticeArgs unknown;
    unknown.icon = AppIcon::error;
    unknown.warn = true;
    unknown.message = zk::tr(QStringLiteral("sys_create_unknown"));
    m_unknown = new AppNotice(std::move(unknown), content);
    m_unknown->setObjectName(QStringLiteral("sys_create_unknown"));
    m_unknown->hide();
    body->addWidget(m_unknown);

    AppTextFieldArgs uname;
    uname.label = zk::tr(QStringLiteral("sys_field_uname"));
    uname.hint = zk::tr(QStringLiteral("sys_field_uname_hint"));
    uname.icon = AppIcons::themed(AppIcon::person);
    uname.maxLength = 20;
    uname.fieldKey = QStringLiteral("uname");
    uname.validator = [](const QString& text) -> std::optional<QString> {
        // A blank name gets no message, so an untouched field does not show an error. This only
        // steers the message; whether the form can be saved is decided by the controller's ok().
        if (text.trimmed().isEmpty() || staffUserNameValid(text)) return std::nullopt;
        return zk::tr(QStringLiteral("sys_field_uname_bad"));
    };
    uname.onChanged = [c](const QString& text) { c->setUname(text); };
    auto* unameField = new AppTextField(std::move(uname));
    if (QLineEdit* e = unameField->lineEdit()) {
        e->setFont(monoStyle(14));
        e->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    AppTextFieldArgs name;
    name.label = zk::tr(QStringLiteral("sys_field_name"));
    name.hint = zk::tr(QStringLiteral("sys_field_name_hint"));
    name.icon = AppIcons::themed(AppIcon::person);
    name.maxLength = 32;
    name.fieldKey = QStringLiteral("display-name");
    name.onChanged = [c](const QString& text) { c->setName(text); };
    m_inputs = new AppFormCard({unameField, new AppTextField(std::move(name))}, QMargins(16, 16, 16, 16), content);
    body->addWidget(m_inputs);

    body->addWidget(d::sectionTitle(zk::tr(QStringLiteral("sys_field_roles")), content));
    auto* chips = new QWidget(content);
    m_chipBox = chips;
    auto* wrap = new WrapLayout(chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (qint64 id : staffRoleIds()) {
        // The detail page's chip: a picked role reads as picked. Named by labelChips.
        auto* chip = new AppFilterChip({}, false, [c, id] { c->toggleRole(id); }, chips);
        chip->setObjectName(QStringLiteral("role-chip-") + QString::number(id));
        // The id travels with the chip as a property, and labelChips() and refresh() read it back
        // from there.
        chip->setProperty("roleId", id);
        wrap->addWidget(chip);
        m_chips.append(chip);
    }
    labelChips();
    if (m_names) m_names->roleNames().changes(this, [this](const QHash<qint64, QString>&) { labelChips(); });
    body->addWidget(chips);
    body->addWidget(sysFaintNote(zk::tr(QStringLiteral("sys_create_roles_hint")), content));
    body->addWidget(d::sectionTitle(zk::tr(QStringLiteral("sys_field_pwd")), content));
    // The field keeps a reference to the controller's own password object, so the controller must
    // outlive it.
    m_passwordField = new InitialPasswordField(controller.password(), [c] { return c->copyPassword(); }, content);
    body->addWidget(m_passwordField);
    body->addWidget(sysFaintNote(zk::tr(QStringLiteral("sys_stepup_note")), content, QStringLiteral("sys_stepup_note")));
    body->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    // The call by hand gives the first state, as the signal reports only later changes. refresh()
    // uses widgets made all through this constructor, so it has to come last.
    connect(c, &SysUserCreateController::changed, this, [this] { refresh(); });
    refresh();
}

void SysUserCreateView::labelChips() {
    for (AppFilterChip* chip : m_chips) {
        const qint64 id = chip->property("roleId").toLongLong();
        // Without a names controller the id itself is the label: role 3 reads "#3".
        chip->setLabel(m_names ? m_names->roleName(id) : QStringLiteral("#") + QString::number(id));
    }
}

// Sets each state anew from the controller instead of tracking what changed, so it can be called
// at any time once the widgets exist.
void SysUserCreateView::refresh() {
    SysUserCreateController* c = &m_controller;
    m_progress->setVisible(c->busy().get());
    // Without an answer the form takes no more input: the password shown may
    // be the account's, so it stays, to be copied, but is not drawn again.
    const bool locked = c->outcomeUnknown();
    m_unknown->setVisible(locked);
    m_inputs->setEnabled(!locked);
    m_chipBox->setEnabled(!locked);
    // The field offers no call to lock its parts, so they are found by object name. A name without
    // a match is skipped silently, so a part renamed in the field would stay usable here. The rest
    // of the field is left enabled for the copy.
    for (const char* name : {"pwd-mode", "pwd-regenerate", "custom-pwd"})
        for (QWidget* w : m_passwordField->findChildren<QWidget*>(QString::fromLatin1(name))) w->setEnabled(!locked);
    // The controller's roles decide what is picked, whatever a chip showed before.
    for (AppFilterChip* chip : m_chips) chip->setSelected(c->roles().contains(chip->property("roleId").toLongLong()));
    // Without ok() the button gets an empty action, so there is no create() to run. ok() is asked
    // only here, so a change that affects it must raise changed to reach the button.
    m_save->setAction(c->ok() ? SaveAction::Action([c] { c->create(); }) : SaveAction::Action());
}

}  // namespace zk
