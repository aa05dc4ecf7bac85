// "/main/login_password" and "/main/trading_password": a new secret typed
// twice; only its verifier under a fresh salt leaves the device, and the
// change completes through the server's step-up. A new login password signs
// the account out; a new trading PIN is marked in the session record.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/settings/account_settings_deps.h"
#include "widgets/password_controller.h"
#include "widgets/text_controller.h"
#include "widgets/verify_code_controller.h"

#include <QPointer>

#include <memory>

namespace zk {

class LoginPasswordController : public BaseController {
    Q_OBJECT
public:
    explicit LoginPasswordController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~LoginPasswordController() override;

    void onInit() override;

    PasswordController& pwdController() const { return *m_pwd; }
    PasswordController& confirmPwdController() const { return *m_confirm; }
    // Both inputs keep their rules (and the first equals the second).
    bool inputsValid() const;

    void onConfirm();
    QCoro::Task<> confirmTask();
    QCoro::Task<> onFinish(Json reply);

private:
    // The toast, then the sign-out; needs nothing of the page.
    static QCoro::Task<> signOutAfterChange(AuthService* session);

    std::unique_ptr<AccountPageContext> m_ctx;
    TextController m_pwdText;
    TextController m_confirmText;
    std::unique_ptr<PasswordController> m_confirm;
    std::unique_ptr<PasswordController> m_pwd;
};

class TradingPasswordController : public BaseController {
    Q_OBJECT
public:
    explicit TradingPasswordController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~TradingPasswordController() override;

    void onInit() override;

    VerifyCodeController& tdPwdController() const { return *m_pwd; }
    VerifyCodeController& confirmTdPwdController() const { return *m_confirm; }
    bool inputsValid() const;

    void onConfirm();
    QCoro::Task<> confirmTask();
    QCoro::Task<> onFinish(Json reply);

private:
    std::unique_ptr<AccountPageContext> m_ctx;
    TextController m_pwdText;
    TextController m_confirmText;
    std::unique_ptr<VerifyCodeController> m_confirm;
    std::unique_ptr<VerifyCodeController> m_pwd;
};

}  // namespace zk
