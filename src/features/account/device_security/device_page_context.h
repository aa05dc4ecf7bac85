// What the controllers of the device page share: the services they call, the
// page's clock, the dialogs they ask, the step-up rule and the snackbars.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DeviceRepository;
class Dialogs;
class PageChrome;
class ShellSlot;
class PasskeyService;
class SessionGateway;
class SignKeyAccess;
class TrustDeviceService;
struct ConfirmDialogArgs;

// The one-field text prompt (the passkey name): the text on confirm, none when cancelled.
struct PromptRequest {
    QString title;
    QString initial;
    int maxLength = 32;
};
using TextPrompt = std::function<QCoro::Task<std::optional<QString>>(PromptRequest request)>;

// What the page is built with (its register function hands in the app's).
// repo, trust and passkeys are required; none of the pointers is owned.
struct DeviceInfoDeps {
    DeviceRepository* repo = nullptr;
    TrustDeviceService* trust = nullptr;
    PasskeyService* passkeys = nullptr;
    SignKeyAccess* signKeys = nullptr;  // default: the trust service's
    StepUpVerifier* stepUp = nullptr;   // none: a refusal with a plan is shown as it is
    Dialogs* dialogs = nullptr;         // none: every confirmation answers no
    SessionGateway* session = nullptr;  // the signed-in account; none: nobody is
    PageChrome* chrome = nullptr;       // default: one over shell
    const ShellSlot* shell = nullptr;   // the "/main" shell; none: the page keeps its bar to itself
    TimeSource time;
    TextPrompt prompt;
    QIcon refreshIcon;
};

class DevicePageContext {
public:
    explicit DevicePageContext(DeviceInfoDeps deps);
    ~DevicePageContext();
    DevicePageContext(const DevicePageContext&) = delete;
    DevicePageContext& operator=(const DevicePageContext&) = delete;

    DeviceRepository& repo() const { return *m_deps.repo; }
    TrustDeviceService& trust() const { return *m_deps.trust; }
    PasskeyService& passkeys() const { return *m_deps.passkeys; }
    SignKeyAccess* signKeys() const;
    const TimeSource& time() const { return m_deps.time; }
    const TextPrompt& prompt() const { return m_deps.prompt; }
    PageChrome& chrome() const;
    const QIcon& refreshIcon() const { return m_deps.refreshIcon; }

    // The confirmation dialog; false without one.
    QCoro::Task<bool> confirm(ConfirmDialogArgs args) const;
    // The step-up rule: a refused call whose value is a map opens the step-up
    // dialog (unless one is open already) and runs done once the same call has
    // gone through; otherwise the refusal is shown when showRefusal is set, and
    // always when no dialog can answer the plan.
    QCoro::Task<> stepUp(Result refused, StepUpRequest request, StepUpVerifier::Completion done,
                         bool showRefusal) const;

    // The signed-in account's sn and name; "" when nobody is signed in.
    QString activeSn() const;
    QString activeName() const;
    static void succeed(const QString& text);
    static void fail(const QString& text);

private:
    DeviceInfoDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
};

// A task that is already done, for callbacks whose controller is gone.
QCoro::Task<> doneTask();
QCoro::Task<bool> doneTask(bool answer);
// Awaits a task that is run for its effect only.
QCoro::Task<> forEffect(QCoro::Task<bool> task);

// Sets a busy flag for the life of a load; cleared also when the load throws,
// and left alone when its owner is gone.
class BusyScope {
public:
    BusyScope(QObject* owner, Rx<bool>& flag) : m_owner(owner), m_flag(&flag) { flag.set(true); }
    ~BusyScope() {
        if (m_owner) m_flag->set(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<QObject> m_owner;
    Rx<bool>* m_flag;
};

}  // namespace zk
