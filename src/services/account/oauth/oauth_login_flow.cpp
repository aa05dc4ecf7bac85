/*
 * Runs one browser sign-in or account link as a chain of coroutines. run refuses a second run and
 * cleans up, steps decides the mode, browser opens the address and waits for the redirect, and
 * then either afterLink or afterCallback, verify and finish follow the server's replies. Replies
 * that ask for more proof pass through answer, which opens the step-up dialog with a completion
 * that carries the chain on. The steps after run work on the hooks and the Run through shared
 * pointers, so they can finish after the flow object is gone.
 */
#include "services/account/oauth/oauth_login_flow.h"

#include "core/caught.h"
#include "core/clock.h"
#include "core/translator.h"
#include "models/account/common/oauth_mode.h"
#include "models/account/common/pkce.h"
#include "models/common/json_read.h"
#include "platform/host_facts.h"
#include "platform/oauth/loopback_oauth_receiver.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "services/account/oauth/oauth_prompts.h"
#include "services/account/step_up/step_up_entry.h"

#include <map>
#include <stdexcept>

namespace zk {

namespace oauth_login_flow_detail {

OAuthReceivers::ReceiverPtr takePrimed(const OAuthLoginHooks& hooks, const QString& provider) {
    return hooks.receivers ? hooks.receivers->take(provider) : OAuthReceivers::ReceiverPtr();
}

QString textAt(const Json& value, const char* key) { return json_read::anyText(json_read::at(value, key)); }

QCoro::Task<> nothing() { co_return; }

// A part the flow was built without.
QCoro::Task<> missing(const char* what) {
    // The co_return below makes this a coroutine, so the exception is kept in the task and comes
    // out where the task is awaited, not where the hook is called.
    throw std::runtime_error(std::string("oauth sign-in: no ") + what);
    co_return;
}

}  // namespace oauth_login_flow_detail

namespace olf = oauth_login_flow_detail;

void OAuthReceivers::Closer::operator()(LoopbackOAuthReceiver* receiver) const {
    if (!receiver) return;
    receiver->close();
    receiver->deleteLater();
}

OAuthReceivers::OAuthReceivers(UrlLauncher launcher) : m_launcher(std::move(launcher)) {}
OAuthReceivers::~OAuthReceivers() = default;

void OAuthReceivers::prime(const QString& provider) {
    // open() runs before the assignment, so the new receiver exists before the old one is closed.
    // When no port could be bound the entry holds null, which isPrimed reports as not primed.
    m_byProvider[provider] = open();  // an earlier one closes
}

bool OAuthReceivers::isPrimed(const QString& provider) const {
    const auto it = m_byProvider.find(provider);
    return it != m_byProvider.end() && it->second;
}

OAuthReceivers::ReceiverPtr OAuthReceivers::open() const {
    return ReceiverPtr(LoopbackOAuthReceiver::open(nullptr, m_launcher));
}

OAuthReceivers::ReceiverPtr OAuthReceivers::take(const QString& provider) {
    const auto it = m_byProvider.find(provider);
    if (it == m_byProvider.end()) return {};
    // Moved out and erased, so that a primed receiver serves a single run. A null entry left by
    // prime comes out as null, the same as no entry.
    ReceiverPtr out = std::move(it->second);
    m_byProvider.erase(it);
    return out;
}

OAuthLoginHooks OAuthLoginHooks::withDefaults() const {
    // Works on a copy and fills only empty hooks. repo, prompts, receivers and onLinked may stay
    // null; the steps that use them check first.
    OAuthLoginHooks h = *this;
    if (!h.openValidate) h.openValidate = [](StepUpRequest, StepUpCompletion) { return olf::missing("step-up dialog"); };
    if (!h.makeKey) {
        h.makeKey = [](QString) -> QCoro::Task<QString> {
            co_await olf::missing("sign keys");
            co_return QString();
        };
    }
    if (!h.dropKey) h.dropKey = [](QString) { return olf::missing("sign keys"); };
    if (!h.bindKey) h.bindKey = [](QString, QString) { return olf::missing("sign keys"); };
    // Does nothing instead of throwing, so a flow without this hook can still get as far as
    // completeLogin.
    if (!h.bindTotp) h.bindTotp = [](QString, QString) { return olf::nothing(); };
    if (!h.completeLogin) h.completeLogin = [](Json) { return olf::missing("session"); };
    if (!h.deviceInfo) h.deviceInfo = []() -> QCoro::Task<QString> { co_return QString(); };
    if (!h.googleAllowed) h.googleAllowed = hostHasOfficialGoogleServices;
    if (!h.say) h.say = [](const QString& key, MessageType type) { SnackbarUtil::say(zk::tr(key), type); };
    if (!h.timers) h.timers = TimeSource::system().oneShot;
    return h;
}

// One run's receiver and overlay, shared with its coroutine so that the
// clean-up runs even when the owner went away meanwhile.
struct OAuthLoginFlow::Run {
    QString provider;
    OAuthReceivers::ReceiverPtr receiver;
    std::function<void()> closeBusy;

    void closeWaiting() {
        // The exchange empties closeBusy before calling it, so the overlay is closed once although
        // both browser and run call this.
        if (auto close = std::exchange(closeBusy, {})) close();
    }
    void closeReceiver() {
        // Closes without releasing: a coroutine may still be waiting on the receiver. run resets
        // the pointer once the steps have ended.
        if (receiver) receiver->close();
    }
};

OAuthLoginFlow::OAuthLoginFlow(OAuthLoginHooks hooks)
    : m_hooks(std::make_shared<const OAuthLoginHooks>(hooks.withDefaults())) {}

OAuthLoginFlow::~OAuthLoginFlow() {
    // The token expires first, so a run that resumes later does not touch m_run. Closing the
    // receiver then ends its wait, while the coroutine's own shared pointer keeps the Run alive.
    m_live.kill();
    if (m_run) m_run->closeReceiver();
}

QCoro::Task<> OAuthLoginFlow::run(QString provider) {
    if (m_run) {
        // The first run goes on with the receiver it took.
        olf::takePrimed(*m_hooks, provider).reset();
        co_return;
    }
    auto state = std::make_shared<Run>();
    state->provider = provider;
    m_run = state;
    const HooksPtr hooks = m_hooks;  // the flow may be gone once the run ends
    const std::weak_ptr<int> alive = m_live.token();
    // caught turns an exception of the steps into a value, so that the clean-up below happens on
    // every outcome before rethrow passes it to the caller.
    auto running = caught([&] { return steps(hooks, state); });
    const Caught<void> ran = co_await std::move(running);
    state->closeWaiting();
    state->receiver.reset();
    // Closes a primed receiver that browser never took, for instance when steps ended early
    // because the provider is not supported.
    olf::takePrimed(*hooks, provider).reset();
    // The token is tested before m_run is read, because m_run is a member of a flow that may have
    // been destroyed during the await.
    if (!alive.expired() && m_run == state) m_run.reset();
    ran.rethrow();
}

QCoro::Task<> OAuthLoginFlow::steps(HooksPtr hooks, std::shared_ptr<Run> run) {
    if (run->provider == QLatin1String("google")) {
        auto asking = hooks->googleAllowed();
        if (!co_await asking) {
            hooks->say(QStringLiteral("oauth_google_no_gms"), MessageType::warn);
            co_return;
        }
    }
    if (!hooks->repo) throw std::runtime_error("oauth sign-in: no repository");
    auto listing = hooks->repo->providers(true);
    // A reply without a value is treated as an empty OAuthInfo, and the mode is worked out from
    // that.
    const Reply<OAuthInfo> info = co_await listing;
    switch (oauthEffectiveMode(info.value.value_or(OAuthInfo{}), run->provider)) {
    case OAuthMode::browser: {
        auto browsing = browser(hooks, run);
        co_await browsing;
        co_return;
    }
    case OAuthMode::native:  // this host has no native sign-in
    case OAuthMode::none: break;
    }
    hooks->say(QStringLiteral("oauth_unsupported"), MessageType::fail);
}

QCoro::Task<> OAuthLoginFlow::browser(HooksPtr hooks, std::shared_ptr<Run> run) {
    // The receiver has to exist before the server is asked, because its redirect address is part
    // of the start request. Without a primed one a new one is opened here.
    run->receiver = olf::takePrimed(*hooks, run->provider);
    if (!run->receiver) {
        run->receiver =
            hooks->receivers ? hooks->receivers->open() : OAuthReceivers::ReceiverPtr(LoopbackOAuthReceiver::open());
    }
    if (!run->receiver) {
        hooks->say(QStringLiteral("oauth_open_failed"), MessageType::fail);
        co_return;
    }
    run->receiver->setReturnText(zk::tr(QStringLiteral("oauth_return_page")));
    // Only the challenge goes out with start. The verifier stays in this coroutine until the
    // callback, where the server can match the two and so tie the code to this run.
    const Pkce pkce = Pkce::create();
    const QString redirect = run->receiver->redirect();
    auto starting = hooks->repo->start(OAuthStartArgs{run->provider, redirect, pkce.challenge}, hooks->forLink);
    const Reply<QString> started = co_await starting;
    const QString address = started.value.value_or(QString());
    if (!started.result.isSuccess() || address.isEmpty()) {
        run->closeReceiver();
        co_return;
    }
    // The receiver learns the state of the address it opens and accepts no other.
    auto launching = run->receiver->launch(address);
    if (!co_await launching) {
        hooks->say(QStringLiteral("oauth_browser_failed"), MessageType::fail);
        run->closeReceiver();
        co_return;
    }
    // closeBusy belongs to the Run and may hold this callback, so a shared pointer here could make
    // the Run keep itself alive. Cancelling closes the receiver, which ends the wait below without
    // a callback.
    const std::weak_ptr<Run> weak = run;
    if (hooks->prompts)
        run->closeBusy = hooks->prompts->showWaiting([weak] {
            if (auto r = weak.lock()) r->closeReceiver();
        });
    auto waiting = run->receiver->wait(hooks->waitLimit, hooks->timers);
    const std::optional<OAuthCallback> redirected = co_await waiting;
    run->closeWaiting();
    // Reached after a cancel, a passed time limit or the flow's destruction; the run ends without
    // a message.
    if (!redirected) {
        run->closeReceiver();
        co_return;
    }
    if (!redirected->error().isEmpty()) {
        hooks->say(QStringLiteral("oauth_denied"), MessageType::fail);
        run->closeReceiver();
        co_return;
    }
    // The redirect is the same text that start received, as OAuth expects when a code is redeemed.
    // The empty last field is the device description, filled in below for a sign-in only.
    OAuthCallbackArgs args{run->provider, redirected->code(), redirected->state(), pkce.verifier, redirect, {}};
    if (hooks->forLink) {
        auto posting = hooks->repo->linkCallback(std::move(args));
        const Result linked = co_await posting;
        run->closeReceiver();
        if (!linked.isSuccess()) co_return;
        auto committing = afterLink(hooks);
        co_await committing;
        co_return;
    }
    auto describing = hooks->deviceInfo();
    args.deviceInfo = co_await describing;
    auto posting = hooks->repo->callback(std::move(args));
    const Reply<OAuthNext> next = co_await posting;
    // The receiver is not needed once the server has replied, and it is closed before any dialog
    // opens, so the port is not held while the user answers.
    run->closeReceiver();
    if (!next.result.isSuccess() || !next.value) co_return;
    auto continuing = afterCallback(hooks, run, next.value->value);
    co_await continuing;
}

QCoro::Task<> OAuthLoginFlow::afterCallback(HooksPtr hooks, std::shared_ptr<Run> run, Json value) {
    Q_UNUSED(run);
    // This step comes before the others: its accepted reply replaces value, and verify then reads
    // the handle and the next step from the new one.
    if (olf::textAt(value, "next") == QLatin1String("email")) {
        if (!hooks->prompts) co_return;
        auto asking = hooks->prompts->askEmail(kEmailMax);
        const std::optional<QString> typed = co_await asking;
        // Trimmed first, then cut, so outer spaces do not use up the limit. A cancelled prompt and
        // a blank address both end the run here.
        const QString email = typed ? typed->trimmed().left(kEmailMax) : QString();
        if (email.isEmpty()) co_return;
        const QString path = QStringLiteral("/auth/oauth/email");
        const Json body{{"account", toStd(olf::textAt(value, "handle"))}, {"email", toStd(email)}};
        auto posting = hooks->repo->step(path, body);
        const Result first = co_await posting;
        // Shared with the completion, which the dialog calls. It is still empty when the dialog
        // was closed without an accepted answer, and the run then stops.
        auto kept = std::make_shared<std::optional<Json>>();
        StepUpCompletion keep = [kept](Json accepted) {
            *kept = std::move(accepted);
            return olf::nothing();
        };
        // A business failure closes the dialog instead of leaving it open.
        auto answering = answer(hooks, path, body, first, ValidateType::oauthEmail, std::move(keep), [](const Result&) {});
        co_await answering;
        if (!*kept) co_return;
        value = std::move(**kept);
    }
    auto verifying = verify(hooks, std::move(value));
    co_await verifying;
}

QCoro::Task<> OAuthLoginFlow::verify(HooksPtr hooks, Json value) {
    const QString handle = olf::textAt(value, "handle");
    // The handle names the sign-in on the server and the key on this device, so nothing can go on
    // without it.
    if (handle.isEmpty()) co_return;
    Json body{{"account", toStd(handle)}};
    const QString next = olf::textAt(value, "next");
    QString path;
    ValidateType type = ValidateType::oauthLogin;
    // Each known step sets its path and dialog type: "register" gives /auth/oauth/register with
    // oauthRegister, and only that one makes a key. An unknown step ends the run before anything
    // is posted.
    if (next == QLatin1String("login")) {
        path = QStringLiteral("/auth/oauth/login");
    } else if (next == QLatin1String("bind")) {
        path = QStringLiteral("/auth/oauth/bind");
        type = ValidateType::oauthBind;
    } else if (next == QLatin1String("register")) {
        path = QStringLiteral("/auth/oauth/register");
        type = ValidateType::oauthRegister;
    } else {
        co_return;
    }
    const bool madeKey = type == ValidateType::oauthRegister;
    auto finished = std::make_shared<bool>(false);
    // Caught so that the key can still be dropped when posting or the dialog throws. finished
    // stays false both then and when the user closes the dialog early.
    auto posting = caught([&] { return postVerify(hooks, handle, path, std::move(body), type, finished); });
    const Caught<void> posted = co_await std::move(posting);
    // A key made for a registration that did not finish has no account.
    if (madeKey && !*finished) {
        auto dropping = hooks->dropKey(handle);
        co_await dropping;
    }
    posted.rethrow();
}

QCoro::Task<> OAuthLoginFlow::postVerify(HooksPtr hooks, QString handle, QString path, Json body, ValidateType type,
                                         std::shared_ptr<bool> finished) {
    const bool madeKey = type == ValidateType::oauthRegister;
    if (madeKey) {
        auto making = hooks->makeKey(handle);
        // The key is made before the post because its public half is part of the registration. The
        // body with it also goes to answer, so the dialog's request carries the same key.
        body["publickey"] = toStd(co_await making);
        body["invcode"] = "";
    }
    auto posting = hooks->repo->step(path, body);
    const Result first = co_await posting;
    // finished is set before finish starts, so from there on finish alone decides what happens to
    // the key and verify no longer drops it.
    StepUpCompletion done = [hooks, handle, madeKey, finished](Json accepted) {
        *finished = true;
        return finish(hooks, handle, std::move(accepted), madeKey);
    };
    auto answering = answer(hooks, path, body, first, type, std::move(done));
    co_await answering;
}

QCoro::Task<> OAuthLoginFlow::finish(HooksPtr hooks, QString handle, Json reply, bool madeKey) {
    // Read before the reply is moved into completeLogin at the end.
    const QString sn = olf::textAt(reply, "sn");
    if (olf::textAt(reply, "token").isEmpty()) {
        // No session to start: nobody is signed in, and a key made for it has no account.
        auto dropping = hooks->dropKey(handle);
        co_await dropping;
        hooks->say(QStringLiteral("signin_reply_unreadable"), MessageType::fail);
        co_return;
    }
    // A registration's key moves from the temporary handle to the account's sn. For "login" and
    // "bind" this run made no key, so whatever lies under the handle is dropped. Both happen
    // before the session starts.
    if (madeKey) {
        auto binding = hooks->bindKey(handle, sn);
        co_await binding;
    } else {
        auto dropping = hooks->dropKey(handle);
        co_await dropping;
    }
    auto moving = hooks->bindTotp(handle, sn);
    co_await moving;
    auto signingIn = hooks->completeLogin(std::move(reply));
    co_await signingIn;
}

QCoro::Task<> OAuthLoginFlow::afterLink(HooksPtr hooks) {
    auto committing = hooks->repo->commitLink();
    const Result committed = co_await committing;
    // A commit accepted at once needs no dialog. Otherwise the same onLinked is called from the
    // dialog's completion, so it runs on either way to a finished link.
    if (committed.isSuccess()) {
        if (hooks->onLinked) hooks->onLinked();
        co_return;
    }
    StepUpCompletion done = [hooks](Json) {
        if (hooks->onLinked) hooks->onLinked();
        return olf::nothing();
    };
    auto answering = answer(hooks, QStringLiteral("/identity/link"), Json::object(), committed,
                            ValidateType::verifyUserSafe, std::move(done));
    co_await answering;
}

QCoro::Task<bool> OAuthLoginFlow::answer(HooksPtr hooks, QString path, Json body, Result first, ValidateType type,
                                         StepUpCompletion onFinish, std::function<void(const Result&)> onBusinessError) {
    // The first reply is expected to be a refusal that carries the plan of checks to pass. Without
    // a plan there is nothing to show in a dialog.
    const std::optional<Json> plan = planFromFirstReply(first);
    if (!plan) {
        // A failure was shown by the transport; anything else cannot go on.
        if (first.isSuccess() || (first.value() && first.value()->is_object()))
            hooks->say(QStringLiteral("signin_reply_unreadable"), MessageType::fail);
        co_return false;
    }
    StepUpRequest request = StepUpRequest::of(std::move(path), std::move(body), type);
    request.plan = *plan;
    // The dialog gets the refusal along with the plan. onBusinessError is empty except for the
    // e-mail step, which passes a handler that does nothing.
    request.refused = first;
    request.onBusinessError = std::move(onBusinessError);
    auto showing = hooks->openValidate(std::move(request), std::move(onFinish));
    co_await showing;
    co_return true;
}

}  // namespace zk
