// "/guide/registrar": the account, a password and an invitation code; the
// first "/auth/register" carries a new signing key made under the account
// name, and the accepted reply moves that key to the new account.
#pragma once

#include "core/rx.h"
#include "features/account/guide_auth/guide_auth_page.h"
#include "widgets/form_field_controller.h"
#include "widgets/password_controller.h"

#include <memory>

namespace zk {

class RegistrarController : public GuideAuthPage {
    Q_OBJECT
public:
    static constexpr int kCodeMin = 3;
    static constexpr int kCodeMax = 13;

    explicit RegistrarController(GuideAuthDeps deps = {});
    ~RegistrarController() override;

    void onInit() override;

protected:
    // The invitation code field's label.
    void retranslate() override;
public:

    PasswordController& passwordCtrl() const { return *m_password; }
    FormFieldController& promotionCtrl() const { return *m_promotion; }
    const Rx<bool>& busy() const { return m_busy; }

    // The "next" button.
    void onRegister();
    QCoro::Task<> registerTask();
    QCoro::Task<> onFinish(Json reply);

private:
    QCoro::Task<> submitRegistration(QString name);
    // Posts the registration and answers its plan; sets finished once the
    // dialog accepted it. Ends early when the page closed.
    QCoro::Task<> postRegistration(QString name, QString pwd, QString publicKey, std::shared_ptr<bool> finished);

    std::unique_ptr<PasswordController> m_password;
    std::unique_ptr<FormFieldController> m_promotion;
    Rx<bool> m_busy{false};
};

}  // namespace zk
