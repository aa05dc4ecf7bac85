/*
 * Builds a password form with one field for checking or two for creating, and passes the entry to
 * the unlock controller. The mode is read once at construction and decides the fields, their
 * validation and where submit leads. The button and the Enter key of the last field both end in
 * submit, which validates, reads the shared text controller and calls saveSecret or verifySecret.
 * The result arrives through the controller's entryOutcome.
 */
#include "features/account/screen_unlock/ui/mixed_pass_widget.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/account/screen_unlock/ui/unlock_entry_support.h"
#include "widgets/password_controller.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

MixedPassWidget::MixedPassWidget(UnlockController& unlock, QWidget* parent)
    : QWidget(parent), m_unlock(unlock), m_request(unlock.current().get()),
      m_create(m_request->mode() == UnlockMode::create) {
    setObjectName(QStringLiteral("mixed_pass_widget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The confirmation first: the password field moves on to it.
    if (m_create) m_confirmCtl = new PasswordController(nullptr, nullptr, m_passwordText.get(), this);
    // Both password controllers are given m_passwordText, so the confirmation is set against the
    // text the first field edits. While checking there is no confirmation and no next focus node.
    m_pwdCtl = new PasswordController(m_passwordText.get(), m_confirmCtl ? m_confirmCtl->focusNode() : nullptr,
                                      nullptr, this);

    const auto fieldArgs = [this](const QString& labelKey, const QString& key, bool submits) {
        PasswordWidgetArgs a;
        a.width = std::nullopt;
        a.label = zk::tr(labelKey);
        a.fieldKey = key;
        // The rules hold for a new password; a saved one is checked as it is, so
        // a password from before a rule changed still opens the lock.
        a.selfValidate = m_create;
        // Only the last field submits on Enter: the confirmation while creating, the single field
        // while checking.
        if (submits) a.onSubmitted = [this](const QString&) { submit(); };
        return a;
    };
    m_input = new PasswordWidget(*m_pwdCtl,
                                 fieldArgs(QStringLiteral("unlock_password"), QStringLiteral("mixed_pass_input"), !m_create),
                                 this);
    col->addWidget(m_input);
    if (m_create) {
        col->addSpacing(12);
        m_confirm = new PasswordWidget(
            *m_confirmCtl, fieldArgs(QStringLiteral("confirm_password"), QStringLiteral("mixed_pass_confirm"), true), this);
        col->addWidget(m_confirm);
    }
    col->addSpacing(24);

    m_submit = new QPushButton(zk::tr(QStringLiteral("confirm")), this);
    m_submit->setObjectName(QStringLiteral("mixed_pass_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setMinimumHeight(46);
    connect(m_submit, &QPushButton::clicked, this, &MixedPassWidget::submit);
    col->addWidget(m_submit);

    // The wipe button belongs to checking only; a create request does not get one.
    if (!m_create) {
        col->addSpacing(12);
        col->addWidget(unlockWipeButton(QStringLiteral("mixed_pass_wipe"), unlock, this));
    }
    unlock.entryBusy().subscribe(this, [this](bool busy) { m_submit->setEnabled(!busy); });
    unlock.entryOutcome().changes(this, [this](const UnlockController::EntryOutcome& o) { onOutcome(o); });
}

MixedPassWidget::~MixedPassWidget() = default;

QString MixedPassWidget::errorText() const {
    // m_confirm is null while checking and is skipped. With errors in both fields, the one of the
    // password field is returned.
    for (PasswordWidget* w : {m_input, m_confirm}) {
        if (!w) continue;
        if (const auto error = w->field()->shownError()) return *error;
    }
    return {};
}

void MixedPassWidget::submit() {
    // The button is disabled during an attempt, but Enter in a field reaches this method without
    // it, so the busy state is tested here as well.
    if (m_unlock.entryBusy().get()) return;
    // Every field shows its error, not only the first.
    bool valid = m_input->field()->validate();
    // validate() stands before && so that it runs even if the first field has failed; the other
    // way round, the confirmation would not show its error.
    if (m_confirm) valid = m_confirm->field()->validate() && valid;
    if (!valid) return;
    const QString secret = m_passwordText->value();
    if (m_create) {
        m_unlock.saveSecret(secret, UnlockType::password);
        return;
    }
    // A checked password has no self-validation, so emptiness is caught here and nothing is sent.
    // An empty entry would otherwise go to the app lock as an attempt.
    m_input->field()->setErrorText(secret.isEmpty() ? zk::tr(QStringLiteral("required")) : QString());
    if (secret.isEmpty() || m_request->busy()) return;
    m_unlock.verifySecret(secret);
}

// Only a wrong password gives a message here; the other outcomes leave the form as it is.
void MixedPassWidget::onOutcome(const UnlockController::EntryOutcome& outcome) {
    using Kind = UnlockController::EntryOutcome::Kind;
    // The entry stays as typed, so a slip can be mended.
    if (outcome.kind == Kind::wrong) SnackbarUtil::say(zk::tr(QStringLiteral("unlockPassErr")), MessageType::fail);
}

}  // namespace zk
