// What one step-up dialog's steps draw besides the controller itself: the
// texts of the inputs kept in step with the controller's, the kit's field
// controllers over them, and the controller seen as the kit's captcha step and
// authenticator set-up. Made with the dialog, gone with it.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "widgets/captcha_controllers.h"
#include "widgets/password_controller.h"
#include "widgets/text_controller.h"
#include "widgets/totp_setup.h"
#include "widgets/verify_code_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class AuthenticatorStore;
class ClipboardGuard;

struct ValidateInputsDeps {
    ClipboardGuard* clipboard = nullptr;          // none: the secret cannot be copied
    AuthenticatorStore* authenticator = nullptr;  // none: no authenticator on this device
    VerifyCodeSender* sender = nullptr;           // default: the kit's
    std::function<void(const QUrl&)> openUrl;     // default: the desktop's browser
    std::function<void(const QString&, MessageType)> toast;  // default: the snackbar
    std::optional<TimeSource> time;
};

class ValidateInputs : public QObject, public CaptchaStep, public TotpSetup {
    Q_OBJECT
public:
    static constexpr const char* kSendEmailPath = "/auth/send-email";
    static constexpr const char* kSendSmsPath = "/auth/send-sms";

    explicit ValidateInputs(ValidateController& controller, ValidateInputsDeps deps = {}, QObject* parent = nullptr);
    ~ValidateInputs() override;

    ValidateController& controller() const { return *m_controller; }
    FocusNode& codeFocus() const { return *m_codeFocus; }
    PasswordController& password() const { return *m_password; }
    VerifyCodeController& trading() const { return *m_trading; }
    VerifyCodeController& email() const { return *m_email; }
    VerifyCodeController& sms() const { return *m_sms; }
    VerifyCodeController& totpCode() const { return *m_totpCode; }
    // The clock the code fields count with.
    TimeSource time() const { return m_deps.time.value_or(TimeSource::system()); }

    // CaptchaStep.
    const Rx<QList<QByteArray>>& images() const override { return m_controller->captchaImages(); }
    const Rx<Json>& meta() const override { return m_controller->captchaMeta(); }
    void addResetHook(QObject* ctx, std::function<void()> hook) override;
    void sbsvCaptcha(QList<double> answer) override;

    // TotpSetup.
    const Rx<TotpInfo>& info() const override { return m_controller->totpInfo(); }
    void addLocalTwoFa() override;
    // The secret goes through the clipboard guard, which empties the clipboard
    // again; at the latest when the dialog goes.
    void copySecret() override;
    void openDownload() override;

private:
    // Keeps a kit text and a controller text equal, both ways.
    void bind(TextController& text, Rx<QString>& source);
    QCoro::Task<> addLocalTask(QString uri);
    void say(const QString& text, MessageType type) const;

    QPointer<ValidateController> m_controller;
    ValidateInputsDeps m_deps;
    std::unique_ptr<FocusNode> m_codeFocus;
    TextController m_passwordText, m_tradingText, m_emailText, m_smsText, m_totpText;
    std::unique_ptr<PasswordController> m_password;
    std::unique_ptr<VerifyCodeController> m_trading, m_email, m_sms, m_totpCode;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_resetHooks;
    QPointer<ClipboardGuard> m_guard;  // the deps' guard, which may go first
    QStringList m_copied;              // the secrets copied from this dialog
};

}  // namespace zk
