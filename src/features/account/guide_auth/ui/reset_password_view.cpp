/*
 * Lays out the password reset form and connects its button and focus request to the controller.
 * The fields work on the controller's text controllers, and typing in the confirmation can trigger
 * a new check of the first password field. The controller is captured by reference and must
 * outlive the view.
 */
#include "features/account/guide_auth/ui/reset_password_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/translator.h"
#include "features/account/guide_auth/reset_password_controller.h"
#include "features/account/guide_auth/ui/login_view.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/user_name_widget.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

ResetPasswordView::ResetPasswordView(ResetPasswordController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reset_password_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Without an account field the form starts with the new password.
    if (GuideAccountField* field = controller.accountField())
        addCentred(col, new UserNameWidget(field->controller(), {}, content));
    PasswordWidgetArgs pwd;
    pwd.label = zk::tr(QStringLiteral("new_password"));
    pwd.fieldKey = QStringLiteral("reset_new_password");
    auto* newPassword = new PasswordWidget(controller.pwdCtrl(), pwd, content);
    addCentred(col, newPassword);
    // The new password's check compares it with the confirmation: an error it
    // shows is checked again as the confirmation is typed, so it never stays
    // after the two agree.
    if (const TextController* confirmText = controller.pwdCtrl().confirmText()) {
        QPointer<PasswordWidget> guard(newPassword);
        confirmText->text().changes(newPassword, [guard](const QString&) {
            // Only an error already on show is checked again, so typing the confirmation does not
            // raise one on a field that had none. With "abcd" above and "abc" below, a mismatch on
            // show is checked again when the "d" is typed, and the two then agree.
            if (guard && guard->field()->shownError()) guard->field()->validate();
        });
    }
    PasswordWidgetArgs confirm;
    confirm.label = zk::tr(QStringLiteral("confirm_password"));
    confirm.fieldKey = QStringLiteral("reset_confirm_password");
    addCentred(col, new PasswordWidget(controller.confirmPwdCtrl(), confirm, content));
    col->addSpacing(15);
    m_next = guideButton(QStringLiteral("next"), QStringLiteral("reset_next"), QStringLiteral("filled"), content);
    addCentred(col, m_next);
    col->addStretch(1);

    connect(m_next, &QPushButton::clicked, this, [&controller] { controller.onReset(); });
    // The controller has no access to the button; it asks through its focus node, and the view
    // moves the keyboard focus.
    connect(&controller.nextFocus(), &FocusNode::focusRequested, m_next, [this] { m_next->setFocus(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScope(&controller, content, this));
}

}  // namespace zk
