#include "features/guide_auth/ui/login_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "features/guide_auth/login_controller.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/user_name_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

QPushButton* guideButton(const QString& key, const QString& objectName, const QString& variant, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(key), parent);
    b->setObjectName(objectName);
    b->setProperty("variant", variant);
    b->setFixedWidth(AuthFieldBox::kWidth);
    b->setMinimumHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

LoginView::LoginView(LoginController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("login_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (GuideAccountField* field = controller.accountField())
        col->addWidget(new UserNameWidget(field->controller(), {}, content), 0, Qt::AlignHCenter);
    col->addWidget(new AgreementWidget(controller.agreed(), {}, content), 0, Qt::AlignHCenter);
    col->addSpacing(15);
    m_login = guideButton(QStringLiteral("login"), QStringLiteral("login_button"), QStringLiteral("filled"), content);
    col->addWidget(m_login, 0, Qt::AlignHCenter);
    col->addWidget(new DividerWidget(zk::tr(QStringLiteral("or")), 40, content), 0, Qt::AlignHCenter);
    m_more = guideButton(QStringLiteral("login_more"), QStringLiteral("login-more"), QStringLiteral("outlined"), content);
    col->addWidget(m_more, 0, Qt::AlignHCenter);
    col->addStretch(1);

    connect(m_login, &QPushButton::clicked, this, [&controller] { controller.onLogin(); });
    connect(m_more, &QPushButton::clicked, this, [&controller] { controller.openMore(); });
    controller.busy().subscribe(m_login, [this](bool busy) { m_login->setEnabled(!busy); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScope(&controller, content, this));
}

}  // namespace zk
