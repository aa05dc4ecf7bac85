/*
 * Shows a wallet's recovery phrase and then asks the user to prove it was written down, one step
 * page at a time. The controller owns the step, the words and the vault state; the code here
 * builds the widgets of the present step and turns clicks into controller calls. Those calls move
 * the step, which comes back through the subscription to showStep, and showStep swaps the page in
 * the stack. No button swaps a page itself.
 */
#include "features/wallet/setup/ui/wallet_backup_view.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "features/wallet/setup/ui/wallet_secret_field.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "widgets/ui/app_notice.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

// The controller is kept by reference, so it must outlive the view. The stack is made before the
// step subscription, since showStep puts its pages there.
WalletBackupView::WalletBackupView(WalletBackupController& controller, TimeSource time, AppLifecycle* lifecycle,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_time(std::move(time)), m_lifecycle(lifecycle) {
    setObjectName(QStringLiteral("wallet_backup_view"));
    m_stack = walletViewStack(this);
    m_controller.step().subscribe(this, [this](WalletBackupStep step) { showStep(step); });
    // A shell may keep the view after its page closed: the words go with the page.
    connect(&m_controller, &WalletFlowController::secretsWiped, this, [this] { walletDropSteps(m_stack); });
}

// Builds a new page even for a step shown before: going back from verify to show makes a fresh
// grid from the controller's words. A step without a case would leave page null, so a new
// enumerator needs its own line here.
void WalletBackupView::showStep(WalletBackupStep step) {
    QWidget* page = nullptr;
    switch (step) {
        case WalletBackupStep::checking: page = walletBusy(QStringLiteral("loading")); break;
        case WalletBackupStep::password: page = password(); break;
        case WalletBackupStep::show: page = words(); break;
        case WalletBackupStep::verify: page = verify(); break;
        case WalletBackupStep::done: page = done(); break;
    }
    // The prompt's own click may be what changed the step.
    walletSwapPage(m_stack, page, WalletSwap::laterHidden);
}

QWidget* WalletBackupView::password() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_backup_title"), QStringLiteral("wallet_backup_desc")));
    WalletPasswordPromptArgs args;
    args.title = zk::tr(QStringLiteral("wallet_password_enter"));
    args.actionLabel = zk::tr(QStringLiteral("wallet_backup_unlock"));
    // The typed password is moved straight on to unlock; the view keeps no copy in a member.
    args.onSubmit = [this](QString password) { return m_controller.unlock(std::move(password)); };
    args.status = [this] { return m_controller.vaultStatus(); };
    args.time = m_time;
    args.lifecycle = m_lifecycle;
    // The title is read from args before the next line moves args into the prompt; in the other
    // order the heading could come out empty.
    col->addWidget(walletTitle(args.title));
    col->addWidget(new WalletPasswordPrompt(std::move(args), false));
    col->addStretch(1);
    return page;
}

QWidget* WalletBackupView::words() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_mnemonic_title"), QStringLiteral("wallet_backup_show_desc")));
    if (m_controller.software()) {
        col->addWidget(appNotice(QStringLiteral("wallet_soft_screen_warn"),
                                 zk::tr(QStringLiteral("wallet_soft_screen_warn")), NoticeTone::warn)
                           .make());
    }
    col->addWidget(new WalletSecureScope(walletMnemonicGrid(m_controller.words()), m_controller.secureHold()));
    col->addWidget(
        appNotice(QStringLiteral("wallet_restore_hint"), zk::tr(QStringLiteral("wallet_restore_hint"))).make());
    QPushButton* next = walletButton(QStringLiteral("wallet_mnemonic_done"), QStringLiteral("wallet_to_verify"), QStringLiteral("filled"));
    col->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toVerify(); });
    QPushButton* close = walletButton(QStringLiteral("wallet_done"), QStringLiteral("wallet_backup_close"), QStringLiteral("text"));
    col->addWidget(close);
    // The close button shows only while the phrase counts as backed up, so otherwise this page
    // leads on through verify. The subscription is tied to the button and not to the view, because
    // words() runs again on each visit and an older subscription would otherwise call a deleted
    // button.
    m_controller.alreadyBackedUp().subscribe(close, [close](bool on) { close->setVisible(on); });
    connect(close, &QPushButton::clicked, this, [this] { m_controller.finish(); });
    col->addStretch(1);
    return page;
}

QWidget* WalletBackupView::verify() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_verify_title"), QStringLiteral("wallet_verify_desc")));
    // The words are fetched through the callback when the form asks for them, not handed over
    // here. The written return type matters: a deduced one would return the list by value.
    QWidget* form = walletVerifyForm(m_controller.positions(), [this]() -> const QStringList& { return m_controller.words(); },
                                     [this] { m_controller.verified(); });
    col->addWidget(new WalletSecureScope(form, m_controller.secureHold()));
    QPushButton* back = walletButton(QStringLiteral("wallet_verify_back"), QStringLiteral("wallet_verify_back"), QStringLiteral("text"));
    col->addWidget(back);
    col->addStretch(1);
    connect(back, &QPushButton::clicked, this, [this] { m_controller.backToShow(); });
    return page;
}

QWidget* WalletBackupView::done() {
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(appNotice(QStringLiteral("wallet_backup_done"), zk::tr(QStringLiteral("wallet_restore_hint")))
                       .title(zk::tr(QStringLiteral("wallet_backup_done")))
                       .make());
    QPushButton* finish = walletButton(QStringLiteral("wallet_done"), QStringLiteral("wallet_done"), QStringLiteral("filled"));
    col->addWidget(finish);
    col->addStretch(1);
    connect(finish, &QPushButton::clicked, this, [this] { m_controller.finish(); });
    return page;
}

}  // namespace zk
