/*
 * Changes the login password or the trading PIN by hashing the typed secret, posting the hash and
 * passing the reply to the step-up. In both controllers the same body serves the first post and
 * the step-up. They differ at the end: the login change signs the session out even if its page has
 * gone, while the trading change needs its page, marks the PIN in the session record and closes.
 * The input controllers are linked at construction, the second field before the first.
 */
#include "features/account/settings/password_controllers.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"

#include <QPointer>

namespace zk {

LoginPasswordController::LoginPasswordController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))) {
    // The confirmation comes first because the password controller takes its focus node. The
    // header declares the two in the same order, so m_pwd is destroyed before the node it was
    // given.
    m_confirm = std::make_unique<PasswordController>(&m_confirmText);
    m_pwd = std::make_unique<PasswordController>(&m_pwdText, m_confirm->focusNode(), &m_confirmText);
}

LoginPasswordController::~LoginPasswordController() = default;

void LoginPasswordController::onInit() {
    BaseController::onInit();
    m_ctx->enterPage(QStringLiteral("login_password"));
}

bool LoginPasswordController::inputsValid() const {
    // onPasswordValid() gives a truthy result for a bad input, hence the negations: both fields
    // must yield nothing.
    return !m_pwd->onPasswordValid(m_pwdText.value()) && !m_confirm->onPasswordValid(m_confirmText.value());
}

void LoginPasswordController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> LoginPasswordController::confirmTask() {
    if (!validateForm() || !inputsValid()) co_return;
    QPointer<LoginPasswordController> self(this);
    // Surrounding spaces are dropped before hashing, so " abc " and "abc" stand for the same
    // password.
    auto hashing = m_ctx->hashNew(m_pwdText.value().trimmed());
    const QString hash = co_await hashing;
    // An empty hash means the trimmed text was blank, and nothing is posted for it.
    if (!self || isClosed() || hash.isEmpty()) co_return;
    const Json body{{"pwd", toStd(hash)}};
    auto posting = m_ctx->users().updateLoginPassword(body);
    const Result first = co_await posting;
    if (!self || isClosed()) co_return;
    // The end signs out whichever page shows: it needs the session only.
    AuthService* auth = &m_ctx->auth();
    QPointer<AuthService> session(auth);
    // This lambda is not a coroutine itself. It passes the pointer to a static one, which keeps
    // its own copy of the parameter, so the captures need no keepCaptures().
    StepUpCompletion done = [session](Json) { return signOutAfterChange(session.data()); };
    auto verifying = m_ctx->stepUp(first, QStringLiteral("/user/update-loginpwd"), body, ValidateType::updateLoginPwd,
                                   std::move(done));
    co_await verifying;
}

QCoro::Task<> LoginPasswordController::onFinish(Json) { return signOutAfterChange(&m_ctx->auth()); }

QCoro::Task<> LoginPasswordController::signOutAfterChange(AuthService* session) {
    // The toast comes before the session test, so the user is told of the change even when the
    // session object is gone.
    AccountPageContext::toast(zk::tr(QStringLiteral("password_changed_relogin")), MessageType::success);
    if (!session) co_return;
    auto leaving = session->logout(std::nullopt);
    co_await leaving;
}

TradingPasswordController::TradingPasswordController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))) {
    m_confirm = std::make_unique<VerifyCodeController>(&m_confirmText);
    VerifyCodeOptions options;
    // Gives the first field the second one's text to compare with. The confirmation field gets no
    // such link.
    options.confirm = &m_confirmText;
    m_pwd = std::make_unique<VerifyCodeController>(&m_pwdText, m_confirm->focusNode(), options);
}

TradingPasswordController::~TradingPasswordController() = default;

void TradingPasswordController::onInit() {
    BaseController::onInit();
    m_ctx->enterPage(QStringLiteral("trading_password"));
}

bool TradingPasswordController::inputsValid() const {
    return !m_pwd->onVerifyCodeValid(m_pwdText.value()) && !m_confirm->onVerifyCodeValid(m_confirmText.value());
}

void TradingPasswordController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> TradingPasswordController::confirmTask() {
    if (!validateForm() || !inputsValid()) co_return;
    // The PIN is read from the confirmation field, after inputsValid() has checked both inputs.
    const QString pin = m_confirmText.value().trimmed();
    if (pin.isEmpty()) co_return;
    QPointer<TradingPasswordController> self(this);
    auto hashing = m_ctx->hashNew(pin);
    // The page may close while the hash is computed, so self and isClosed() are tested before the
    // post, and again after it.
    const QString hash = co_await hashing;
    if (!self || isClosed() || hash.isEmpty()) co_return;
    const Json body{{"pwd", toStd(hash)}};
    auto posting = m_ctx->users().updateTradingPassword(body);
    const Result first = co_await posting;
    if (!self || isClosed()) co_return;
    // Unlike the login completion, this one works on the page's own context, so it does nothing
    // once the controller is destroyed.
    StepUpCompletion done = keepCaptures([self](Json reply) -> QCoro::Task<> {
        if (self) co_await self->onFinish(std::move(reply));
    });
    auto verifying = m_ctx->stepUp(first, QStringLiteral("/user/update-tradingpwd"), body,
                                   ValidateType::updateTradingPwd, std::move(done));
    co_await verifying;
}

QCoro::Task<> TradingPasswordController::onFinish(Json) {
    UserSafeStore& safe = m_ctx->safe();
    // Entry 2 is the trading PIN's mark, just below the entries the bind pages use. A list of 3 or
    // more is updated, a shorter one is left alone.
    if (safe.binds.size() > 2) safe.binds[2] = 1;
    QPointer<TradingPasswordController> self(this);
    auto saving = m_ctx->saveSafe();
    co_await saving;
    // m_ctx belongs to the controller, so self must be tested again after the save before it is
    // used.
    if (self) m_ctx->closePage();
}

}  // namespace zk
