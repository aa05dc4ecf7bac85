// "/main/profile" (display name and remark, saved without step-up) and
// "/main/antiphish" (the anti-phishing phrase the settings pages' header
// shows; a change may pass the step-up). Both update the session record,
// save it and bump the profile revision the header follows.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/settings/account_settings_deps.h"
#include "widgets/form_field_controller.h"

#include <memory>

namespace zk {

class ProfileController : public BaseController {
    Q_OBJECT
public:
    explicit ProfileController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~ProfileController() override;

    void onInit() override;

    FormFieldController& nameCtrl() const { return *m_nameCtrl; }
    FormFieldController& remarkCtrl() const { return *m_remarkCtrl; }
    FocusNode& confirmFocus() const { return *m_confirmFocus; }
    // The form's check (and the fields' own rules, which also hold without a view).
    bool onFormValid() const;

    void loadProfile();
    void onConfirm();
    QCoro::Task<> loadTask();
    QCoro::Task<> confirmTask();

protected:
    void retranslate() override;

private:
    std::unique_ptr<AccountPageContext> m_ctx;
    std::unique_ptr<FocusNode> m_confirmFocus;
    std::unique_ptr<FormFieldController> m_remarkCtrl;
    std::unique_ptr<FormFieldController> m_nameCtrl;
};

class AntiPhishController : public BaseController {
    Q_OBJECT
public:
    explicit AntiPhishController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~AntiPhishController() override;

    void onInit() override;

    FormFieldController& antiPhishController() const { return *m_phrase; }

    void loadAntiPhish();
    void onConfirm();
    QCoro::Task<> loadTask();
    QCoro::Task<> confirmTask();
    QCoro::Task<> onFinish(Json reply);

protected:
    void retranslate() override;

private:
    std::unique_ptr<AccountPageContext> m_ctx;
    std::unique_ptr<FormFieldController> m_phrase;
};

}  // namespace zk
