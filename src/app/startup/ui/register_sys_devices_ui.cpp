/*
 * Registers three pages: the staff devices, the staff key and the first-login set-up. The devices
 * page gets one shared set of callbacks, while the other two get factories that build a new set on
 * each call. In the set-up, the password is hashed before setup takes the hash and a code,
 * generateTotp supplies the secret, and addLocal can put that secret into the app's own
 * authenticator. Session objects that may go away are held by QPointer and checked on use; the
 * repositories, key service and flow pages are plain pointers that must outlive the pages.
 */
#include "app/startup/ui/register_sys_devices_ui.h"

#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "crypto/pass_hasher.h"
#include "features/staff/sys_roles/ui/register_sys_devices_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/session/user_safe_store.h"
#include "services/staff/signing/admin_key_service.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace zk {

void registerSysDevicesUi(SysDevicesUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    QPointer<AuthService> auth = ui.auth;
    FlowDetailPages* pages = ui.flowPages;
    auto deps = std::make_shared<SysDevicesPagesDeps>();
    deps->post = [sysadmin](QString path, Json body) { return sysadmin->post(std::move(path), std::move(body), true); };
    // A factory for the writer rather than the writer itself, so the verifier is read when a write
    // is prepared and not at registration, when it may still be null.
    deps->write = [sysadmin, stepUp] { return staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr); };
    deps->authSn = [auth] { return auth ? auth->sn() : QString(); };
    deps->openFlow = [pages](QString instId) -> QCoro::Task<> {
        // Without flow pages the request ends at once as a finished task and nothing opens.
        if (!pages) return readyTask();
        return openFlowDetail(pages, std::move(instId));
    };
    deps->toastSuccess = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    registerSysDevicesPages(deps);

    AdminKeyService* keys = ui.staffKeys;
    registerStaffKeyPage([keys] {
        StaffKeyDeps k;
        // With no key service these five callbacks stay unset, while the confirmation and the
        // toasts below are still provided.
        if (keys) {
            k.status = [keys] { return keys->status(); };
            k.localKey = [keys] { return keys->localKey(); };
            k.apply = [keys] { return keys->apply(); };
            k.cancel = [keys] { return keys->cancel(); };
            k.regenerate = [keys] { return keys->regenerate(); };
        }
        k.confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            Dialogs* dialogs = windowDialogs();
            if (!dialogs) return readyTask(false);
            return dialogs->confirmDialog(std::move(args));
        };
        k.toastSuccess = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
        k.toastFailure = [](QString text) { SnackbarUtil::say(text, MessageType::fail); };
        return k;
    });

    AccountRepository* accounts = ui.accounts;
    QPointer<AuthenticatorStore> authenticator = ui.authenticator;
    QPointer<ClipboardGuard> clipboard = ui.clipboard;
    // Copied by value, so the caller's TimeSource need not outlive this call; null falls back to
    // the system clock.
    const TimeSource time = ui.time ? *ui.time : TimeSource::system();
    registerAccountSetupPage([auth, sysadmin, accounts, authenticator, clipboard, time] {
        AccountSetupDeps s;
        // The number is read once per page build. generateTotp and addLocal below use this same
        // copy, so the secret asked for and the stored entry belong to one account even if the
        // session changes meanwhile.
        s.sn = auth ? auth->sn() : QString();
        s.deadline = [auth] { return auth ? auth->setupDeadline().get() : qint64(0); };
        s.time = time;
        // A coroutine lambda reads its captures from the closure object, not from its own frame,
        // so the closure has to live until the last resume. The lambdas here that await are
        // wrapped in keepCaptures for that. A vanished session throws instead of returning an
        // empty hash, which could otherwise be passed on to setup.
        s.hash = keepCaptures([auth](QString plain) -> QCoro::Task<QString> {
            if (!auth) throw std::logic_error("the session is gone");
            co_return co_await auth->userSafe().passHasher().hash(std::move(plain));
        });
        s.setup = [sysadmin](QString hash, QString code) { return sysadmin->setup(std::move(hash), std::move(code)); };
        const QString sn = s.sn;
        s.generateTotp = keepCaptures([accounts, sn]() -> QCoro::Task<std::optional<TotpInfo>> {
            if (!accounts) co_return std::nullopt;
            Reply<TotpInfo> reply = co_await accounts->generateTotp(sn);
            // A refused call and a missing repository both give an empty optional; the server's
            // reason is not passed on.
            if (!reply.result.isSuccess()) co_return std::nullopt;
            co_return std::move(reply.value);
        });
        s.finishSetup = keepCaptures([auth]() -> QCoro::Task<> {
            if (auth) co_await auth->finishSetup();
        });
        s.logout = [auth] {
            // Runs detached because the callback returns nothing to await; the page does not wait
            // for the logout to end.
            if (auth) runDetached(auth->logout(std::nullopt), QStringLiteral("setup logout"));
        };
        // Decided when the page is built: without a store addLocal stays unset. The store is
        // checked again inside, as it can go away while the page is open.
        if (authenticator) {
            // Bound to the account's number, so the code input below offers its current code.
            s.addLocal = keepCaptures([authenticator, sn](QString url) -> QCoro::Task<bool> {
                std::optional<AuthenticatorAccount> account = AuthenticatorAccount::fromOtpauthUri(url);
                // Stays invalid when the address cannot be parsed or the store is gone, so both
                // end in the failure toast.
                AddResult added = AddResult::invalid;
                if (account && authenticator) {
                    account->sn = sn;
                    auto adding = authenticator->add(*account);
                    added = co_await std::move(adding);
                }
                // An entry that is already there serves as well as a new one: adding the same
                // secret twice gives duplicate, shows the success toast and returns true.
                const bool ok = added == AddResult::added || added == AddResult::duplicate;
                SnackbarUtil::say(zk::tr(ok ? QStringLiteral("setup_totp_added") : QStringLiteral("setup_totp_add_failed")),
                                  ok ? MessageType::success : MessageType::fail);
                co_return ok;
            });
        }
        s.copy = [clipboard](QString text) {
            // Leaves before the toast, so "copied" is not shown when nothing was copied.
            if (!clipboard) return;
            clipboard->copy(text);
            SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
        };
        s.clearCopy = [clipboard](QString secret) {
            if (clipboard) clipboard->clearIfHolds(secret);
        };
        return s;
    });
}

}  // namespace zk
