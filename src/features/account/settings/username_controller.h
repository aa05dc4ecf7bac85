// "/main/username": the account's user name and a change of it. While the
// server's cooldown runs the page shows when the next change is allowed and
// counts the time down every second; the change itself passes the step-up.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "features/account/settings/account_settings_deps.h"
#include "widgets/text_controller.h"
#include "widgets/user_name_controller.h"

#include <memory>

namespace zk {

class PeriodicTimer;

class UsernameController : public BaseController {
    Q_OBJECT
public:
    explicit UsernameController(AccountSettingsDeps deps, QObject* parent = nullptr);
    ~UsernameController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QString>& username() const { return m_username; }
    const Rx<bool>& canChange() const { return m_canChange; }
    const Rx<QString>& nextTime() const { return m_nextTime; }
    const Rx<int>& nextIn() const { return m_nextIn; }
    const Rx<bool>& loaded() const { return m_loaded; }
    // The name could not be read (loadResult() says why); loadUsername() tries again.
    const Rx<bool>& loadFailed() const { return m_loadFailed; }
    const Result& loadResult() const { return m_loadResult; }
    // The countdown text of nextIn.
    QString remainText() const;
    TextController& nameText() { return m_nameText; }
    UserNameController& nameCtrl() const { return *m_nameCtrl; }

    void loadUsername();
    void onConfirm();
    QCoro::Task<> loadTask();
    QCoro::Task<> confirmTask();
    QCoro::Task<> onFinish(Json reply);

protected:
    void retranslate() override;

private:
    void startTick();
    void tick();

    std::unique_ptr<AccountPageContext> m_ctx;
    Rx<QString> m_username;
    Rx<bool> m_canChange{true};
    Rx<QString> m_nextTime;
    Rx<int> m_nextIn{0};
    std::unique_ptr<PeriodicTimer> m_ticker;
    Rx<bool> m_loaded{false};
    Rx<bool> m_loadFailed{false};
    Result m_loadResult;
    TextController m_nameText;
    std::unique_ptr<UserNameController> m_nameCtrl;
};

}  // namespace zk
