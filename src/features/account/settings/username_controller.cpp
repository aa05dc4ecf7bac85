/*
 * Reads the account's user name and its change cooldown, counts the cooldown down locally, and
 * sends a new name through the step-up. loadTask() fills the observable fields and starts the
 * ticker, whose last tick opens the change. confirmTask() posts the name and passes the result to
 * the page context, which is given onFinish() as the completion. A task may resume after the page
 * has gone, so each one takes a QPointer before its first wait and tests it before touching
 * members again.
 */
#include "features/account/settings/username_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/account/common/account_settings_text.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"

#include <QPointer>

namespace zk {

UsernameController::UsernameController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))) {
    UserNameController::Options o;
    o.mustType = UserNameType::username;
    o.label = zk::tr(QStringLiteral("username"));
    // The name controller keeps a pointer to m_nameText, which is declared before it and therefore
    // destroyed after it.
    m_nameCtrl = std::make_unique<UserNameController>(this, &m_nameText, std::move(o));
}

// Defined here because the header only forward-declares PeriodicTimer, and unique_ptr needs the
// whole type to delete it.
UsernameController::~UsernameController() = default;

void UsernameController::retranslate() { m_nameCtrl->setLabel(zk::tr(QStringLiteral("username"))); }

void UsernameController::onInit() {
    BaseController::onInit();
    QPointer<UsernameController> self(this);
    m_ctx->enterPage(QStringLiteral("username"), [self] {
        if (self) self->loadUsername();
    });
    loadUsername();
}

void UsernameController::onClose() {
    m_ticker.reset();
    BaseController::onClose();
}

QString UsernameController::remainText() const { return formatCountdown(m_nextIn.get(), zk::tr(QStringLiteral("day"))); }

void UsernameController::loadUsername() { launch(loadTask()); }

QCoro::Task<> UsernameController::loadTask() {
    QPointer<UsernameController> self(this);
    m_loadFailed.set(false);
    auto reading = m_ctx->users().getUsername();
    const Reply<UsernameState> reply = co_await reading;
    if (!self || isClosed()) co_return;
    if (!reply.value) {
        // Not left loading for ever: the page offers to try again.
        m_loadResult = reply.result;
        m_loadFailed.set(true);
        co_return;
    }
    const UsernameState& s = *reply.value;
    m_username.set(s.username);
    m_canChange.set(s.canChange);
    m_nextTime.set(usernameNextTime(s));
    // Clamped before narrowing to int: -5 becomes 0 and 3000000000 becomes 2147483647, rather than
    // wrapping to a negative count.
    m_nextIn.set(int(std::clamp<qint64>(s.nextIn, 0, std::numeric_limits<int>::max())));
    startTick();
    // Only an empty field is filled, so a reload keeps what the user has typed.
    if (m_nameText.value().isEmpty()) m_nameText.setText(s.username);
    // Set last, so that whoever reacts to it finds the other fields filled.
    m_loaded.set(true);
}

void UsernameController::startTick() {
    m_ticker.reset();
    if (m_nextIn.get() <= 0) return;
    QPointer<UsernameController> self(this);
    m_ticker = m_ctx->deps().time.periodic(1000, [self] {
        if (self) self->tick();
    });
}

// Counts from nextIn: at 2 the first tick leaves 1, and the second takes the lower path, which
// ends at 0 and opens the change.
void UsernameController::tick() {
    if (m_nextIn.get() > 1) {
        m_nextIn.set(m_nextIn.get() - 1);
        return;
    }
    // The page allows the change without asking the server again.
    m_ticker.reset();
    m_nextIn.set(0);
    m_canChange.set(true);
    m_nextTime.set(QString());
}

void UsernameController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> UsernameController::confirmTask() {
    if (!m_canChange.get()) co_return;
    const QString name = m_nameText.value().trimmed();
    if (name.isEmpty() || name == m_username.get()) co_return;
    // A result from onUserNameValid that tests true stops the change, so it stands for a problem
    // and not for a valid name.
    if (!validateForm() || m_nameCtrl->onUserNameValid(name)) co_return;
    QPointer<UsernameController> self(this);
    const Json body{{"username", toStd(name)}};
    auto posting = m_ctx->users().updateUsername(body);
    const Result first = co_await posting;
    if (!self || isClosed()) co_return;
    StepUpCompletion done = keepCaptures([self](Json reply) -> QCoro::Task<> {
        if (self) co_await self->onFinish(std::move(reply));
    });
    auto finishing = m_ctx->finishOrStepUp(first, QStringLiteral("/user/update-username"), body,
                                           ValidateType::updateUsername, std::move(done));
    co_await finishing;
}

QCoro::Task<> UsernameController::onFinish(Json) {
    UserSafeStore& safe = m_ctx->safe();
    // The reference into the context is used only before the wait; afterwards m_ctx is reached
    // only if self still lives.
    safe.setup = safe.setup.copyWith(std::nullopt, std::nullopt, true);
    QPointer<UsernameController> self(this);
    auto saving = m_ctx->saveSafe();
    co_await saving;
    if (self) m_ctx->closePage();
}

}  // namespace zk
