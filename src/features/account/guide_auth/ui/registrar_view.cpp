/*
 * Lays out the registration form in one column and connects its button to the controller. The text
 * lives in the controller's text controllers, which the fields are built on, so the view holds no
 * input of its own. The controller is captured by reference and must outlive the view.
 */
#include "features/account/guide_auth/ui/registrar_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/translator.h"
#include "features/account/guide_auth/registrar_controller.h"
#include "features/account/guide_auth/ui/login_view.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/user_name_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

RegistrarView::RegistrarView(RegistrarController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("registrar_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Without an account field the row is left out and the form starts with the password.
    if (GuideAccountField* field = controller.accountField())
        addCentred(col, new UserNameWidget(field->controller(), {}, content));
    PasswordWidgetArgs pwd;
    pwd.label = zk::tr(QStringLiteral("password"));
    pwd.fieldKey = QStringLiteral("registrar_password");
    addCentred(col, new PasswordWidget(controller.passwordCtrl(), pwd, content));
    AppTextField* code = AppTextField::rule(controller.promotionCtrl());
    code->setObjectName(QStringLiteral("registrar_invcode"));
    addCentred(col, new AuthFieldBox(code, content));
    col->addSpacing(15);
    m_next = guideButton(QStringLiteral("next"), QStringLiteral("registrar_next"), QStringLiteral("filled"), content);
    addCentred(col, m_next);
    col->addStretch(1);

    connect(m_next, &QPushButton::clicked, this, [&controller] { controller.onRegister(); });
    // The button is disabled for as long as the controller is busy, so a second click cannot start
    // another registration meanwhile.
    controller.busy().subscribe(m_next, [this](bool busy) { m_next->setEnabled(!busy); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScope(&controller, content, this));
}

}  // namespace zk
