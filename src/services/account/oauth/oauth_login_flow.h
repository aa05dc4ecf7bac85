// Sign-in with an identity provider in the system browser, and linking such
// an identity to the signed-in account. The server starts an authorisation
// for a loopback redirect and a PKCE challenge; the browser comes back to
// LoopbackOAuthReceiver, which accepts only the state it launched; the code,
// state and verifier go back to the server, which names the next step
// ("email", then "login", "bind" or "register"), each answered through the
// step-up dialog. The client never sees the provider's tokens.
#pragma once

#include "core/async_util.h"
#include "core/one_shot_timer.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "platform/oauth/external_launchers.h"
#include "services/account/step_up/step_up_request.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace zk {

class LoopbackOAuthReceiver;
class OAuthPrompts;
class OAuthRepository;

// The loopback receivers opened when a provider was picked (so the port is
// bound before a run needs it), shared by every flow of the app.
class OAuthReceivers {
public:
    // Closing first ends a pending wait; deleting later lets a receiver that
    // is inside its own socket handler finish it.
    struct Closer {
        void operator()(LoopbackOAuthReceiver* receiver) const;
    };
    using ReceiverPtr = std::unique_ptr<LoopbackOAuthReceiver, Closer>;

    // launcher: how the receivers open the authorisation address (empty: the
    // desktop's browser; tests hand in a fake one).
    explicit OAuthReceivers(UrlLauncher launcher = {});
    ~OAuthReceivers();
    OAuthReceivers(const OAuthReceivers&) = delete;
    OAuthReceivers& operator=(const OAuthReceivers&) = delete;

    // Opens the receiver for provider now, replacing and closing an earlier one.
    void prime(const QString& provider);
    // Whether a primed receiver waits for provider.
    bool isPrimed(const QString& provider) const;
    // The receiver primed for provider, taken out; none when nothing waits.
    ReceiverPtr take(const QString& provider);
    // A new receiver, not primed for anyone; none when the port cannot be bound.
    ReceiverPtr open() const;

private:
    UrlLauncher m_launcher;
    std::map<QString, ReceiverPtr> m_byProvider;
};

// Everything a run uses; the register function hands a flow the app's, tests
// hand in fakes.
struct OAuthLoginHooks {
    // Link an identity to the signed-in account instead of signing in.
    bool forLink = false;
    // After a committed link.
    std::function<void()> onLinked;
    std::chrono::milliseconds waitLimit = std::chrono::seconds(300);
    // Opens the step-up dialog; completes when it has closed.
    std::function<QCoro::Task<>(StepUpRequest request, StepUpCompletion onFinish)> openValidate;
    // Creates a signing key under a handle; its public key text.
    std::function<QCoro::Task<QString>(QString handle)> makeKey;
    std::function<QCoro::Task<>(QString handle)> dropKey;
    std::function<QCoro::Task<>(QString handle, QString sn)> bindKey;
    std::function<QCoro::Task<>(QString handle, QString sn)> bindTotp;
    // Starts the session from the final reply.
    std::function<QCoro::Task<>(Json reply)> completeLogin;
    // This device's description in its text form.
    std::function<QCoro::Task<QString>()> deviceInfo;
    std::function<QCoro::Task<bool>()> googleAllowed;
    // Shows a translated message of key.
    std::function<void(const QString& key, MessageType type)> say;
    OAuthRepository* repo = nullptr;
    OAuthPrompts* prompts = nullptr;
    // The receivers primed when a provider was picked; none: each run opens its own.
    OAuthReceivers* receivers = nullptr;
    // The wait's time limit runs on these (the system's timers when none).
    OneShotTimerFactory timers;

    // Every empty hook filled with answers of "nothing" (no repository, no
    // prompts, no keys, no dialog).
    OAuthLoginHooks withDefaults() const;
};

class OAuthLoginFlow {
public:
    static constexpr int kEmailMax = 320;

    explicit OAuthLoginFlow(OAuthLoginHooks hooks = {});
    // A run still waiting for the browser ends with nothing.
    ~OAuthLoginFlow();
    OAuthLoginFlow(const OAuthLoginFlow&) = delete;
    OAuthLoginFlow& operator=(const OAuthLoginFlow&) = delete;

    bool running() const { return static_cast<bool>(m_run); }
    // One sign-in or link; completes when it has ended, whatever the outcome.
    // While one runs, another only closes the provider's primed receiver.
    QCoro::Task<> run(QString provider);

private:
    struct Run;
    using HooksPtr = std::shared_ptr<const OAuthLoginHooks>;
    static QCoro::Task<> steps(HooksPtr hooks, std::shared_ptr<Run> run);
    static QCoro::Task<> browser(HooksPtr hooks, std::shared_ptr<Run> run);
    static QCoro::Task<> afterCallback(HooksPtr hooks, std::shared_ptr<Run> run, Json value);
    static QCoro::Task<> verify(HooksPtr hooks, Json value);
    // The key of a registration made, the step posted and its answer followed; finished set once it is done.
    static QCoro::Task<> postVerify(HooksPtr hooks, QString handle, QString path, Json body, ValidateType type,
                                    std::shared_ptr<bool> finished);
    static QCoro::Task<> finish(HooksPtr hooks, QString handle, Json reply, bool madeKey);
    static QCoro::Task<> afterLink(HooksPtr hooks);
    // Opens the dialog for the plan of a first reply; false when there was none.
    static QCoro::Task<bool> answer(HooksPtr hooks, QString path, Json body, Result first, ValidateType type,
                                    StepUpCompletion onFinish, std::function<void(const Result&)> onBusinessError = {});

    HooksPtr m_hooks;
    std::shared_ptr<Run> m_run;
    Liveness m_live;
};

}  // namespace zk
