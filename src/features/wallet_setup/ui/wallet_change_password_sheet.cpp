/*
 * Asks for the old wallet password and a new one, and keeps the sheet open until the change
 * succeeds or the user gives up. The new password comes out of the embedded form into submit,
 * which takes the old one from its field and starts runSubmit; that awaits the onSubmit callback
 * and either finishes the sheet or shows the error. A WalletUnlockGuard runs alongside, tracking
 * lock-outs and idle time. The busy flag, the guard's lock and the error text are the shared
 * state, and render turns them into what the widgets show, so it has to follow each change.
 */
#include "features/wallet_setup/ui/wallet_change_password_sheet.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/wallet_setup/ui/wallet_new_password_form.h"
#include "features/wallet_setup/ui/wallet_password_prompt.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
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
    m_estimate->setObjectName(QStringLiteral("wallet_pw_estimate"));
    m_estimate->setProperty("textRole", QStringLiteral("secondary"));
    m_estimate->hide();
    col->addWidget(m_estimate);

    auto* form = new WalletNewPasswordForm(std::nullopt, QStringLiteral("wallet_pw_new"), QStringLiteral("wallet_pw_submit"),
                                           zk::tr(QStringLiteral("wallet_password_change")),
                                           [this](QString newPassword) { submit(std::move(newPassword)); }, nullptr,
                                           zk::tr(QStringLiteral("wallet_password_new")));
    col->addWidget(form);
    // Found by the object name handed to the form above, so the two must stay the same; render
    // allows for a null button.
    m_button = form->findChild<QPushButton*>(QStringLiteral("wallet_pw_submit"));

    WalletUnlockGuard::Args guard;
    guard.time = m_args.time;
    guard.lifecycle = m_args.lifecycle;
    guard.isBusy = [this] { return m_busy; };
    // The guard holds a pointer to the old password's text, which belongs to this widget; the
    // destructor therefore disposes of the guard while that text still exists.
    guard.inputs = {&m_old.text()};
    guard.onIdle = [this] {
        if (m_sheet) m_sheet->finish(false);
    };
    // The old error spoke of the lock-out or of the attempt before it, so it goes when the lock
    // ends.
    guard.onLockEnded = [this] {
        m_error.clear();
        render();
    };
    guard.status = m_args.status;
    m_guard = new WalletUnlockGuard(std::move(guard), this);
    m_guard->redrawOn(this, [this] { render(); });
    // The guard must exist by now, because render reads its lock state without a null check.
    render();
    runDetached(m_guard->refresh(), QStringLiteral("WalletChangePasswordSheet::refresh"));
}

// The body runs before the members are destroyed, so the guard is stopped first and the typed
// password is cleared after it.
WalletChangePasswordSheet::~WalletChangePasswordSheet() {
    m_guard->dispose();
    m_old.text().clear();
}

void WalletChangePasswordSheet::render() {
    const bool locked = m_guard->locked().get();
    m_oldField->setEnabled(!m_busy && !locked);
    walletShowUnlockState(*m_guard, m_oldField, m_estimate, m_error);
    if (m_button) m_button->setEnabled(!m_busy && !locked);
}

void WalletChangePasswordSheet::submit(QString newPassword) {
    // The form has already emptied the new fields.
    if (m_busy || m_guard->locked().get()) return;
    const QString old = m_old.text().value();
    // The field is emptied before the check starts, so after a wrong attempt the old password has
    // to be typed again.
    m_old.text().clear();
    runDetached(runSubmit(old, std::move(newPassword)), QStringLiteral("WalletChangePasswordSheet::submit"));
}

QCoro::Task<> WalletChangePasswordSheet::runSubmit(QString oldPassword, QString newPassword) {
    QPointer<WalletChangePasswordSheet> self(this);
    m_busy = true;
    m_error.clear();
    render();
    std::optional<QString> error;
    try {
        if (m_args.onSubmit) {
            auto checking = m_args.onSubmit(std::move(oldPassword), std::move(newPassword));
            error = co_await checking;
        }
    } catch (...) {
        // The sheet becomes usable again before the exception goes on to runDetached; otherwise it
        // would stay disabled for good.
        if (self) {
            m_busy = false;
            render();
        }
        throw;
    }
    if (!self) co_return;
    m_busy = false;
    m_error = error.value_or(QString());
    render();
    // Success is the absence of an error, not an empty text: an optional holding an empty string
    // still keeps the sheet open.
    if (!error) {
        if (m_sheet) m_sheet->finish(true);
        co_return;
    }
    // A lock-out this attempt started shows at once.
    auto refreshing = m_guard->refresh();
    co_await refreshing;
}

// Returns true only for a finished change. The cast gives null when the sheet closed with
// something other than a bool, and that counts as no.
QCoro::Task<bool> showWalletChangePasswordSheet(WalletChangePasswordArgs args, OverlayHost* host) {
    auto* content = new WalletChangePasswordSheet(std::move(args));
    auto* sheet = new AppFormSheet({zk::tr(QStringLiteral("wallet_password_change")),
                                    zk::tr(QStringLiteral("wallet_password_change_desc")), {content}, nullptr});
    // The content is built before its sheet, so it gets the pointer afterwards; until then m_sheet
    // is unset, which is why its users test it.
    content->setSheet(sheet);
    auto opening = AppFormSheet::open(sheet, host);
    const std::any answer = co_await opening;
    const bool* changed = std::any_cast<bool>(&answer);
    co_return changed && *changed;
}

}  // namespace zk
