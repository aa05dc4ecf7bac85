// The new wallet password form: the password and its confirmation under the
// password rules; a valid pair empties both fields before onSubmit gets it.
// Object names: fieldKey, fieldKey + "_confirm", the button buttonName.
#pragma once

#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "widgets/password_controller.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/plain_button_text.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

// The new-password form: the password and its confirmation under the password rules.
class WalletNewPasswordForm : public QWidget {
public:
    // m_confirm is built from the address of m_confirmText and the text of m_first. Members are
    // initialised in declaration order, whatever this list shows, so both must stay declared above
    // m_confirm.
    WalletNewPasswordForm(std::optional<QString> error, const QString& fieldKey, const QString& buttonName, const QString& buttonText,
                          std::function<void(QString)> onSubmit, QWidget* parent = nullptr, QString firstLabel = {})
        : QWidget(parent), m_confirm(&m_confirmText, nullptr, &m_first.text()), m_onSubmit(std::move(onSubmit)) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        PasswordWidgetArgs first;
        first.width = std::nullopt;
        first.label = firstLabel.isEmpty() ? zk::tr(QStringLiteral("wallet_password")) : firstLabel;
        first.fieldKey = fieldKey;
        first.autofocus = true;
        m_firstWidget = new PasswordWidget(m_first, first);
        col->addWidget(m_firstWidget);
        PasswordWidgetArgs second;
        second.width = std::nullopt;
        second.label = zk::tr(QStringLiteral("wallet_password_confirm"));
        second.fieldKey = fieldKey + QStringLiteral("_confirm");
        // A caller's error, such as one from an earlier attempt, appears under the confirmation
        // field; without one the slot starts empty.
        second.errorText = error.value_or(QString());
        // Submitting from the confirmation field takes the same path as the button; the first
        // field gets no such handler.
        second.onSubmitted = [this](const QString&) { submit(); };
        col->addWidget(new PasswordWidget(m_confirm, second));
        m_ok = new QPushButton(plainButtonText(buttonText));
        m_ok->setObjectName(buttonName);
        m_ok->setProperty("variant", QStringLiteral("filled"));
        m_ok->setMinimumHeight(44);
        col->addSpacing(12);
        col->addWidget(m_ok);
        connect(m_ok, &QPushButton::clicked, this, [this] { submit(); });
    }
    // A form dropped before a valid submit still empties both controllers.
    ~WalletNewPasswordForm() override {
        m_first.text().clear();
        m_confirmText.clear();
    }

private:
    void submit() {
        const QString text = m_first.text().value();
        // A true result from onPasswordValid means refused. The confirmation is checked once the
        // first password has passed, because || stops at the first refusal. Either way the typed
        // text stays and the focus returns to the first field.
        if (m_first.onPasswordValid(text) || m_confirm.onPasswordValid(m_confirmText.value())) {
            m_firstWidget->setFocus();
            return;
        }
        m_first.text().clear();
        m_confirmText.clear();
        // The copy in text was taken before the clearing above, which is why it still holds the
        // password. onSubmit must be set: calling an empty std::function throws.
        m_onSubmit(text);
    }

    PasswordController m_first;
    TextController m_confirmText;
    PasswordController m_confirm;
    PasswordWidget* m_firstWidget = nullptr;
    QPushButton* m_ok = nullptr;
    std::function<void(QString)> m_onSubmit;
};

}  // namespace zk
