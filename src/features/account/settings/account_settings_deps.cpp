/*
 * Gives the account settings controllers one shared context over the page bar, the session record
 * and the step-up dialog. The constructor checks the required services and fills in the defaults,
 * so later methods use them without testing again. A controller posts its change first, then hands
 * the answer to stepUp() or finishOrStepUp(). These either run the completion, pass it to the
 * dialog, or end without it when there is nothing to verify.
 */
#include "features/account/settings/account_settings_deps.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/step_up/step_up_verifier.h"
#include "widgets/kit_ports.h"
#include "widgets/session_pass_hasher.h"

#include <stdexcept>

namespace zk {

AccountPageContext::AccountPageContext(AccountSettingsDeps deps) : m_deps(std::move(deps)) {
    // users() and auth() dereference these pointers unchecked, so a missing one has to stop
    // construction here.
    if (!m_deps.users || !m_deps.auth) throw std::logic_error("account settings: the user repository and session are required");
    if (!m_deps.chrome) {
        // The context owns a bar only when none was passed in. m_deps.chrome then points into
        // m_ownChrome, so chrome() works the same in both cases.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    if (!m_deps.closePage) m_deps.closePage = [] { safeBack(routePath(RouteId::mainSettings)); };
}

// Defined here because the header only forward-declares PageChrome, and unique_ptr needs the
// complete type to delete it.
AccountPageContext::~AccountPageContext() = default;

UserSafeStore& AccountPageContext::safe() const { return m_deps.auth->userSafe(); }

void AccountPageContext::enterPage(const QString& titleKey, std::function<void()> refresh) const {
    chrome().enterPage();
    chrome().setTitle(zk::tr(titleKey));
    if (refresh) chrome().setActions({ActionItem(m_deps.refreshIcon, std::move(refresh), zk::tr(QStringLiteral("refresh")))});
}

QCoro::Task<> AccountPageContext::stepUp(Result first, QString path, Json body, ValidateType type,
                                         StepUpCompletion done, bool binding) const {
    const std::optional<Json> plan = planFromFirstReply(first);
    if (!plan) co_return;  // a refusal without a plan: the transport has shown it
    // The lookup runs on each call that has a plan, so nothing is kept between calls. Without a
    // verifier the refusal itself is shown.
    StepUpVerifier* verifier = m_deps.stepUp ? m_deps.stepUp() : nullptr;
    if (!verifier) {
        SnackbarUtil::show(first);
        co_return;
    }
    if (verifier->dialogOpen()) co_return;  // one dialog at a time
    StepUpRequest request = StepUpRequest::of(std::move(path), std::move(body), type);
    request.plan = *plan;
    request.refused = first;
    request.binding = binding;
    auto showing = verifier->showValidate(std::move(request), std::move(done));
    co_await showing;
}

QCoro::Task<> AccountPageContext::finishOrStepUp(Result first, QString path, Json body, ValidateType type,
                                                 StepUpCompletion done, bool binding) const {
    // An immediate success hands done an empty object, not the reply's value, so a completion used
    // here must not depend on its argument.
    if (first.isSuccess()) {
        auto finishing = done(Json::object());
        co_await finishing;
        co_return;
    }
    auto verifying = stepUp(std::move(first), std::move(path), std::move(body), type, std::move(done), binding);
    co_await verifying;
}

QCoro::Task<QString> AccountPageContext::hashNew(QString secret) const {
    // A blank secret returns before the hasher lookup, so it gives "" even with no hasher at hand.
    if (secret.isEmpty()) co_return QString();
    SessionPassHasher* hasher = m_deps.hasher ? m_deps.hasher : kitPort(kitPorts().passHasher);
    // Thrown inside a coroutine, so the caller meets it when awaiting the task, not at the call.
    if (!hasher) throw std::logic_error("account settings: no password hasher");
    // An empty salt makes the hasher draw a fresh random one: only the verifier leaves.
    auto hashing = hasher->hashWithSalt(std::move(secret), QString());
    co_return co_await hashing;
}

QCoro::Task<> AccountPageContext::saveSafe() const {
    auto saving = m_deps.auth->reencryptSafe();
    co_await saving;
}

QCoro::Task<bool> AccountPageContext::confirm(ConfirmDialogArgs args) const {
    if (!m_deps.ports.confirm) co_return false;
    auto asking = m_deps.ports.confirm(std::move(args));
    co_return co_await asking;
}

// Needs no test for an empty function, as the constructor has put the default in place.
void AccountPageContext::closePage() const { m_deps.closePage(); }

void AccountPageContext::toast(const QString& text, MessageType type) { SnackbarUtil::say(text, type); }

}  // namespace zk
