/*
 * Asks for the wallet password and hands it to a caller's check, either inside a page or as a form
 * sheet. The prompt owns the widgets and the typed text, while WalletPasswordStep holds the busy
 * flag, the error and the unlock guard. A change in any of these leads back to render(), which
 * sets all the widgets from the current state. submit() moves the text out of the field into a
 * check and gives that to the step, whose callbacks finish the sheet with true or false.
 */
#include "features/wallet/setup/ui/wallet_password_prompt.h"

#include "core/translator.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/plain_button_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

void walletShowUnlockState(const WalletUnlockGuard& guard, PasswordWidget* field, QLabel* estimate, const QString& error) {
    // The lock wins over the error while it lasts. The wait is multiplied by 1000 for the text
    // helper, so 30 is passed as 30000, and a missing wait counts as 0.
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
    m_estimate->setTextFormat(Qt::PlainText);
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
    // As a sheet the button gets no place in this layout; showWalletPasswordSheet hands it to the
    // AppFormSheet instead.
    if (!asSheet) {
        col->addSpacing(24);
        col->addWidget(m_button);
    }

    WalletPasswordStep::Args step;
    step.time = m_args.time;
    step.lifecycle = m_args.lifecycle;
    // The step gets a pointer to the prompt's own text controller, so m_password has to exist for
    // as long as the step may use it.
    step.inputs = {&m_password.text()};
    step.status = m_args.status;
    step.onAccepted = [this] {
        // m_sheet is a QPointer, so it reads null before setSheet() and after the sheet is
        // deleted. Inside a page neither callback does anything.
        if (m_asSheet && m_sheet) m_sheet->finish(true);
    };
    step.onIdle = [this] {
        if (m_asSheet && m_sheet) m_sheet->finish(false);
    };
    m_step = new WalletPasswordStep(std::move(step), this);
    m_step->guard().redrawOn(this, [this] { render(); });
    m_step->busy().changes(this, [this](bool) { render(); });
    m_step->error().changes(this, [this](const QString&) { render(); });
    // The first state is drawn by hand, so the widgets are right before anything has changed.
    render();
}

WalletPasswordPrompt::~WalletPasswordPrompt() {
    // Members are destroyed before the base class deletes child objects, so the guard is disposed
    // here, while the text controller it was given still exists.
    m_step->guard().dispose();
    m_password.text().clear();
}

bool WalletPasswordPrompt::busy() const { return m_step->busy().get(); }

const QString& WalletPasswordPrompt::error() const { return m_step->error().get(); }

void WalletPasswordPrompt::render() {
    const bool busy = m_step->busy().get();
    const bool enabled = m_step->canSubmit();
    m_field->setEnabled(enabled);
    walletShowUnlockState(m_step->guard(), m_field, m_estimate, m_step->error().get());
    m_button->setEnabled(enabled);
    m_spinner->setVisible(busy);
    // The label is emptied while busy because the spinner sits in the middle of the same button.
    m_button->setText(busy ? QString()
                           : (m_args.actionLabel.isEmpty() ? zk::tr(QStringLiteral("confirm")) : plainButtonText(m_args.actionLabel)));
}

void WalletPasswordPrompt::submit() {
    // The field's submit signal can arrive as well as a click, so the state is checked here and
    // not left to the disabled button. An empty text is dropped without reaching the step.
    if (!m_step->canSubmit()) return;
    const QString text = m_password.text().value();
    if (text.isEmpty()) return;
    // The password leaves the field before the check sees it.
    m_password.text().clear();
    WalletPasswordStep::Check check;
    // The check holds its own copies of the callback and the text, so it reads nothing from the
    // prompt when it runs. Without a callback the step receives an empty check.
    if (m_args.onSubmit) check = [onSubmit = m_args.onSubmit, text] { return onSubmit(text); };
    m_step->submit(std::move(check));
}

QCoro::Task<bool> showWalletPasswordSheet(WalletPasswordPromptArgs args, OverlayHost* host) {
    // Title and subtitle are copied first because args is moved into the prompt on the way to the
    // sheet.
    const QString title = args.title;
    const QString subtitle = args.subtitle;
    auto* prompt = new WalletPasswordPrompt(std::move(args), true);
    auto* sheet = new AppFormSheet({title, subtitle, {prompt}, prompt->button()});
    // The sheet needs the finished prompt and its button, so the prompt learns of the sheet
    // afterwards, but before the sheet opens and can be answered.
    prompt->setSheet(sheet);
    return overlayAnsweredTrue(AppFormSheet::open(sheet, host));
}

}  // namespace zk
