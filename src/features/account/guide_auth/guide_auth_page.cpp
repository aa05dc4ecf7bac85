#include "features/account/guide_auth/guide_auth_page.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/account/step_up/sbsv_info.h"
#include "repositories/account/common/account_repository.h"
#include "routing/guards.h"
#include "services/account/auth/auth_service.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/session/user_safe_store.h"
#include "widgets/password_controller.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/user_name_controller.h"

#include <QPointer>

namespace zk {

QCoro::Task<> noTask() { co_return; }

QString replyText(const Json& value, const char* key) {
    if (!value.is_object()) return {};
    const auto it = value.find(key);
    if (it == value.end()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

GuideAccountField::GuideAccountField(GuideLayoutController& owner, std::function<void()> onContinue) {
    // The default label ("username / email / phone number"), read in the present language.
    UserNameController::Options options;
    m_controller = std::make_unique<UserNameController>(&owner, nullptr, nullptr, std::move(onContinue), options);
    // The shell's account text, kind and dialing code follow the field.
    UserNameController* c = m_controller.get();
    c->userName().changes(c, [&owner](const QString& v) { owner.accountText().set(v); });
    c->type().changes(c, [&owner](const QString& v) { owner.accountKind().set(v); });
    c->telCode().subscribe(c, [&owner](const QString& v) { owner.dialCode().set(v); });
}

GuideAccountField::~GuideAccountField() = default;

void GuideAccountField::onChooseCountry() {
    runDetached(m_controller->onChooseCountry(), QStringLiteral("guide account field"));
}

GuideAuthPage::GuideAuthPage(GuideAuthDeps deps, QString titleKey)
    : GuideLayoutController(
          [](GuideLayoutController& owner, Rx<QString>&, std::function<void()> onContinue) {
              return std::make_unique<GuideAccountField>(owner, std::move(onContinue));
          },
          deps.loginGate, deps.shell),
      m_deps(std::move(deps)),
      m_titleKey(std::move(titleKey)) {}

GuideAuthPage::~GuideAuthPage() = default;

void GuideAuthPage::onInit() {
    GuideLayoutController::onInit();
    updateTitle(zk::tr(m_titleKey));
    if (!m_deps.replaceAll) m_deps.replaceAll = [](const QString& location) { goShell(location); };
    if (!m_deps.toast) m_deps.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
}

GuideAccountField* GuideAuthPage::accountField() const { return static_cast<GuideAccountField*>(userNameController()); }

QString GuideAuthPage::account() const {
    GuideAccountField* field = accountField();
    return field ? field->controller().userName().get().trimmed() : QString();
}

void GuideAuthPage::say(const QString& key, MessageType type) const {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

QCoro::Task<bool> GuideAuthPage::answerPlan(QString path, Json body, Result first, ValidateType type,
                                            StepUpCompletion done) {
    const std::optional<Json> plan = planFromFirstReply(first);
    if (!plan) {
        // A failure was shown by the transport; anything else cannot go on.
        if (first.isSuccess() || (first.value() && first.value()->is_object())) say(QStringLiteral("signin_reply_unreadable"));
        co_return false;
    }
    if (!m_deps.stepUp) {
        SnackbarUtil::show(first);
        co_return false;
    }
    if (m_deps.stepUp->dialogOpen()) co_return false;
    StepUpRequest request = StepUpRequest::of(std::move(path), std::move(body), type);
    request.plan = *plan;
    request.refused = first;
    QPointer<GuideAuthPage> self(this);
    auto showing = m_deps.stepUp->showValidate(std::move(request), std::move(done));
    co_await showing;
    co_return static_cast<bool>(self);
}

QCoro::Task<QString> GuideAuthPage::hashNewPassword(const PasswordController& password) {
    QPointer<GuideAuthPage> self(this);
    try {
        auto hashing = password.getPasswordHashed({}, m_deps.hasher);
        co_return co_await hashing;
    } catch (const UserSafeLateInit&) {
        // No key exchange yet: the session's password algorithm is unknown.
    }
    if (!self || !m_deps.auth) co_return QString();
    auto exchanging = m_deps.auth->keyExchange();
    co_await exchanging;
    if (!self) co_return QString();
    auto hashing = password.getPasswordHashed({}, m_deps.hasher);
    co_return co_await hashing;
}

QCoro::Task<> GuideAuthPage::bindToSn(QString account, QString sn) {
    if (sn.isEmpty() || account.isEmpty()) co_return;
    // The stores outlive the page; nothing of this page is touched after an await.
    SignKeyStore* keys = m_deps.keys;
    AuthenticatorStore* authenticators = m_deps.authenticators;
    if (keys) {
        auto moving = keys->bindSn(account, sn);
        co_await moving;
    }
    if (authenticators) {
        auto moving = authenticators->bindSn(account, sn);
        co_await moving;
    }
}

}  // namespace zk
