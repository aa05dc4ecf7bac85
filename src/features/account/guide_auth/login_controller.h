// "/guide/login": the account and the agreement, then the verification plan of
// "/auth/login" in the step-up dialog; the accepted reply moves this device's
// keys to the account and starts the session. The door to the other ways in
// (the more-options sheet).
#pragma once

#include "core/rx.h"
#include "features/account/guide_auth/guide_auth_page.h"

#include <QString>

#include <optional>

namespace zk {

class LoginController : public GuideAuthPage {
    Q_OBJECT
public:
    static constexpr const char* kWalletPrefix = "walletlogin:";

    explicit LoginController(GuideAuthDeps deps = {});

    void onInit() override;

    Rx<bool>& agreed() { return m_agreed; }
    // The server refused the last session (taken when the page opens, so it
    // is said once); false when the user signed out or never signed in.
    const Rx<bool>& sessionRefused() const { return m_sessionRefused; }
    // A sign-in is under way (the first post or its dialog).
    const Rx<bool>& busy() const { return m_busy; }
    // This desktop host offers no QR-code login.
    static constexpr bool showQrLogin = false;

    // The "login" button.
    void onLogin();
    QCoro::Task<> loginTask();
    // The dialog's finishing call with the accepted reply's value.
    QCoro::Task<> onFinish(Json reply);
    // The "login_more" button: the sheet, then its answer.
    void openMore();
    QCoro::Task<> moreTask();
    // The more-options sheet's answer (none when it was closed).
    void onMoreAnswer(const std::optional<QString>& answer);
    // The providers and wallet kinds the sheet offers lead nowhere yet on this
    // build; they say so.
    void onOAuth(const QString& provider);
    void onWalletLogin(const QString& kind);

private:
    bool featureOn(const QString& key) const { return deps().featureOn && deps().featureOn(key); }

    Rx<bool> m_agreed{false};
    Rx<bool> m_busy{false};
    Rx<bool> m_sessionRefused{false};
};

}  // namespace zk
