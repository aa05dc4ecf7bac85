/*
 * Shows the wallet creation flow one step at a time, with the controller holding all state that
 * outlives a page. The step subscription leads to showStep, which builds a fresh page for the new
 * step and deletes the old one. Buttons on a page only call the controller, which moves the step
 * on and so brings the next page. Because pages are never kept, typed passwords and words vanish
 * with their step, and a page must read what it needs from the controller when it is built.
 */
#include "features/wallet_setup/ui/wallet_create_view.h"

#include "core/translator.h"
#include "features/wallet_setup/ui/wallet_secret_field.h"
#include "features/wallet_setup/ui/wallet_setup_parts.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/password_widget.h"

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

// The new-password form: the password and its confirmation under the password rules.
class NewPasswordForm : public QWidget {
public:
    // The confirmation controller gets pointers to both texts, so it always compares with what the
    // first field holds at that moment. An error from an earlier attempt appears under the second
    // field.
    NewPasswordForm(std::optional<QString> error, std::function<void(QString)> onSubmit, QWidget* parent = nullptr)
        : QWidget(parent), m_confirm(&m_confirmText, nullptr, &m_first.text()), m_onSubmit(std::move(onSubmit)) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        PasswordWidgetArgs first;
        first.width = std::nullopt;
        first.label = zk::tr(QStringLiteral("wallet_password"));
        first.fieldKey = QStringLiteral("wallet_create_pw");
        first.autofocus = true;
        m_firstWidget = new PasswordWidget(m_first, first);
        col->addWidget(m_firstWidget);
        PasswordWidgetArgs second;
        second.width = std::nullopt;
        second.label = zk::tr(QStringLiteral("wallet_password_confirm"));
        second.fieldKey = QStringLiteral("wallet_create_pw_confirm");
        second.errorText = error.value_or(QString());
        second.onSubmitted = [this](const QString&) { submit(); };
        col->addWidget(new PasswordWidget(m_confirm, second));
        m_ok = walletButton(QStringLiteral("wallet_create"), QStringLiteral("wallet_create"), QStringLiteral("filled"));
        col->addSpacing(12);
        col->addWidget(m_ok);
        connect(m_ok, &QPushButton::clicked, this, [this] { submit(); });
    }
    // Leaving the step without submitting must not leave the typed text behind either, so both
    // fields are cleared here as well as in submit.
    ~NewPasswordForm() override {
        m_first.text().clear();
        m_confirmText.clear();
    }

private:
    void submit() {
        const QString text = m_first.text().value();
        // onPasswordValid returns something only when it objects. The first password is tested
        // against the rules before the confirmation is looked at.
        if (m_first.onPasswordValid(text) || m_confirm.onPasswordValid(m_confirmText.value())) {
            m_firstWidget->setFocus();
            return;
        }
        // The text was copied above, so the fields can be emptied before the password is handed
        // on.
        m_first.text().clear();
        m_confirmText.clear();
        // Must stay the last statement: the callback may change the step, and showStep then
        // deletes this form, after which no member may be touched.
        m_onSubmit(text);
    }

    // The order of these three matters. Members are built in the order they are declared, and
    // m_confirm takes the addresses of the two before it; destruction in reverse order removes
    // m_confirm first.
    PasswordController m_first;
    TextController m_confirmText;
    PasswordController m_confirm;
    PasswordWidget* m_firstWidget = nullptr;
    QPushButton* m_ok = nullptr;
    std::function<void(QString)> m_onSubmit;
};

}  // namespace wallet_create_view_detail

WalletCreateView::WalletCreateView(WalletCreateController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_create_view"));
    m_stack = new QStackedWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);
    // No page is built here directly; each one, the first included, comes through this
    // subscription.
    m_controller.step().subscribe(this, [this](WalletCreateStep step) { showStep(step); });
}

// Pages are not reused, so a step that is entered again starts afresh: going back from verify to
// the words and forward again gives empty fields.
void WalletCreateView::showStep(WalletCreateStep step) {
    QWidget* page = nullptr;
    switch (step) {
        case WalletCreateStep::checking: page = walletBusy(QStringLiteral("loading")); break;
        case WalletCreateStep::risk: page = risk(); break;
        case WalletCreateStep::password: page = password(); break;
        case WalletCreateStep::creating:
            // The same step has two waiting texts, as a software wallet spends it encrypting its
            // vault.
            page = walletBusy(m_controller.software() ? QStringLiteral("wallet_vault_encrypting") : QStringLiteral("wallet_creating"));
            break;
        case WalletCreateStep::show: page = words(); break;
        case WalletCreateStep::verify: page = verify(); break;
        case WalletCreateStep::registering: page = walletBusy(QStringLiteral("wallet_registering")); break;
        case WalletCreateStep::done: page = done(); break;
    }
    // The old step goes at once: its widgets may hold words.
    while (m_stack->count() > 0) {
        QWidget* old = m_stack->widget(0);
        // removeWidget only takes the page out of the stack and does not destroy it, so the delete
        // below is needed.
        m_stack->removeWidget(old);
        delete old;
    }
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

QWidget* WalletCreateView::risk() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletTitle(m_controller.riskTitle()));
    const QStringList texts = m_controller.riskTexts();
    for (const QString& text : texts) col->addWidget(walletRiskNotice(text));
    auto* ack = new QCheckBox(m_controller.riskAckText());
    ack->setObjectName(QStringLiteral("wallet_risk_ack"));
    // Taken from the controller, so a consent given earlier is still ticked when the page is built
    // again.
    ack->setChecked(m_controller.riskAck().get());
    col->addWidget(ack);
    QPushButton* next = walletButton(QStringLiteral("wallet_next"), QStringLiteral("wallet_risk_next"), QStringLiteral("filled"));
    col->addWidget(next);
    col->addStretch(1);
    connect(ack, &QCheckBox::toggled, this, [this](bool on) { m_controller.acceptRisk(on); });
    // The button follows the controller's value and not the checkbox, so the controller alone
    // decides whether the user may go on. The subscription is tied to the button, which goes away
    // with the page.
    m_controller.riskAck().subscribe(next, [next](bool on) { next->setEnabled(on); });
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toPassword(); });
    return page;
}

QWidget* WalletCreateView::password() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_password_title"), QStringLiteral("wallet_password_desc")));
    // The error of the last attempt is read once, here. That is enough, because a failed creation
    // that returns to this step builds the page anew.
    col->addWidget(new NewPasswordForm(m_controller.passwordError().get(),
                                       [this](QString text) { m_controller.createWith(std::move(text)); }));
    col->addStretch(1);
    return page;
}

QWidget* WalletCreateView::words() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_mnemonic_title"), QStringLiteral("wallet_mnemonic_desc")));
    // This notice and the next depend on separate conditions, so a page can carry both, one or
    // neither.
    if (m_controller.prelogin()) {
        AppNoticeArgs notice;
        notice.icon = AppIcon::warning;
        notice.warn = true;
        notice.message = zk::tr(QStringLiteral("wallet_login_backup_only_way"));
        notice.valueKey = QStringLiteral("wallet_login_backup_only_way");
        col->addWidget(new AppNotice(notice));
    }
    if (m_controller.software()) {
        AppNoticeArgs notice;
        notice.icon = AppIcon::warning;
        notice.warn = true;
        notice.message = zk::tr(QStringLiteral("wallet_soft_screen_warn"));
        notice.valueKey = QStringLiteral("wallet_soft_screen_warn");
        col->addWidget(new AppNotice(notice));
    }
    // Only the grid with the words goes into the secure scope; the notices and the button hold
    // nothing secret.
    col->addWidget(new WalletSecureScope(walletMnemonicGrid(m_controller.words())));
    QPushButton* next = walletButton(QStringLiteral("wallet_mnemonic_done"), QStringLiteral("wallet_to_verify"), QStringLiteral("filled"));
    col->addWidget(next);
    col->addStretch(1);
    connect(next, &QPushButton::clicked, this, [this] { m_controller.toVerify(); });
    return page;
}

// Asks for some of the words by position. Positions count from 0 in the controller and from 1 for
// the user: position 4 gives the label number 5 and the field wallet_verify_5, and is compared
// with words[4].
QWidget* WalletCreateView::verify() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    col->addWidget(walletStepHeader(QStringLiteral("wallet_verify_title"), QStringLiteral("wallet_verify_desc")));
    auto* form = new QWidget;
    auto* fcol = new QVBoxLayout(form);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(8);
    // Shared with the click handler, which runs long after this function has returned. The raw
    // field pointers in it stay valid as long as the button does, since both belong to the same
    // page.
    auto fields = std::make_shared<QList<QPair<int, WalletSecretField*>>>();
    const QList<int> positions = m_controller.positions();
    for (int position : positions) {
        auto* label = walletParagraph(zk::tr(QStringLiteral("wallet_verify_word"), {{QStringLiteral("n"), QString::number(position + 1)}}));
        fcol->addWidget(label);
        auto* field = new WalletSecretField;
        field->setObjectName(QStringLiteral("wallet_verify_%1").arg(position + 1));
        field->setMinimumHeight(40);
        fcol->addWidget(field);
        fields->append({position, field});
    }
    auto* error = walletParagraph(QString(), QStringLiteral("error"));
    error->setObjectName(QStringLiteral("wallet_verify_error"));
    error->hide();
    fcol->addWidget(error);
    QPushButton* ok = walletButton(QStringLiteral("wallet_verify_ok"), QStringLiteral("wallet_verify_ok"), QStringLiteral("filled"));
    fcol->addSpacing(8);
    fcol->addWidget(ok);
    col->addWidget(new WalletSecureScope(form));
    QPushButton* back = walletButton(QStringLiteral("wallet_verify_back"), QStringLiteral("wallet_verify_back"), QStringLiteral("text"));
    col->addWidget(back);
    col->addStretch(1);
    // Stops at the first word that does not match and shows one message that does not say which
    // field was wrong.
    connect(ok, &QPushButton::clicked, this, [this, fields, error] {
        const QStringList& words = m_controller.words();
        for (const auto& [position, field] : *fields) {
            // Only the typed text is normalised, so " Apple " becomes "apple"; the controller's
            // words must already be lower case and without spaces around them.
            const QString typed = field->text().trimmed().toLower();
            // The range is tested before the word is read, so a position outside the list counts
            // as a wrong word and does not index past the end.
            if (position < 0 || position >= words.size() || typed != words[position]) {
                error->setText(zk::tr(QStringLiteral("wallet_verify_wrong")));
                error->show();
                return;
            }
        }
        // Reached only when the loop has found no mismatch. Nothing follows it, since the step it
        // leads to deletes this page and its fields.
        m_controller.verified();
    });
    connect(back, &QPushButton::clicked, this, [this] { m_controller.backToShow(); });
    return page;
}

// The wallet exists at this point whatever became of its registration, so the title says created
// in both cases. A missing outcome is treated like an incomplete one: only a full registration
// gets the info look, anything less the warning.
QWidget* WalletCreateView::done() {
    using namespace wallet_create_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = walletColumn(col);
    const std::optional<WalletRegistration>& outcome = m_controller.registration().get();
    const bool registered = outcome && outcome->allRegistered();
    AppNoticeArgs notice;
    notice.icon = registered ? AppIcon::info : AppIcon::warning;
    notice.warn = !registered;
    notice.title = zk::tr(QStringLiteral("wallet_created"));
    notice.message = WalletFlowController::registerSummary(outcome);
    notice.valueKey = QStringLiteral("wallet_done_detail");
    auto* panel = new AppNotice(notice);
    panel->setObjectName(QStringLiteral("wallet_done_detail"));
    col->addWidget(panel);
    QPushButton* finish = walletButton(QStringLiteral("wallet_done"), QStringLiteral("wallet_done"), QStringLiteral("filled"));
    col->addWidget(finish);
    col->addStretch(1);
    connect(finish, &QPushButton::clicked, this, [this] { m_controller.finish(); });
    return page;
}

}  // namespace zk
