#include "features/wallet_setup/ui/wallet_password_prompt.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

void walletShowUnlockState(const WalletUnlockGuard& guard, PasswordWidget* field, QLabel* estimate, const QString& error) {
    if (guard.locked().get())
        field->field()->setErrorText(walletLockedWaitText(guard.wait().get().value_or(0) * 1000));
    else
        field->field()->setErrorText(error);
    const std::optional<int> seconds = guard.estimate().get();
    estimate->setVisible(seconds.has_value());
    if (seconds)
        estimate->setText(zk::tr(QStringLiteral("wallet_unlock_estimate"), {{QStringLiteral("n"), QString::number(*seconds)}}));
}

WalletPasswordPrompt::WalletPasswordPrompt(WalletPasswordPromptArgs args, bool asSheet, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_asSheet(asSheet) {
    setObjectName(QStringLiteral("wallet_password_prompt"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    PasswordWidgetArgs field;
    field.width = std::nullopt;
    field.label = zk::tr(QStringLiteral("wallet_password"));
    field.selfValidate = false;
    field.autofocus = asSheet;
    field.fieldKey = QStringLiteral("wallet_pw_input");
    field.onSubmitted = [this](const QString&) { submit(); };
    m_field = new PasswordWidget(m_password, field);
    col->addWidget(m_field);

    m_estimate = new QLabel;
    m_estimate->setObjectName(QStringLiteral("wallet_pw_estimate"));
    m_estimate->setProperty("textRole", QStringLiteral("muted"));
    m_estimate->hide();
    col->addWidget(m_estimate);

    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("wallet_pw_ok"));
    m_button->setProperty("variant", m_args.danger ? QStringLiteral("dangerFilled") : QStringLiteral("filled"));
    m_button->setMinimumHeight(44);
    auto* inButton = new QHBoxLayout(m_button);
    inButton->setContentsMargins(0, 0, 0, 0);
    m_spinner = new AppInlineSpinner;
    m_spinner->hide();
    inButton->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_button, &QPushButton::clicked, this, [this] { submit(); });
    if (!asSheet) {
        col->addSpacing(24);
        col->addWidget(m_button);
    }

    WalletUnlockGuard::Args guard;
    guard.time = m_args.time;
    guard.lifecycle = m_args.lifecycle;
    guard.isBusy = [this] { return m_busy; };
    guard.inputs = {&m_password.text()};
    guard.onIdle = [this] {
        if (m_asSheet && m_sheet) m_sheet->finish(false);
    };
    guard.onLockEnded = [this] {
        m_error.clear();
        render();
    };
    guard.status = m_args.status;
    m_guard = new WalletUnlockGuard(std::move(guard), this);
    m_guard->redrawOn(this, [this] { render(); });
    render();
    runDetached(m_guard->refresh(), QStringLiteral("WalletPasswordPrompt::refresh"));
}

WalletPasswordPrompt::~WalletPasswordPrompt() {
    m_guard->dispose();
    m_password.text().clear();
}

void WalletPasswordPrompt::render() {
    const bool locked = m_guard->locked().get();
    const bool enabled = !m_busy && !locked;
    m_field->setEnabled(enabled);
    walletShowUnlockState(*m_guard, m_field, m_estimate, m_error);
    m_button->setEnabled(enabled);
    m_spinner->setVisible(m_busy);
    m_button->setText(m_busy ? QString()
                             : (m_args.actionLabel.isEmpty() ? zk::tr(QStringLiteral("confirm")) : m_args.actionLabel));
}

void WalletPasswordPrompt::submit() {
    if (m_busy || m_guard->locked().get()) return;
    const QString text = m_password.text().value();
    if (text.isEmpty()) return;
    runDetached(runSubmit(text), QStringLiteral("WalletPasswordPrompt::submit"));
}

QCoro::Task<> WalletPasswordPrompt::runSubmit(QString text) {
    QPointer<WalletPasswordPrompt> self(this);
    // The password leaves the field before the check sees it.
    m_password.text().clear();
    m_busy = true;
    m_error.clear();
    render();
    std::optional<QString> error;
    try {
        if (m_args.onSubmit) {
            auto checking = m_args.onSubmit(std::move(text));
            error = co_await checking;
        }
    } catch (...) {
        if (self) {
            m_busy = false;
            m_error.clear();
            render();
        }
        throw;
    }
    if (!self) co_return;
    m_busy = false;
    m_error = error.value_or(QString());
    render();
    if (!error) {
        if (m_asSheet && m_sheet) m_sheet->finish(true);
        co_return;
    }
    // A lock-out this wrong password started shows at once.
    auto refreshing = m_guard->refresh();
    co_await refreshing;
}

QCoro::Task<bool> showWalletPasswordSheet(WalletPasswordPromptArgs args, OverlayHost* host) {
    const QString title = args.title;
    const QString subtitle = args.subtitle;
    auto* prompt = new WalletPasswordPrompt(std::move(args), true);
    auto* sheet = new AppFormSheet({title, subtitle, {prompt}, prompt->button()});
    prompt->setSheet(sheet);
    auto opening = AppFormSheet::open(sheet, host);
    const std::any answer = co_await opening;
    const bool* accepted = std::any_cast<bool>(&answer);
    co_return accepted && *accepted;
}

}  // namespace zk
