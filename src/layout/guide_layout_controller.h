// The "/guide" shell of the signed-out pages (sign in, register, reset).
#pragma once

#include "layout/shell_controller.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class GuideLayoutController;

// The account field of the guide pages (the UI kit's user-name field).
class AccountField {
public:
    virtual ~AccountField() = default;
    // Opens the country chooser, stores the pick and validates the owner's form.
    virtual void onChooseCountry() = 0;
};

// What the guide shell needs of the session service: the start-up app lock
// that was put off until sign-in.
class GuideLoginGate {
public:
    virtual ~GuideLoginGate() = default;
    virtual bool appLockDeferred() const = 0;
    // Runs the app-lock gate, then continues to then (the after-login route when none).
    virtual void unlockForLogin(std::optional<QString> then) = 0;
};

class GuideLayoutController : public ShellController {
    Q_OBJECT
public:
    // Builds the account field over the shell's account text, with the shell's
    // form check as its continue action (the route page passes the one of
    // ShellParts; without one the shell has no account field).
    using AccountFieldFactory = std::function<std::unique_ptr<AccountField>(
        GuideLayoutController& owner, Rx<QString>& accountText, std::function<void()> onContinue)>;

    // loginGate: the app lock put off until sign-in, run when the page is
    // ready (none: nothing is put off); slot: the "/guide" shell's (ShellSlots::guide).
    explicit GuideLayoutController(AccountFieldFactory accountField = {}, GuideLoginGate* loginGate = nullptr,
                                   const ShellSlot* slot = nullptr);
    ~GuideLayoutController() override;

    void onInit() override;
    void onReady() override;

    // Checks the form before a guide page submits; calls callback and answers
    // true when it passes.
    bool onFormValid(const std::function<void()>& callback = {});

    Rx<QString>& accountText() { return m_accountText; }
    Rx<QString>& accountKind() { return m_accountKind; }
    Rx<QString>& dialCode() { return m_dialCode; }
    AccountField* userNameController() const { return m_userName.get(); }

    // The "then" parameter of the present route, none when absent.
    static std::optional<QString> currentThen();

private:
    Rx<QString> m_accountText;
    Rx<QString> m_accountKind{QStringLiteral("username")};
    Rx<QString> m_dialCode;
    AccountFieldFactory m_makeAccountField;
    GuideLoginGate* m_loginGate;
    std::unique_ptr<AccountField> m_userName;
};

}  // namespace zk
