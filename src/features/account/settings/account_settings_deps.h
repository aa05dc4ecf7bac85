// What the account settings pages (the hub, the bind pages, both passwords,
// the user name, the profile and the phrase) are built with, and the context
// their controllers share: the page's bar, the step-up rule of a first reply,
// the active session record and its re-save, toasts and leaving the page.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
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

class AuthService;
class Dialogs;
class PageChrome;
class SessionPassHasher;
class ShellSlot;
class StepUpVerifier;
class UserRepository;
class UserSafeStore;
struct ConfirmDialogArgs;

// The page's sheets and dialogs the controllers await (the window fills them).
struct AccountSettingsPorts {
    // The deletion's waiting-period sheet: 1, 3 or 6 months, none when dismissed.
    std::function<QCoro::Task<std::optional<int>>()> pickDeletePeriod;
    // A notice with one button ("confirm"); completes when it is closed.
    std::function<QCoro::Task<>(QString title, QString text)> notice;
    // A yes/no dialog; none: every question answers no.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
};

// None of the pointers is owned. users and auth are required.
struct AccountSettingsDeps {
    UserRepository* users = nullptr;
    AuthService* auth = nullptr;
    // The step-up dialog, found when a plan comes (none: the refusal is shown).
    std::function<StepUpVerifier*()> stepUp;
    // The hasher of new passwords and PINs (none: the kit's registered one).
    SessionPassHasher* hasher = nullptr;
    AccountSettingsPorts ports;
    // Whether a feature key is on (none: every key is off).
    std::function<bool(const QString& key)> featureOn;
    // Warns before a wallet of sn held here goes with the account; false stops.
    // None: the account keeps no wallet here.
    std::function<QCoro::Task<bool>(QString sn)> confirmWalletRemoval;
    // Removes the active account from this device (signs out, wipes its data).
    std::function<QCoro::Task<>(QString sn)> removeAccount;
    // Opens a page and completes when it is closed (none: nothing opens).
    std::function<QCoro::Task<>(RouteId id)> openAndWait;
    // Opens a page without waiting (none: nothing opens).
    std::function<void(RouteId id)> open;
    // Leaves the page shown (default: back to the hub).
    std::function<void()> closePage;
    PageChrome* chrome = nullptr;      // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/main" shell
    TimeSource time;                   // the user name's countdown
    QIcon refreshIcon;
};

class AccountPageContext {
public:
    explicit AccountPageContext(AccountSettingsDeps deps);
    ~AccountPageContext();
    AccountPageContext(const AccountPageContext&) = delete;
    AccountPageContext& operator=(const AccountPageContext&) = delete;

    const AccountSettingsDeps& deps() const { return m_deps; }
    UserRepository& users() const { return *m_deps.users; }
    AuthService& auth() const { return *m_deps.auth; }
    UserSafeStore& safe() const;
    PageChrome& chrome() const { return *m_deps.chrome; }
    // A fresh page in the bar: the title, and a refresh action when given one.
    void enterPage(const QString& titleKey, std::function<void()> refresh = {}) const;
    bool featureOn(const QString& key) const { return m_deps.featureOn && m_deps.featureOn(key); }

    // A first reply whose value is a map is the server's plan: the step-up
    // dialog posts the same path and body until it is accepted and then runs
    // done. Unless a dialog is open already (then nothing). Any other refusal
    // is left to the transport's toast. Completes when the dialog has closed.
    QCoro::Task<> stepUp(Result first, QString path, Json body, ValidateType type, StepUpCompletion done,
                         bool binding = true) const;
    // The first post's answer: done at once when it went through, else the step-up its plan asks for.
    QCoro::Task<> finishOrStepUp(Result first, QString path, Json body, ValidateType type, StepUpCompletion done,
                                 bool binding = true) const;
    // Hashes a new password or PIN under a fresh random salt ("" for a blank one).
    QCoro::Task<QString> hashNew(QString secret) const;
    // Saves the active session record again.
    QCoro::Task<> saveSafe() const;
    QCoro::Task<bool> confirm(ConfirmDialogArgs args) const;
    void closePage() const;
    static void toast(const QString& text, MessageType type);

private:
    AccountSettingsDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
};

}  // namespace zk
