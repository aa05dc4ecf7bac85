/*
 * Runs the e-mail, phone and authenticator pages from one controller whose differences come from a
 * BindPageSpec. Opening the page loads the bind state, and confirming is ignored until that load
 * has succeeded. Confirming posts to the bind or unbind path, depending on the loaded state, and
 * then either finishes directly or goes through the step-up. Both routes end in onFinish(), which
 * updates the page and the session record. Each task checks after a wait that the controller still
 * exists before it touches members.
 */
#include "features/account/settings/bind_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"

#include <QPointer>

namespace zk {

BindPageSpec BindPageSpec::email() {
    return {bindEmail,
            QStringLiteral("email"),
            QStringLiteral("/user/bind-email"),
            QStringLiteral("/user/unbind-email"),
            ValidateType::updateEmail,
            QStringLiteral("bind_email_tip"),
            QStringLiteral("never_reveal_email"),
            true};
}

BindPageSpec BindPageSpec::phone() {
    return {bindPhone,
            QStringLiteral("phone_number"),
            QStringLiteral("/user/bind-phone"),
            QStringLiteral("/user/unbind-phone"),
            ValidateType::updateMobile,
            QStringLiteral("bind_phone_tip"),
            QStringLiteral("never_reveal_phone"),
            true};
}

BindPageSpec BindPageSpec::totp() {
    return {bindTotp,
            QStringLiteral("authenticator"),
            QStringLiteral("/user/bind-totp"),
            QStringLiteral("/user/unbind-totp"),
            ValidateType::updateTotp,
            QStringLiteral("bind_totp_tip"),
            QString(),
            false};
}

BindBaseController::BindBaseController(AccountSettingsDeps deps, BindPageSpec spec, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))), m_spec(std::move(spec)) {
    // Without an input m_accountName stays null. needsAccountInput() is then false, and
    // bindTarget() returns an empty string.
    if (m_spec.hasInput) {
        UserNameController::Options o;
        o.allowUsername = false;
        o.mustType = m_spec.type == bindPhone ? UserNameType::phone : UserNameType::email;
        o.initialType = o.mustType;
        o.label = zk::tr(m_spec.titleKey);
        if (o.mustType == UserNameType::phone) {
            o.telCode = QStringLiteral("+60");
            o.telCountry = QStringLiteral("MY");
        }
        m_accountName = std::make_unique<UserNameController>(this, &m_accountText, std::move(o));
    }
}

BindBaseController::~BindBaseController() = default;

void BindBaseController::retranslate() {
    if (m_accountName) m_accountName->setLabel(zk::tr(m_spec.titleKey));
}

void BindBaseController::onInit() {
    BaseController::onInit();
    QPointer<BindBaseController> self(this);
    // The page bar keeps this callback, so it holds a QPointer and does nothing once the
    // controller is gone.
    m_ctx->enterPage(m_spec.titleKey, [self] {
        if (self) self->loadState();
    });
    loadState();
}

QString BindBaseController::bindTarget() const {
    if (!needsAccountInput()) return {};
    const QString typed = m_accountText.value().trimmed();
    // The dialing code goes in front of the trimmed text: "+60" and " 123456789 " give
    // "+60123456789".
    if (m_spec.type == bindPhone) return m_accountName->telCode().get() + typed;
    return typed;
}

void BindBaseController::loadState() { launch(loadStateTask()); }

QCoro::Task<> BindBaseController::loadStateTask() {
    QPointer<BindBaseController> self(this);
    // Cleared before the request, so a retry does not show the previous failure while it waits.
    m_loadFailed.set(false);
    auto reading = m_ctx->users().getBindState(m_spec.type);
    const Reply<BindState> reply = co_await reading;
    if (!self || isClosed()) co_return;
    if (!reply.value) {
        // Not left loading for ever: the page offers to try again.
        m_loadResult = reply.result;
        // Set after m_loadResult, so whatever reacts to the flag finds the reason already stored.
        // m_loaded is not touched: a failed refresh keeps a state that was read earlier.
        m_loadFailed.set(true);
        co_return;
    }
    m_bound.set(reply.value->bound);
    m_boundValue.set(reply.value->value);
    // Set last, so the bound flag and value are in place by the time the page counts as loaded.
    m_loaded.set(true);
}

void BindBaseController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> BindBaseController::confirmTask() {
    // Before the first load m_bound is just its default, false, and an already bound credential
    // would be posted to the bind path.
    if (!m_loaded.get()) co_return;
    if (needsAccountInput()) {
        const QString typed = m_accountText.value().trimmed();
        // onUserNameValid() gives a truthy result for bad input, so a result here means stop.
        // m_accountName is not null, as needsAccountInput() has tested it.
        if (!validateForm() || typed.isEmpty() || m_accountName->onUserNameValid(typed)) co_return;
    }
    // Read once, so the path and the binding flag passed to the step-up agree even if m_bound
    // changes during the waits.
    const bool bound = m_bound.get();
    if (bound) {
        const UserSafeStore& safe = m_ctx->safe();
        // The result is a translation key naming the reason, and an empty one lets the unbinding
        // go on. The check runs before anything is posted.
        const QString blocked = unbindBlockedKey(m_spec.type, UnbindFacts::of(safe.binds, safe.setup));
        if (!blocked.isEmpty()) {
            AccountPageContext::toast(zk::tr(blocked), MessageType::warn);
            co_return;
        }
    }
    QPointer<BindBaseController> self(this);
    const QString path = bound ? m_spec.unbindPath : m_spec.bindPath;
    // Taken before the first wait, so later typing cannot change what the step-up binds. It is
    // empty when unbinding.
    const QString target = bindTarget();
    auto posting = m_ctx->users().bindAction(path);
    const Reply<BindState> first = co_await posting;
    if (!self || isClosed()) co_return;
    // A lambda's captures live in the lambda object, not in its coroutine frame. keepCaptures()
    // wraps it because the coroutine still uses self after it may have been suspended.
    StepUpCompletion done = keepCaptures([self](Json reply) -> QCoro::Task<> {
        if (self) co_await self->onFinish(std::move(reply));
    });
    if (first.result.isSuccess()) {
        const std::optional<Json> value = first.result.value();
        Json map = Json::object();
        // A missing or non-object value becomes an empty object, so onFinish() is handed an object
        // on this route.
        if (value && value->is_object()) map = *value;
        auto finishing = onFinish(std::move(map));
        co_await finishing;
        co_return;
    }
    auto verifying = m_ctx->stepUp(first.result, path, Json{{"target", toStd(target)}}, m_spec.operation,
                                   std::move(done), !bound);
    co_await verifying;
}

QCoro::Task<> BindBaseController::onFinish(Json reply) {
    const BindState state = BindState::fromJson(reply);
    m_bound.set(state.bound);
    m_boundValue.set(state.value);
    UserSafeStore& safe = m_ctx->safe();
    const int at = m_spec.type + 2;  // 3 e-mail, 4 phone, 5 authenticator
    // The size test keeps a short list from being written past its end: with 4 entries, index 3
    // (e-mail) is written and index 4 (phone) is skipped.
    if (safe.binds.size() > at) safe.binds[at] = state.bound ? 1 : 0;
    m_accountText.clear();
    // The save comes after the record is changed, and no member is used once it resumes, so the
    // page may close meanwhile.
    auto saving = m_ctx->saveSafe();
    co_await saving;
}

}  // namespace zk
