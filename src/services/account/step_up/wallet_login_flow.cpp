/*
 * Signs in with a wallet, external or held locally, and registers a new account when the server
 * asks for confirmation. run admits one sign-in at a time and owns the error toast and the
 * cleanup; steps fetches a handle, posts it, has the returned plan answered in the step-up dialog
 * and passes the accepted reply to finish. finish completes the session first and only then hands
 * a local wallet over for adoption. The hooks and the Run are shared with the coroutines, so a
 * sign-in can end properly after its owner is destroyed.
 */
#include "services/account/step_up/wallet_login_flow.h"

#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QDebug>

#include <typeinfo>

namespace zk {

namespace wallet_login_flow_detail {

// Lets the default hooks be built over missing services: the error is raised only when such a hook
// is called, and run turns it into the failure toast.
template <typename T>
T& need(T* service, const char* what) {
    if (!service) throw std::runtime_error(std::string("wallet login: no ") + what);
    return *service;
}

// A null value reads as an empty string, so callers need only test isEmpty().
QString textOf(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    return v.is_null() ? QString() : json_read::anyText(v);
}

// A new account's key, made and registered under the confirmation token.
QCoro::Task<Result> registerNewKey(std::shared_ptr<const WalletLoginHooks> hooks, QString token) {
    // No account number exists yet, so the key is stored under the token. The later bindKey and
    // dropKey calls must use that same name. The key comes first because its public half is part
    // of the registration.
    auto making = hooks->makeKey(token);
    const QString publicKey = co_await making;
    auto posting = hooks->repo->registerWallet(
        Json{{"confirm", toStd(token)}, {"publickey", toStd(publicKey)}, {"invcode", ""}});
    const Result registered = co_await posting;
    co_return registered;
}

// The key bound to the new account's number (a new account only), then the sign-in completed.
QCoro::Task<> bindAndComplete(std::shared_ptr<const WalletLoginHooks> hooks, QString account, QString sn, Json reply,
                              bool isNew) {
    // The key is bound before the session is completed, so a failed binding leaves no signed-in
    // session behind. For a returning account no key was made in this run, and there is nothing to
    // bind.
    if (isNew) {
        auto binding = hooks->bindKey(account, sn);
        co_await binding;
    }
    auto completing = hooks->completeLogin(reply);
    co_await completing;
}

}  // namespace wallet_login_flow_detail

// Fills only the hooks the caller left empty, so single ones can be replaced. The lambdas capture
// raw service pointers, which must outlive the returned hooks; the services struct itself need
// not.
WalletLoginHooks walletLoginHooksOver(const WalletLoginServices& services, WalletLoginHooks h) {
    namespace d = wallet_login_flow_detail;
    SignKeyStore* keys = services.keys;
    AuthService* auth = services.auth;
    StepUpVerifier* stepUp = services.stepUp;
    const WalletPorts* wallet = services.wallet;
    if (!h.repo) h.repo = services.repo;
    if (wallet && !h.stash) h.stash = wallet->stash.get();
    if (wallet && !h.vault) h.vault = wallet->vault.get();
    // The captures of a coroutine lambda live in the closure and not in the coroutine's frame, so
    // they must be kept while it is suspended. The hooks that merely return a service's task don't
    // need keepCaptures.
    if (!h.openValidate)
        h.openValidate = keepCaptures([stepUp](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            if (!stepUp) throw std::runtime_error("wallet login: no step-up dialog");
            auto showing = stepUp->showValidate(std::move(request), std::move(onFinish));
            co_await showing;
        });
    if (!h.makeKey) h.makeKey = [keys](QString loginName) { return d::need(keys, "sign keys").generateAndStore(loginName); };
    if (!h.bindKey)
        h.bindKey = [keys](QString loginName, QString sn) { return d::need(keys, "sign keys").bindSn(loginName, sn); };
    if (!h.dropKey) h.dropKey = [keys](QString loginName) { return d::need(keys, "sign keys").remove(loginName); };
    if (!h.completeLogin) h.completeLogin = [auth](Json reply) { return d::need(auth, "session").login(reply); };
    if (!h.confirmRegister)
        h.confirmRegister = keepCaptures([wallet](QString address) -> QCoro::Task<bool> {
            // With nobody to ask, the answer is no: an account is never registered unconfirmed
            // through this default.
            if (!wallet || !wallet->registerConfirm) co_return false;
            auto asking = wallet->registerConfirm(address);
            co_return co_await asking;
        });
    if (!h.registerAddresses)
        h.registerAddresses = [wallet](QString sn, WalletUnlock unlock) {
            return d::need(wallet ? wallet->registrar.get() : nullptr, "address registrar").registerAddresses(sn, unlock);
        };
    return h;
}

// One run's state, shared with its coroutine so that the cleanup runs even
// when the owner went away meanwhile.
struct WalletLoginFlow::Run {
    WalletSignSourcePtr source;
    // Null for an external wallet, which leaves nothing to discard, wipe or adopt.
    WalletPreloginSessionPtr local;
    QString handle;
    // While false, the end of the run discards the staged wallet.
    bool adopted = false;
};

namespace wallet_login_flow_detail {

// Toasts go to the snackbar when the owner gave no say hook.
WalletLoginHooks withSay(WalletLoginHooks hooks) {
    if (!hooks.say) hooks.say = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    return hooks;
}

}  // namespace wallet_login_flow_detail

WalletLoginFlow::WalletLoginFlow(WalletLoginHooks hooks)
    : m_hooks(std::make_shared<const WalletLoginHooks>(wallet_login_flow_detail::withSay(std::move(hooks)))) {}

// Expires the token that a suspended run tests before it touches members again.
WalletLoginFlow::~WalletLoginFlow() { m_live.kill(); }

QCoro::Task<> WalletLoginFlow::runExternal(std::shared_ptr<ExtLoginSigner> signer) {
    auto running = run(std::make_shared<ExternalWalletSignSource>(std::move(signer)), nullptr);
    co_await running;
}

QCoro::Task<> WalletLoginFlow::runLocal(WalletPreloginSessionPtr session) {
    // Without a session nothing starts and nothing is shown.
    if (!session) co_return;
    auto source = std::make_shared<LocalWalletSignSource>(m_hooks->vault, session->stagingSn(), session->unlock());
    auto running = run(std::move(source), session);
    co_await running;
}

QCoro::Task<> WalletLoginFlow::run(WalletSignSourcePtr source, WalletPreloginSessionPtr local) {
    // The session of the first run handed in again is left alone, since dropping it would wipe the
    // wallet that run is still using.
    if (m_running) {
        // The first run goes on; a second wallet must not linger.
        if (local && local != m_session) {
            auto dropping = drop(m_hooks, local);
            co_await dropping;
        }
        co_return;
    }
    m_running = true;
    m_session = local;
    auto state = std::make_shared<Run>();
    state->source = std::move(source);
    state->local = std::move(local);
    // Hooks and token are taken before the first suspension, because this may be gone after any
    // co_await below.
    const auto hooks = m_hooks;
    const std::weak_ptr<int> alive = m_live.token();

    try {
        auto stepping = steps(hooks, state);
        co_await stepping;
    } catch (const std::exception& e) {
        // Logs the type of the exception only, not its text.
        qWarning().noquote() << "walletlogin: failed" << typeid(e).name();
        hooks->say(tr(QStringLiteral("wallet_login_failed")), MessageType::fail);
    }
    // Runs before the owner is checked, so a staged wallet is cleaned up even when the page has
    // closed. A failing discard is swallowed so that wipe is still reached. wipe also follows an
    // adoption, which has finished with the session by now.
    if (state->local) {
        if (!state->adopted && hooks->stash) {
            try {
                auto discarding = hooks->stash->discard(state->local->stagingSn());
                co_await discarding;
            } catch (...) {
            }
        }
        state->local->wipe();
    }
    // The members below no longer exist once the token has expired.
    if (alive.expired()) co_return;
    m_session.reset();
    m_running = false;
}

// Uses its arguments and no member, which lets it go on after the owner is destroyed. A quiet
// co_return means that the failure was already shown or the user declined; exceptions go to run.
QCoro::Task<> WalletLoginFlow::steps(std::shared_ptr<const WalletLoginHooks> hooks, std::shared_ptr<Run> state) {
    namespace d = wallet_login_flow_detail;
    if (!hooks->repo) throw std::runtime_error("wallet login: no repository");
    auto starting = hooks->repo->start();
    const Reply<QString> handle = co_await starting;
    if (!handle.value || handle.value->isEmpty()) co_return;  // the transport showed the failure
    state->handle = *handle.value;

    const Json body = Json{{"account", toStd(state->handle)}};
    auto beginning = hooks->repo->begin(QString::fromLatin1(WalletLoginRepository::kLoginPath), body);
    const Result first = co_await beginning;
    // Only a refusal that carries a plan is answered in the dialog; a success or
    // a map that reads as no plan would open it asking for every step.
    const std::optional<Json> plan = planFromFirstReply(first);
    if (!plan) {
        if (first.isSuccess() || (first.value() && first.value()->is_object()))
            hooks->say(tr(QStringLiteral("signin_reply_unreadable")), MessageType::fail);
        co_return;  // a plain failure was shown by the transport
    }

    StepUpRequest request =
        StepUpRequest::of(QString::fromLatin1(WalletLoginRepository::kLoginPath), body, ValidateType::walletLogin);
    request.plan = *plan;
    request.refused = first;
    request.walletSign = {state->source};
    // Does nothing but has to be set: without a handler the dialog would stay open on a failure
    // meant to end it.
    request.onBusinessError = [](const Result&) {};
    // Shared between this coroutine and the completion, which the dialog may hold for longer.
    // Still empty after the dialog means that no answer was accepted, and the sign-in ends there.
    auto finalReply = std::make_shared<std::optional<Json>>();
    StepUpCompletion onFinish = [finalReply](Json value) -> QCoro::Task<> {
        *finalReply = std::move(value);
        co_return;
    };
    auto dialog = hooks->openValidate(std::move(request), std::move(onFinish));
    co_await dialog;
    if (!*finalReply) co_return;
    const Json reply = finalReply->value();

    // The wallet has no account yet: the reply carries a token to register with instead of a
    // session.
    if (d::textOf(reply, "walletmode") == QLatin1String("confirm")) {
        const QString token = d::textOf(reply, "confirm");
        const QString address = d::textOf(reply, "address");
        if (token.isEmpty() || address.isEmpty()) {
            hooks->say(tr(QStringLiteral("wallet_login_failed")), MessageType::fail);
            co_return;
        }
        auto asking = hooks->confirmRegister(address);
        // Asked before a key is made, so declining leaves nothing to undo.
        if (!co_await asking) co_return;
        // co_await isn't allowed inside a catch handler. caught therefore brings the error out as
        // a value, the key is dropped with an ordinary await, and the rethrow takes the error on
        // to run.
        auto registering = caught([&] { return wallet_login_flow_detail::registerNewKey(hooks, token); });
        const Caught<Result> made = co_await std::move(registering);
        if (made.error) {
            auto dropping = hooks->dropKey(token);
            co_await dropping;
            made.rethrow();
        }
        const Result& registered = *made.value;
        // A registration can also be refused without an exception. The key then belongs to no
        // account and is dropped as well.
        if (registered.isSuccess() && registered.value() && registered.value()->is_object()) {
            // The token is passed as the account because the new key is stored under it.
            auto finishing = finish(hooks, state, token, *registered.value(), address, true);
            co_await finishing;
        } else {
            auto dropping = hooks->dropKey(token);
            co_await dropping;
        }
        co_return;
    }
    // Only a string counts as an address. Anything else becomes an empty one and the login still
    // goes on, unlike the confirm branch, which stops without an address.
    const Json& confirmed = json_read::at(reply, "address");
    const QString address = confirmed.is_string() ? toQString(confirmed.get<std::string>()) : QString();
    auto finishing = finish(hooks, state, state->handle, reply, address, false);
    co_await finishing;
}

QCoro::Task<> WalletLoginFlow::finish(std::shared_ptr<const WalletLoginHooks> hooks, std::shared_ptr<Run> state,
                                      QString account, Json reply, QString confirmedAddress, bool isNew) {
    namespace d = wallet_login_flow_detail;
    const QString sn = d::textOf(reply, "sn");
    // Comes before any adoption: if it throws, adopted is still false and run discards the staged
    // wallet. The error is carried as a value here too, so that dropKey can be awaited.
    auto completing = caught([&] { return d::bindAndComplete(hooks, account, sn, reply, isNew); });
    const Caught<void> completed = co_await std::move(completing);
    if (completed.error) {
        // A returning account's keys were not made in this run and must stay.
        if (isNew) {
            auto dropping = hooks->dropKey(account);
            co_await dropping;
        }
        completed.rethrow();
    }
    if (isNew) hooks->say(tr(QStringLiteral("wallet_login_new_account")), MessageType::success);
    if (!state->local || !hooks->stash) co_return;

    // An exception here leaves adopted false, so the wallet is still discarded by run.
    auto adopting = hooks->stash->adopt(state->local, sn, confirmedAddress);
    const AdoptOutcome outcome = co_await adopting;
    // From here on the staged wallet belongs to the adoption.
    state->adopted = true;
    // The flag is set for every outcome, so run no longer discards the staged wallet even after
    // failed or pending. The outcomes differ only in what is said and in whether addresses are
    // registered; none of them undoes the login.
    switch (outcome) {
    case AdoptOutcome::adopted:
        try {
            // Needs the session's unlock, which is still there because run wipes the session only
            // after finish has returned.
            auto registering = hooks->registerAddresses(sn, state->local->unlock());
            co_await registering;
        } catch (...) {
            // Registration is retried from the wallet pages; the login stands.
        }
        break;
    case AdoptOutcome::sameWallet:
        break;
    case AdoptOutcome::differentWallet:
        hooks->say(tr(QStringLiteral("wallet_login_conflict")), MessageType::warn);
        break;
    case AdoptOutcome::failed:
        hooks->say(tr(QStringLiteral("wallet_login_adopt_failed")), MessageType::warn);
        break;
    case AdoptOutcome::pending:
        hooks->say(tr(QStringLiteral("wallet_login_adopt_pending")), MessageType::warn);
        break;
    }
}

// Cleans up a session that never got its own run; it must not be null. The wipe comes last, since
// discard needs the staging number, and it happens even when discard throws.
QCoro::Task<> WalletLoginFlow::drop(std::shared_ptr<const WalletLoginHooks> hooks, WalletPreloginSessionPtr session) {
    if (hooks->stash) {
        try {
            auto discarding = hooks->stash->discard(session->stagingSn());
            co_await discarding;
        } catch (...) {
        }
    }
    session->wipe();
}

}  // namespace zk
