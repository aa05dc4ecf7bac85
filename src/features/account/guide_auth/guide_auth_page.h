// What the three signed-out pages (sign in, register, reset the password)
// share: the account field over the guide shell's account text, the services
// they finish through, and the answer to a first reply that may carry a
// verification plan.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "layout/guide_layout_controller.h"
#include "routing/app_pages.h"
#include "services/account/step_up/step_up_request.h"
#include "services/account/step_up/validate_type.h"

#include <QIcon>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AccountRepository;
class AuthService;
class AuthenticatorStore;
class SessionPassHasher;
class SignKeyStore;
class StepUpVerifier;
class PasswordController;
class UserNameController;

// What the pages use, handed in by their registration.
struct GuideAuthDeps {
    AccountRepository* repo = nullptr;
    // None: a plan cannot be answered, the refusal is shown.
    StepUpVerifier* stepUp = nullptr;
    SignKeyStore* keys = nullptr;
    AuthenticatorStore* authenticators = nullptr;
    AuthService* auth = nullptr;
    SessionPassHasher* hasher = nullptr;
    // Replaces every route with a location (default: the router's shell switch).
    std::function<void(const QString&)> replaceAll;
    std::function<void(const QString&, MessageType)> toast;
    // Whether a feature key is on (none: every key is off).
    std::function<bool(const QString& key)> featureOn;
    // Fetches the feature flags again (the login page asks on each visit).
    std::function<QCoro::Task<>()> reloadFeatures;
    // The invitation code's icon (drawn by the view's kit).
    QIcon badgeIcon;
    // Shows the more sign-in options sheet; its answer, none when closed.
    std::function<QCoro::Task<std::optional<QString>>()> moreSheet;
    // The login page's sign-in with a provider the sheet answered (none: "oauth_unsupported").
    std::function<QCoro::Task<>(QString provider)> oauthSignIn;
    // Opens another page of the sign-in shell (none: nothing opens).
    std::function<void(RouteId)> openPage;
    // Signs in with an external wallet (none: not on this build).
    std::function<QCoro::Task<>()> walletExternal;
    // Clears what an interrupted external-wallet sign-in left, started with the login page.
    std::function<QCoro::Task<>()> walletSweep;
    // The "/guide" shell the page's bar goes to, and the app lock put off until sign-in.
    const ShellSlot* shell = nullptr;
    GuideLoginGate* loginGate = nullptr;
};

// A reply entry as text: a text as it is, a whole number written out, else "".
QString replyText(const Json& value, const char* key);

// A finished task, for a completion whose page is gone.
QCoro::Task<> noTask();

// The account field of a guide page: the kit's user-name state over the
// shell's account text, kind and dialing code.
class GuideAccountField : public AccountField {
public:
    GuideAccountField(GuideLayoutController& owner, std::function<void()> onContinue);
    ~GuideAccountField() override;
    void onChooseCountry() override;
    UserNameController& controller() const { return *m_controller; }

private:
    std::unique_ptr<UserNameController> m_controller;
};

class GuideAuthPage : public GuideLayoutController {
    Q_OBJECT
public:
    GuideAuthPage(GuideAuthDeps deps, QString titleKey);
    ~GuideAuthPage() override;

    void onInit() override;

    // Null before onInit.
    GuideAccountField* accountField() const;
    // The validated account text (a phone with its dialing code).
    QString account() const;
    const GuideAuthDeps& deps() const { return m_deps; }

protected:
    // Opens the step-up dialog for the plan of a first reply and waits for it.
    // A reply without a plan ends here: the transport has shown a failure; a
    // success or an unreadable plan gets a message of its own. False when no
    // dialog opened.
    QCoro::Task<bool> answerPlan(QString path, Json body, Result first, ValidateType type, StepUpCompletion done);
    // A new password hashed for the server under a fresh salt ("" for a blank
    // one); runs the key exchange first when no session has set the hasher yet.
    QCoro::Task<QString> hashNewPassword(const PasswordController& password);
    // Moves the keys and authenticator entries kept under the typed account to sn.
    QCoro::Task<> bindToSn(QString account, QString sn);
    void say(const QString& key, MessageType type = MessageType::fail) const;
    // True once the page closed (after an await: stop).
    bool pageGone() const { return isClosed(); }

private:
    GuideAuthDeps m_deps;
    QString m_titleKey;
};

}  // namespace zk
