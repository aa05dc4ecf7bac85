/*
 * Registers an account and cleans up after itself when that fails. The steps are nested:
 * registerTask guards against a second run, submitRegistration hashes the password and owns the
 * life of the new signing key, and postRegistration sends the request and has its plan answered. A
 * shared flag, raised by the dialog's completion, tells the middle step whether the key now
 * belongs to an account or must be removed. The completion then signs in or sends the user to the
 * login page.
 */
#include "features/account/guide_auth/registrar_controller.h"

#include "core/caught.h"
#include "core/translator.h"
#include "repositories/account/common/account_repository.h"
#include "routing/app_pages.h"
#include "services/account/auth/auth_service.h"
#include "services/account/sign_keys/sign_key_store.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace zk {

RegistrarController::RegistrarController(GuideAuthDeps deps) : GuideAuthPage(std::move(deps), QStringLiteral("register")) {
    FormFieldOptions code;
    code.minLength = kCodeMin;
    code.maxLength = kCodeMax;
    code.allowPattern = QStringLiteral("[0-9]");
    // this->deps() is needed: the parameter of the same name hides the accessor and has already
    // been moved into the base. The code field is made before the password, which takes its focus
    // node as the next one.
    m_promotion = std::make_unique<FormFieldController>(zk::tr(QStringLiteral("promotion_Code")), this->deps().badgeIcon, code);
    m_password = std::make_unique<PasswordController>(nullptr, &m_promotion->focusNode());
}

void RegistrarController::retranslate() {
    GuideAuthPage::retranslate();
    // The label was translated once at construction, so a language change has to set it again.
    m_promotion->setLabel(zk::tr(QStringLiteral("promotion_Code")));
}

RegistrarController::~RegistrarController() = default;

void RegistrarController::onInit() {
    GuideAuthPage::onInit();
    // The account field exists only after the base onInit, so the focus chain from account to
    // password is joined here and not in the constructor.
    if (GuideAccountField* field = accountField()) field->controller().setNextFocusNode(m_password->focusNode());
}

void RegistrarController::onRegister() { launch(registerTask()); }

QCoro::Task<> RegistrarController::registerTask() {
    if (m_busy.get() || !onFormValid()) co_return;
    const QString name = account();
    if (name.isEmpty()) co_return;
    QPointer<RegistrarController> self(this);
    m_busy.set(true);
    // The flag goes down on every way out, also when something throws.
    auto steps = caught([&] { return submitRegistration(name); });
    const Caught<void> done = co_await std::move(steps);
    if (self) m_busy.set(false);
    // The exception is held until the busy flag is down and only then passed on.
    done.rethrow();
}

QCoro::Task<> RegistrarController::submitRegistration(QString name) {
    QPointer<RegistrarController> self(this);
    auto hashing = hashNewPassword(*m_password);
    const QString pwd = co_await hashing;
    // Nothing is stored yet, so leaving here needs no cleanup. That is why the hashing comes
    // before the key.
    if (!self || pageGone()) co_return;
    // The store outlives the page: the key made here is dropped through it even
    // when the page closed meanwhile.
    SignKeyStore* keys = deps().keys;
    QString publicKey;
    if (keys) {
        auto making = keys->generateAndStore(name);
        publicKey = co_await making;
    }
    // A key made for a registration that does not finish belongs to no account;
    // left under the typed name, a later sign-in would take it for the account's.
    auto finished = std::make_shared<bool>(false);
    Caught<void> answered;
    // The page may have closed while the key was made. The post is skipped then, but the removal
    // below still runs.
    if (self && !pageGone()) {
        auto answering = caught([&] { return postRegistration(name, pwd, publicKey, finished); });
        answered = co_await std::move(answering);
    }
    if (keys && !*finished) {
        auto dropping = keys->remove(name);
        co_await dropping;
    }
    // Rethrown last, so a failed post cannot skip the removal of the key.
    answered.rethrow();
}

QCoro::Task<> RegistrarController::postRegistration(QString name, QString pwd, QString publicKey,
                                                    std::shared_ptr<bool> finished) {
    QPointer<RegistrarController> self(this);
    Json body{{"account", toStd(name)},
              {"pwd", toStd(pwd)},
              {"invcode", toStd(m_promotion->controller().value().trimmed())},
              {"publickey", toStd(publicKey)}};
    auto posting = deps().repo->registerAccount(body);
    const Result first = co_await posting;
    if (!self || pageGone()) co_return;
    // The completion shares the flag by pointer and raises it before looking at the page: once the
    // reply is accepted the key is kept, even if the page is gone.
    StepUpCompletion done = [self, finished](Json reply) {
        *finished = true;
        return self ? self->onFinish(std::move(reply)) : noTask();
    };
    auto answering = answerPlan(QStringLiteral("/auth/register"), std::move(body), first, ValidateType::verifyRegistrar,
                                std::move(done));
    co_await answering;
}

// The texts are read before the reply is moved into login, and the service and route callback are
// copied before the await, so nothing of the page is used after it. A reply lacking sn or token,
// for which replyText gives "", leads to the login page instead of a session.
QCoro::Task<> RegistrarController::onFinish(Json reply) {
    const QString name = account();
    const QString sn = replyText(reply, "sn");
    const QString token = replyText(reply, "token");
    AuthService* auth = deps().auth;
    const auto replaceAll = deps().replaceAll;
    auto binding = bindToSn(name, sn);
    co_await binding;
    if (!sn.isEmpty() && !token.isEmpty() && auth) {
        auto signingIn = auth->login(std::move(reply));
        co_await signingIn;
        co_return;
    }
    // The account exists without a session: sign in as usual.
    if (replaceAll) replaceAll(routePath(RouteId::guideLogin));
}

}  // namespace zk
