// The three bind pages ("/main/bind_email", "/main/bind_phone",
// "/main/bind_totp") on one base: the credential's bind state, binding one
// (the step-up's code goes to the new address) and unbinding one when the
// unbind rules keep another way to sign in.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "features/account/settings/account_settings_deps.h"
#include "models/account/common/unbind_rule.h"
#include "widgets/text_controller.h"
#include "widgets/user_name_controller.h"

#include <memory>

namespace zk {

// What differs between the three pages.
struct BindPageSpec {
    int type = bindEmail;
    QString titleKey;
    QString bindPath;
    QString unbindPath;
    ValidateType operation = ValidateType::updateEmail;
    QString tipKey;
    QString warningKey;  // "" for none
    bool hasInput = true;

    static BindPageSpec email();
    static BindPageSpec phone();
    static BindPageSpec totp();
};

class BindBaseController : public BaseController {
    Q_OBJECT
public:
    BindBaseController(AccountSettingsDeps deps, BindPageSpec spec, QObject* parent = nullptr);
    ~BindBaseController() override;

    void onInit() override;

    const BindPageSpec& spec() const { return m_spec; }
    const Rx<bool>& bound() const { return m_bound; }
    const Rx<bool>& loaded() const { return m_loaded; }
    // The state could not be read (loadResult() says why); loadState() tries again.
    const Rx<bool>& loadFailed() const { return m_loadFailed; }
    const Result& loadResult() const { return m_loadResult; }
    const Rx<QString>& boundValue() const { return m_boundValue; }
    TextController& accountText() { return m_accountText; }
    // The account input's state; null on the authenticator page.
    UserNameController* accountName() const { return m_accountName.get(); }
    bool needsAccountInput() const { return !m_bound.get() && m_accountName; }
    // What the step-up binds: "" unless an input is needed; a phone with its dialing code.
    QString bindTarget() const;

    void loadState();
    void onConfirm();
    QCoro::Task<> loadStateTask();
    QCoro::Task<> confirmTask();
    QCoro::Task<> onFinish(Json reply);

protected:
    void retranslate() override;

private:
    std::unique_ptr<AccountPageContext> m_ctx;
    BindPageSpec m_spec;
    Rx<bool> m_bound{false};
    Rx<bool> m_loaded{false};
    Rx<bool> m_loadFailed{false};
    Result m_loadResult;
    Rx<QString> m_boundValue;
    TextController m_accountText;
    std::unique_ptr<UserNameController> m_accountName;
};

class BindEmailController : public BindBaseController {
    Q_OBJECT
public:
    explicit BindEmailController(AccountSettingsDeps deps) : BindBaseController(std::move(deps), BindPageSpec::email()) {}
};

class BindPhoneController : public BindBaseController {
    Q_OBJECT
public:
    explicit BindPhoneController(AccountSettingsDeps deps) : BindBaseController(std::move(deps), BindPageSpec::phone()) {}
};

class BindTotpController : public BindBaseController {
    Q_OBJECT
public:
    explicit BindTotpController(AccountSettingsDeps deps) : BindBaseController(std::move(deps), BindPageSpec::totp()) {}
};

}  // namespace zk
