/*
 * Changes the wallet password by joining three parts: a field for the present password, a form for
 * the new one, and a WalletPasswordStep that runs the check and tracks lock-out, busy state and
 * error. The form hands a new password to submit, which pairs it with the old one and gives the
 * step a check to run. The step's signals come back to render, and its accepted or idle outcome
 * finishes the enclosing sheet with true or false. The sheet pointer is set after construction, so
 * it is tested before each use.
 */
#include "features/wallet/setup/ui/wallet_change_password_sheet.h"

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_new_password_form.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/password_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>

namespace zk {

WalletChangePasswordSheet::WalletChangePasswordSheet(WalletChangePasswordArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("wallet_change_password"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    PasswordWidgetArgs old;
    old.width = std::nullopt;
    old.label = zk::tr(QStringLiteral("wallet_password_old"));
    old.selfValidate = false;
    old.fieldKey = QStringLiteral("wallet_pw_old");
    m_oldField = new PasswordWidget(m_old, old);
    col->addWidget(m_oldField);

    m_estimate = new QLabel;
    m_estimate->setTextFormat(Qt::PlainText);
    m_estimate->setObjectName(QStringLiteral("wallet_pw_estimate"));
    m_estimate->setProperty("textRole", QStringLiteral("secondary"));
    m_estimate->hide();
    col->addWidget(m_estimate);

    auto* form = new WalletNewPasswordForm(std::nullopt, QStringLiteral("wallet_pw_new"), QStringLiteral("wallet_pw_submit"),
                                           zk::tr(QStringLiteral("wallet_password_change")),
                                           [this](QString newPassword) { submit(std::move(newPassword)); }, nullptr,
                                           zk::tr(QStringLiteral("wallet_password_new")));
    col->addWidget(form);
    // The button is found by the object name given to the form above, so the two strings must stay
    // equal. Without a match the pointer is null and render leaves the button alone.
    m_button = form->findChild<QPushButton*>(QStringLiteral("wallet_pw_submit"));

    WalletPasswordStep::Args step;
    step.time = m_args.time;
    step.lifecycle = m_args.lifecycle;
    // The step receives the address of the text held by m_old, so m_old must stay alive for as
    // long as the guard may touch its inputs.
    step.inputs = {&m_old.text()};
    step.status = m_args.status;
    step.onAccepted = [this] {
        if (m_sheet) m_sheet->finish(true);
    };
    step.onIdle = [this] {
        if (m_sheet) m_sheet->finish(false);
    };
    m_step = new WalletPasswordStep(std::move(step), this);
    m_step->guard().redrawOn(this, [this] { render(); });
    m_step->busy().changes(this, [this](bool) { render(); });
    m_step->error().changes(this, [this](const QString&) { render(); });
    // The three hooks above report later changes; this call sets the first state. It needs m_step,
    // which render reads without a test.
    render();
}

// Members such as m_old are destroyed before QWidget deletes its children, and m_step is a child.
// The guard is therefore disposed here, while the text it points to still exists, and the text is
// cleared after that.
WalletChangePasswordSheet::~WalletChangePasswordSheet() {
    m_step->guard().dispose();
    m_old.text().clear();
}

void WalletChangePasswordSheet::setSheet(AppFormSheet* sheet) { m_sheet = sheet; }

WalletUnlockGuard& WalletChangePasswordSheet::guard() const { return m_step->guard(); }

bool WalletChangePasswordSheet::busy() const { return m_step->busy().get(); }

const QString& WalletChangePasswordSheet::error() const { return m_step->error().get(); }

void WalletChangePasswordSheet::render() {
    const bool enabled = m_step->canSubmit();
    m_oldField->setEnabled(enabled);
    walletShowUnlockState(m_step->guard(), m_oldField, m_estimate, m_step->error().get());
    if (m_button) m_button->setEnabled(enabled);
}

void WalletChangePasswordSheet::submit(QString newPassword) {
    // The form has already emptied the new fields.
    if (!m_step->canSubmit()) return;
    // The copy is taken before the field is cleared, or the check would get an empty old password.
    const QString old = m_old.text().value();
    m_old.text().clear();
    // The check captures its own copies and not this, so it reads nothing from the widget when it
    // runs. It stays empty when the caller gave no onSubmit.
    WalletPasswordStep::Check check;
    if (m_args.onSubmit)
        check = [onSubmit = m_args.onSubmit, old, newPassword = std::move(newPassword)] { return onSubmit(old, newPassword); };
    m_step->submit(std::move(check));
}

// Not a coroutine itself: the sheet is built and opened during the call, and the task returned
// carries the answer. Content and sheet need each other, so the content is made first and learns
// its sheet before opening.
QCoro::Task<bool> showWalletChangePasswordSheet(WalletChangePasswordArgs args, OverlayHost* host) {
    auto* content = new WalletChangePasswordSheet(std::move(args));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("wallet_password_change")),
                                    zk::tr(QStringLiteral("wallet_password_change_desc")), {content}, nullptr});
    content->setSheet(sheet);
    return overlayAnsweredTrue(AppFormSheet::open(sheet, host));
}

}  // namespace zk
