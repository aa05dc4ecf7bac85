/*
 * Signs the user in by account name or through the answer of the more-options sheet. The form
 * posts the name, has the base page answer the reply's plan in the step-up dialog, and ends in the
 * completion, which moves the stored keys to the sn before the auth service takes the reply. The
 * sheet gives back one string, sorted into a provider or a wallet kind. The page may close or be
 * destroyed while a task is suspended, so the tasks check a QPointer or copy what they need
 * beforehand.
 */
#include "features/account/guide_auth/login_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/account/common/account_repository.h"
#include "routing/guards.h"
#include "services/account/auth/auth_route_state.h"
#include "services/account/auth/auth_service.h"

#include <QPointer>

#include <utility>

namespace zk {

LoginController::LoginController(GuideAuthDeps deps) : GuideAuthPage(std::move(deps), QStringLiteral("login")) {}

void LoginController::onInit() {
    GuideAuthPage::onInit();
    if (deps().reloadFeatures) runDetached(deps().reloadFeatures(), QStringLiteral("login feature reload"));
    if (deps().walletSweep) runDetached(deps().walletSweep(), QStringLiteral("login wallet sweep"));
    // Said once: a later visit of the page has nothing to explain.
    if (deps().auth) m_sessionRefused.set(std::exchange(deps().auth->routes().sessionRefused, false));
    // The target from the current route goes through returnTarget before it is stored; without
    // one, the route stored earlier stays.
    if (const std::optional<QString> then = currentThen(); then && deps().auth)
        deps().auth->routes().setAfterLoginRoute(GuestRoutes::returnTarget(*then));
}

void LoginController::onLogin() { launch(loginTask()); }

QCoro::Task<> LoginController::loginTask() {
    if (m_busy.get() || !onFormValid()) co_return;
    const QString name = account();
    if (name.isEmpty()) co_return;
    QPointer<LoginController> self(this);
    // Raised before the first suspension, so a second call meanwhile returns at the check above.
    m_busy.set(true);
    auto posting = deps().repo->login(name);
    const Result first = co_await posting;
    if (!self) co_return;
    // Closed but not yet destroyed: no dialog may open, yet the flag still has to go down.
    if (pageGone()) {
        m_busy.set(false);
        co_return;
    }
    StepUpCompletion done = [self](Json reply) { return self ? self->onFinish(std::move(reply)) : noTask(); };
    auto answering = answerPlan(QStringLiteral("/auth/login"), Json{{"account", toStd(name)}}, first,
                                ValidateType::verifyLogin, std::move(done));
    co_await answering;
    if (self) m_busy.set(false);
}

// Account, service and toast are copied before the first await; after the binding only these
// locals are used, so the page may be gone by then. Binding comes before login so that the session
// starts with the keys already under the sn.
QCoro::Task<> LoginController::onFinish(Json reply) {
    const QString name = account();
    const QString sn = replyText(reply, "sn");
    AuthService* auth = deps().auth;
    const auto toast = deps().toast;
    auto binding = bindToSn(name, sn);
    co_await binding;
    if (!auth) co_return;
    try {
        auto signingIn = auth->login(std::move(reply));
        co_await signingIn;
    } catch (const std::exception&) {
        // A final reply without a session: nothing was signed in.
        if (toast) toast(zk::tr(QStringLiteral("signin_reply_unreadable")), MessageType::fail);
    }
}

void LoginController::openMore() {
    if (deps().moreSheet) launch(moreTask());
}

QCoro::Task<> LoginController::moreTask() {
    QPointer<LoginController> self(this);
    // A provider's sign-in runs even when the page went while the sheet was open.
    const std::function<QCoro::Task<>(QString)> signIn = deps().oauthSignIn;
    auto showing = deps().moreSheet();
    const std::optional<QString> answer = co_await showing;
    // With a sign-in port set, a provider is started here, detached from the page; wallet answers
    // need the page and go on to onMoreAnswer.
    if (signIn && answer && !answer->isEmpty() && !answer->startsWith(QLatin1String(kWalletPrefix))) {
        runDetached(signIn(*answer), QStringLiteral("oauth sign-in"));
        co_return;
    }
    if (self && !pageGone()) onMoreAnswer(answer);
}

void LoginController::onMoreAnswer(const std::optional<QString>& answer) {
    if (!answer || answer->isEmpty()) return;
    const QString prefix = QString::fromLatin1(kWalletPrefix);
    if (answer->startsWith(prefix)) {
        // "walletlogin:local" loses its 12-character prefix and arrives as "local".
        onWalletLogin(answer->mid(prefix.size()));
    } else {
        onOAuth(*answer);
    }
}

void LoginController::onOAuth(const QString& provider) {
    if (provider.isEmpty()) return;
    if (deps().oauthSignIn) {
        launch(deps().oauthSignIn(provider));
        return;
    }
    say(QStringLiteral("oauth_unsupported"));
}

void LoginController::onWalletLogin(const QString& kind) {
    if (!featureOn(QStringLiteral("wallet_login"))) return;
    // The local wallet needs both "wallet_login" and "wallet"; the external one needs just the
    // first. Any other kind is ignored.
    if (kind == QLatin1String("local") && !featureOn(QStringLiteral("wallet"))) return;
    if (kind == QLatin1String("local")) {
        if (deps().openPage) deps().openPage(RouteId::guideWalletLoginLocal);
        return;
    }
    if (kind != QLatin1String("external")) return;
    if (deps().walletExternal) launch(deps().walletExternal());
    else say(QStringLiteral("coming_soon"), MessageType::info);
}

}  // namespace zk
