// "/guide/reset_password": the account and a new password typed twice; the
// accepted "/auth/reset-password" sends the user back to sign in.
#pragma once

#include "features/account/guide_auth/guide_auth_page.h"
#include "widgets/password_controller.h"
#include "widgets/text_controller.h"

#include <memory>

namespace zk {

class ResetPasswordController : public GuideAuthPage {
    Q_OBJECT
public:
    explicit ResetPasswordController(GuideAuthDeps deps = {});
    ~ResetPasswordController() override;

    void onInit() override;

    PasswordController& pwdCtrl() const { return *m_pwd; }
    PasswordController& confirmPwdCtrl() const { return *m_confirm; }
    // The "next" button's focus.
    FocusNode& nextFocus() const { return *m_nextFocus; }

    void onReset();
    QCoro::Task<> resetTask();
    QCoro::Task<> onFinish(Json reply);

private:
    TextController m_confirmText;
    std::unique_ptr<FocusNode> m_nextFocus;
    std::unique_ptr<PasswordController> m_confirm;
    std::unique_ptr<PasswordController> m_pwd;
};

}  // namespace zk
