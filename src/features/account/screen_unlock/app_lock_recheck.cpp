/*
 * Decides whether the account passes the server's re-check, and offers the wipe of the app lock. A
 * run first makes sure there is an account, then posts the request; the reply is either final or a
 * verification plan, which goes to the step-up dialog. A plan that asks for no authenticator code
 * is turned down when the account's TOTP is, or may be, on this device. Whenever that cannot be
 * told, the code assumes that it is. Dependencies can be set late, and a missing one ends in a
 * definite result rather than a wait.
 */
#include "features/account/screen_unlock/app_lock_recheck.h"

#include "core/controller/dialogs.h"
#include "core/net/http_provider.h"
#include "core/translator.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/app_lock/screen_unlock_session.h"

#include <QDebug>
#include <QPointer>

#include <memory>
#include <optional>
#include <typeinfo>

namespace zk {

namespace app_lock_recheck_detail {

QCoro::Task<Result> postOver(QPointer<HttpProvider> provider) {
    if (!provider) {
        qWarning() << "app lock re-check: no transport";
        co_return Result();
    }
    // The repository lives in this coroutine's frame, so the task is awaited here; handing the
    // task back directly would destroy the repository while its request is still running.
    AppLockRecheckRepository repo(provider);
    auto task = repo.begin();
    co_return co_await task;
}

// Answers true whenever the question cannot be settled: no store, a failed load, a store that
// vanished or an exception. A false therefore means that the accounts were read and none of them
// matched.
QCoro::Task<bool> holdsTotp(QPointer<AuthenticatorStore> store, ScreenUnlockSession* session) {
    if (!store) co_return true;
    try {
        auto load = store->ensureLoaded();
        const bool loaded = co_await load;
        // The store may be destroyed during the load, so the guarded pointer is tested again
        // before its accounts are read.
        if (!loaded || !store) co_return true;
        const QString sn = session ? session->activeSn() : QString();
        co_return authenticatorHoldsAccountTotp(store->accounts().get(), sn);
    } catch (const std::exception& e) {
        qWarning() << "app lock re-check: the authenticator could not be read:" << typeid(e).name();
        co_return true;
    }
}

// The product's display name, which an authenticator entry without an account
// sn carries as its issuer.
const QString kDisplayName = QStringLiteral("Zem Ko");
}  // namespace app_lock_recheck_detail

QCoro::Task<Result> AppLockRecheckRepository::begin() {
    auto task = post(QString::fromLatin1(kPath), Json::object());
    co_return co_await task;
}

RecheckResult AppLockRecheck::resultOfKey(const QString& key) {
    if (key == QLatin1String(kNoFactorKey)) return RecheckResult::noOffDeviceFactor;
    if (key == QLatin1String(kFailLimitKey)) return RecheckResult::failLimit;
    return RecheckResult::failed;
}

// Steps of {} give true, since the code is still to do; {"totpcode": true} gives false, as does a
// plan with no steps object.
bool AppLockRecheck::planHasTotpStep(const Json& plan) {
    if (!plan.is_object()) return false;
    const auto steps = plan.find("steps");
    if (steps == plan.end() || !steps->is_object()) return false;
    const auto totp = steps->find("totpcode");
    // A step is to do while its flag is not true (absent and null read false).
    return totp == steps->end() || !totp->is_boolean() || !totp->get<bool>();
}

AppLockRecheck::AppLockRecheck(AppLockRecheckDeps deps) : m_deps(std::move(deps)) {}

// The session, authenticator and dialogs stay null here. Until setSession is called, run ends with
// noAccount without posting.
AppLockRecheck::AppLockRecheck(Begin begin, StepUp stepUp)
    : AppLockRecheck(AppLockRecheckDeps{std::move(begin), std::move(stepUp)}) {}

// The function may be kept longer than the provider. It holds a guarded pointer, which is tested
// at each call.
AppLockRecheck::Begin AppLockRecheck::beginOver(HttpProvider* provider) {
    QPointer<HttpProvider> guarded(provider);
    return [guarded] { return app_lock_recheck_detail::postOver(guarded); };
}

QCoro::Task<RecheckResult> AppLockRecheck::run(bool coldStart) {
    // Copies, taken before the first wait: the re-check may be replaced while this one runs.
    const Begin post = m_deps.begin;
    const StepUp stepUp = m_deps.stepUp;
    ScreenUnlockSession* session = m_deps.session;
    const QPointer<AuthenticatorStore> authenticator = m_deps.authenticator;
    bool haveAccount = false;
    if (session) {
        if (coldStart) {
            auto peek = session->peekActiveSession();
            haveAccount = co_await peek;
        } else {
            haveAccount = session->isLoggedIn();
        }
    }
    // Nothing is posted without an account; a missing session counts as none.
    if (!haveAccount) co_return RecheckResult::noAccount;

    if (!post) co_return RecheckResult::failed;
    auto postTask = post();
    const Result reply = co_await postTask;
    if (reply.isSuccess()) co_return RecheckResult::ok;
    // A failure without an object as its value carries no plan, so there is nothing to answer and
    // its key alone decides the result.
    if (!reply.value() || !reply.value()->is_object()) co_return resultOfKey(reply.key());

    const Json plan = *reply.value();
    // This comes before the dialog, so that the user is not led through steps whose outcome would
    // be turned down. A plan that does ask for the code skips the local lookup.
    if (!planHasTotpStep(plan)) {
        auto local = app_lock_recheck_detail::holdsTotp(authenticator, session);
        if (co_await local) co_return RecheckResult::totpOnDevice;
    }
    if (!stepUp) {
        qWarning() << "app lock re-check: no step-up dialog to answer the verification plan";
        co_return RecheckResult::failed;
    }
    // The first answer wins; a dialog closed without one is a cancel.
    auto answer = std::make_shared<std::optional<RecheckResult>>();
    StepUpRequest request;
    request.path = QString::fromLatin1(AppLockRecheckRepository::kPath);
    request.data = Json::object();
    request.plan = plan;
    request.type = kValidateType;
    request.refused = reply;
    request.businessKeys = {QString::fromLatin1(kFailLimitKey), QString::fromLatin1(kNoFactorKey)};
    // The two callbacks share the answer by pointer, so it stays valid if the dialog keeps them
    // beyond this coroutine. If a fail limit is reported first, a later completion leaves it in
    // place.
    request.onBusinessError = [answer](const Result& failure) {
        if (!*answer) *answer = resultOfKey(failure.key());
    };
    StepUpCompletion onFinish = [answer](Json) -> QCoro::Task<> {
        if (!*answer) *answer = RecheckResult::ok;
        co_return;
    };
    auto dialog = stepUp(std::move(request), std::move(onFinish));
    co_await dialog;
    co_return answer->value_or(RecheckResult::cancelled);
}

QCoro::Task<bool> AppLockRecheck::holdsLocalTotp() const {
    return app_lock_recheck_detail::holdsTotp(m_deps.authenticator, m_deps.session);
}

// False covers three cases: no dialogs, a declined question and no session. True is returned only
// after the deletion has been awaited, so the caller can move on at once.
QCoro::Task<bool> AppLockRecheck::wipe() const {
    Dialogs* dialogs = m_deps.dialogs;
    ScreenUnlockSession* session = m_deps.session;
    if (!dialogs) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("app_lock_wipe"));
    args.content = zk::tr(QStringLiteral("delNeedReLogin"));
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    auto ask = dialogs->confirmDialog(std::move(args));
    const bool confirmed = co_await ask;
    if (!confirmed) co_return false;
    if (!session) {
        qWarning() << "app lock wipe: no session service installed";
        co_return false;
    }
    auto del = session->deleteAppLockByUser();
    co_await del;
    co_return true;
}

// Works on whole code points, because a symbol outside the basic plane would otherwise arrive as
// two surrogates, which fall in none of the listed categories and would be kept. Letters, digits
// and combining marks stay: "Ab-C (Test 2)" becomes "abctest2".
QString normalizeIssuerText(const QString& text) {
    QString out;
    for (const char32_t cp : text.toLower().toUcs4()) {
        if (QChar::isSpace(cp)) continue;
        switch (QChar::category(cp)) {
            case QChar::Punctuation_Connector:
            case QChar::Punctuation_Dash:
            case QChar::Punctuation_Open:
            case QChar::Punctuation_Close:
            case QChar::Punctuation_InitialQuote:
            case QChar::Punctuation_FinalQuote:
            case QChar::Punctuation_Other:
            case QChar::Symbol_Math:
            case QChar::Symbol_Currency:
            case QChar::Symbol_Modifier:
            case QChar::Symbol_Other:
                continue;
            default:
                break;
        }
        out.append(QString::fromUcs4(&cp, 1));
    }
    return out;
}

// An empty sn means that the account is unknown, which counts as held. An empty list with a known
// sn gives false.
bool authenticatorHoldsAccountTotp(const QList<AuthenticatorAccount>& accounts, const QString& sn) {
    if (sn.isEmpty()) return true;
    const QString product = normalizeIssuerText(app_lock_recheck_detail::kDisplayName);
    for (const auto& a : accounts) {
        // An entry without a secret cannot produce codes, so it does not count, whatever its sn or
        // issuer.
        if (a.secret.isEmpty()) continue;
        if (a.matches(sn, sn)) return true;
        // The issuer is compared only for entries without an sn, so an entry that names a
        // different account is not taken for this one just because the issuer agrees. Both sides
        // are normalized, so case, spacing and punctuation make no difference.
        if (a.sn.isEmpty() && normalizeIssuerText(a.issuer) == product) return true;
    }
    return false;
}

}  // namespace zk
