/*
 * Builds the sign-in page as one column and ties it to its controller. Clicks go to the
 * controller, whose busy and sessionRefused values come back through subscriptions that enable the
 * login button and fill the notice. The column is wrapped in a form scope for the controller. Two
 * helpers, for buttons and for centred fixed-width rows, are declared in the header for other
 * signed-out pages too.
 */
#include "features/account/guide_auth/ui/login_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "features/account/guide_auth/login_controller.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/user_name_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

QPushButton* guideButton(const QString& key, const QString& objectName, const QString& variant, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(key), parent);
    b->setObjectName(objectName);
    // A dynamic property that a style sheet can select on. It is set before the button is shown,
    // because Qt does not restyle a shown widget by itself when such a property changes.
    b->setProperty("variant", variant);
    b->setMinimumHeight(44);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Equal stretches on both sides centre the holder: in a column 400 wide, the default width of 300
// leaves about 50 on each side.
void addCentred(QVBoxLayout* col, QWidget* w, int width) {
    // The style sheet's minimum width of buttons wins over a fixed width, so a
    // box of the field width holds the widget and the widget fills it.
    auto* holder = new QWidget(w->parentWidget());
    holder->setFixedWidth(width);
    auto* fill = new QHBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    w->setParent(holder);
    fill->addWidget(w);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(holder);
    row->addStretch(1);
    col->addLayout(row);
}

LoginView::LoginView(LoginController& controller, const Footer& footer, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("login_view"));
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Why the server ended the last session, over the fields it asks for again.
    auto* why = new QWidget(content);
    auto* whyBox = new QVBoxLayout(why);
    whyBox->setContentsMargins(0, 0, 0, 12);
    addCentred(col, why);
    controller.sessionRefused().subscribe(why, [why, whyBox](bool refused) {
        clearLayoutLater(whyBox);
        if (refused) {
            whyBox->addWidget(appNotice(QStringLiteral("login_signed_out_why"),
                                        zk::tr(QStringLiteral("login_session_invalid")), NoticeTone::warn)
                                  .make(why));
        }
        // Hiding the box also takes away its lower margin of 12, so without a notice the fields
        // start at the top.
        why->setVisible(refused);
    });
    // Null until the controller's onInit has run, so that must come before the view is built;
    // otherwise the page stays without an account field.
    if (GuideAccountField* field = controller.accountField())
        addCentred(col, new UserNameWidget(field->controller(), {}, content));
    addCentred(col, new AgreementWidget(controller.agreed(), {}, content));
    col->addSpacing(15);
    m_login = guideButton(QStringLiteral("login"), QStringLiteral("login_button"), QStringLiteral("filled"), content);
    addCentred(col, m_login);
    col->addWidget(new DividerWidget(zk::tr(QStringLiteral("or")), 40, content));
    m_more = guideButton(QStringLiteral("login_more"), QStringLiteral("login-more"), QStringLiteral("outlined"), content);
    addCentred(col, m_more);
    // An unset footer and one that returns null are treated alike: neither the gap nor a widget is
    // added.
    if (QWidget* below = footer ? footer(content) : nullptr) {
        col->addSpacing(8);
        col->addWidget(below, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);

    // The slots hold the controller by reference, so it has to outlive this view.
    connect(m_login, &QPushButton::clicked, this, [&controller] { controller.onLogin(); });
    connect(m_more, &QPushButton::clicked, this, [&controller] { controller.openMore(); });
    // Shows the state on the button; loginTask checks the same flag itself, so a call from
    // elsewhere is held back too.
    controller.busy().subscribe(m_login, [this](bool busy) { m_login->setEnabled(!busy); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new FormScope(&controller, content, this));
}

}  // namespace zk
