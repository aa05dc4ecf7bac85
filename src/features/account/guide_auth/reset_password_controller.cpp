/*
 * Resets a forgotten password: the new one is hashed, posted with the account, and the reply's
 * plan is answered in the step-up dialog. The same body serves the first post and the plan's
 * answer. Acceptance starts no session; it shows a message and replaces the routes with the login
 * page.
 */
#include "features/account/guide_auth/reset_password_controller.h"

#include "core/translator.h"
#include "repositories/account/common/account_repository.h"
#include "routing/app_pages.h"

#include <QPointer>

namespace zk {

ResetPasswordController::ResetPasswordController(GuideAuthDeps deps)
    : GuideAuthPage(std::move(deps), QStringLiteral("reset_password")), m_nextFocus(std::make_unique<FocusNode>()) {
    // Built from the end of the focus chain backwards, since each field takes a pointer to the
    // next: password, confirmation, button. Both password controllers also share m_confirmText,
    // which is declared before them and so is destroyed after them.
    m_confirm = std::make_unique<PasswordController>(&m_confirmText, m_nextFocus.get());
    m_pwd = std::make_unique<PasswordController>(nullptr, m_confirm->focusNode(), &m_confirmText);
}

ResetPasswordController::~ResetPasswordController() = default;

void ResetPasswordController::onInit() {
    GuideAuthPage::onInit();
    if (GuideAccountField* field = accountField()) field->controller().setNextFocusNode(m_pwd->focusNode());
}

void ResetPasswordController::onReset() { launch(resetTask()); }

QCoro::Task<> ResetPasswordController::resetTask() {
    if (!onFormValid()) co_return;
    const QString name = account();
    if (name.isEmpty()) co_return;
    QPointer<ResetPasswordController> self(this);
    auto hashing = hashNewPassword(*m_pwd);
    const QString pwd = co_await hashing;
    // The null check must come first, as pageGone() reads the page itself.
    if (!self || pageGone()) co_return;
    Json body{{"account", toStd(name)}, {"pwd", toStd(pwd)}};
    auto posting = deps().repo->resetPassword(body);
    const Result first = co_await posting;
    if (!self || pageGone()) co_return;
    StepUpCompletion done = [self](Json reply) { return self ? self->onFinish(std::move(reply)) : noTask(); };
    auto answering = answerPlan(QStringLiteral("/auth/reset-password"), std::move(body), first,
                                ValidateType::verifyForgetPwd, std::move(done));
    co_await answering;
}

// The reply holds nothing needed here. The body does not suspend, so the page checked by the
// completion is still there for both steps.
QCoro::Task<> ResetPasswordController::onFinish(Json) {
    say(QStringLiteral("password_changed_relogin"), MessageType::success);
    if (deps().replaceAll) deps().replaceAll(routePath(RouteId::guideLogin));
    co_return;
}

}  // namespace zk
