/*
 * Walks the user through making a new wallet: risk notice, password, recovery words, a check of
 * those words, and the result. The controller decides which step is due and holds all data; each
 * builder here reads that data once or subscribes to it, and wires its buttons to controller
 * methods. A changed step arrives in showStep, which builds the matching page and replaces the old
 * one. Waiting steps such as creating and registering show a busy page with no button wired here,
 * so the controller alone moves on from them.
 */
#include "features/wallet/setup/ui/wallet_create_view.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_new_password_form.h"
#include "features/wallet/setup/ui/wallet_secret_field.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/plain_button_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace wallet_create_view_detail {

}  // namespace wallet_create_view_detail

WalletCreateView::WalletCreateView(WalletCreateController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_create_view"));
    m_stack = walletViewStack(this);
    // The stack has to exist before this line, because showStep works on it.
    m_controller.step().subscribe(this, [this](WalletCreateStep step) { showStep(step); });
    // A shell may keep the view after its page closed: the words go with the page.
    connect(&m_controller, &WalletFlowController::secretsWiped, this, [this] { walletDropSteps(m_stack); });
}

// Keeps no page for reuse, so whatever must survive a step change has to live in the controller.
// One example is the ticked risk box, which risk() reads back from riskAck.
void WalletCreateView::showStep(WalletCreateStep step) {
    QWidget* page = nullptr;
    switch (step) {
        case WalletCreateStep::checking: page = walletBusy(QStringLiteral("loading")); break;
        case WalletCreateStep::risk: page = risk(); break;
        case WalletCreateStep::password: page = password(); break;
        case WalletCreateStep::creating:
            // The label depends on the kind of wallet: a software wallet shows the encrypting
            // text, any other the plain creating text.
            page = walletBusy(m_controller.software() ? QStringLiteral("wallet_vault_encrypting") : QStringLiteral("wallet_creating"));
            break;
        case WalletCreateStep::show: page = words(); break;
        case WalletCreateStep::verify: page = verify(); break;
        case WalletCreateStep::registering: page = walletBusy(QStringLiteral("wallet_registering")); break;
        case WalletCreateStep::done: page = done(); break;
    }
    // The old step goes at once: its widgets may hold words.
    walletSwapPage(m_stack, page, WalletSwap::now);
}

QWidget* WalletCreateView::risk() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletTitle(m_controller.riskTitle()));
    const QStringList texts = m_controller.riskTexts();
    for (const QString& text : texts) col->addWidget(walletRiskNotice(text));
    auto* ack = new QCheckBox(plainButtonText(m_controller.riskAckText()));
    ack->setObjectName(QStringLiteral("wallet_risk_ack"));
    // The stored answer is restored before toggled is connected, so building the page does not
    // report it back to the controller as a new click.
    ack->setChecked(m_controller.riskAck().get());
    col->addWidget(ack);
    QPushButton* next = walletButton(QStringLiteral("wallet_next"), QStringLiteral("wallet_risk_next"), QStringLiteral("filled"));
    col->addWidget(next);
    col->addStretch(1);
    connect(ack, &QCheckBox::toggled, this, [this](bool on) { m_controller.acceptRisk(on); });
    // The checkbox does not enable the button directly. A tick goes to acceptRisk, and the button
    // follows riskAck, so it shows what the controller holds. The button is the subscription's
    // context, as it goes away with this page.
    m_controller.riskAck().subscribe(next, [next](bool on) { next->setEnabled(on); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toPassword(); });
    return page;
}

QWidget* WalletCreateView::password() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_password_title"), QStringLiteral("wallet_password_desc")));
    // The error is passed as a value read at build time, not as a subscription. A refusal from an
    // earlier try is therefore seen when the controller returns to this step and the form is built
    // again.
    col->addWidget(new WalletNewPasswordForm(m_controller.passwordError().get(), QStringLiteral("wallet_create_pw"), QStringLiteral("wallet_create"), zk::tr(QStringLiteral("wallet_create")),
                                       [this](QString text) { m_controller.createWith(std::move(text)); }));
    col->addStretch(1);
    return page;
}

QWidget* WalletCreateView::words() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_mnemonic_title"), QStringLiteral("wallet_mnemonic_desc")));
    // The two warnings are independent: a software wallet made before login shows both, with the
    // backup warning first.
    if (m_controller.prelogin()) {
        col->addWidget(appNotice(QStringLiteral("wallet_login_backup_only_way"),
                                 zk::tr(QStringLiteral("wallet_login_backup_only_way")), NoticeTone::warn)
                           .make());
    }
    if (m_controller.software()) {
        col->addWidget(appNotice(QStringLiteral("wallet_soft_screen_warn"),
                                 zk::tr(QStringLiteral("wallet_soft_screen_warn")), NoticeTone::warn)
                           .make());
    }
    // The grid and, in the next step, the quiz each get a scope of their own with a hold from the
    // controller, so each scope lives as long as its page.
    col->addWidget(new WalletSecureScope(walletMnemonicGrid(m_controller.words()), m_controller.secureHold()));
    QPushButton* next = walletButton(QStringLiteral("wallet_mnemonic_done"), QStringLiteral("wallet_to_verify"), QStringLiteral("filled"));
    col->addWidget(next);
    col->addStretch(1);
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toVerify(); });
    return page;
}

QWidget* WalletCreateView::verify() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_verify_title"), QStringLiteral("wallet_verify_desc")));
    // The form gets the positions to ask for now but reads the words through a callback, so the
    // view itself stores no list of them.
    QWidget* form = walletVerifyForm(m_controller.positions(), [this]() -> const QStringList& { return m_controller.words(); },
                                     [this] { m_controller.verified(); });
    col->addWidget(new WalletSecureScope(form, m_controller.secureHold()));
    QPushButton* back = walletButton(QStringLiteral("wallet_verify_back"), QStringLiteral("wallet_verify_back"), QStringLiteral("text"));
    col->addWidget(back);
    col->addStretch(1);
    // Going back leads to words(), which draws the grid again from the controller; this page and
    // whatever was typed in it are gone by then.
    connect(back, &QPushButton::clicked, this, [this] { m_controller.backToShow(); });
    return page;
}

// The registration result is read once while the page is built, so the controller must have set it
// before it moves the step to done.
QWidget* WalletCreateView::done() {
    return walletRegisteredDone(zk::tr(QStringLiteral("wallet_created")), m_controller.registration().get(),
                                [this] { m_controller.finish(); });
}

}  // namespace zk
