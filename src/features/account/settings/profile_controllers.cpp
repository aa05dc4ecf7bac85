/*
 * Loads and saves the profile's name and remark, and the anti-phishing phrase, through two
 * controllers of the same shape. Opening a page starts a load that fills the fields, and
 * confirming validates them and posts their text. After success the session record is changed
 * first, then profileChanged() is called, the record is saved and the page closes. The profile
 * accepts only a direct success, while the phrase may also go through the step-up.
 */
#include "features/account/settings/profile_controllers.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"

#include <QPointer>

namespace zk {

ProfileController::ProfileController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))),
      m_confirmFocus(std::make_unique<FocusNode>()) {
    // The fields are built from last to first, because each takes the focus node of the one after
    // it: name leads to remark, and remark to m_confirmFocus.
    FormFieldOptions remark;
    remark.nextFocusNode = m_confirmFocus.get();
    remark.maxLines = 3;
    remark.maxLength = 64;
    // A minimum of 0 lets the remark be empty, while the name below needs at least 2 characters.
    remark.minLength = 0;
    m_remarkCtrl = std::make_unique<FormFieldController>(zk::tr(QStringLiteral("remark")), QIcon(), remark);
    FormFieldOptions name;
    name.nextFocusNode = &m_remarkCtrl->focusNode();
    name.maxLength = 32;
    name.minLength = 2;
    m_nameCtrl = std::make_unique<FormFieldController>(zk::tr(QStringLiteral("name")), QIcon(), name);
}

ProfileController::~ProfileController() = default;

// The labels were translated once at construction, so they have to be set again when the language
// changes.
void ProfileController::retranslate() {
    m_nameCtrl->setLabel(zk::tr(QStringLiteral("name")));
    m_remarkCtrl->setLabel(zk::tr(QStringLiteral("remark")));
}

void ProfileController::onInit() {
    BaseController::onInit();
    QPointer<ProfileController> self(this);
    m_ctx->enterPage(QStringLiteral("profile"), [self] {
        if (self) self->loadProfile();
    });
    loadProfile();
}

bool ProfileController::onFormValid() const {
    // textValid() returns something truthy for a bad text, so both fields must return nothing.
    // validateForm() runs first, and its failure skips the other two checks.
    return validateForm() && !m_nameCtrl->textValid(m_nameCtrl->controller().value()) &&
           !m_remarkCtrl->textValid(m_remarkCtrl->controller().value());
}

void ProfileController::loadProfile() { launch(loadTask()); }

QCoro::Task<> ProfileController::loadTask() {
    QPointer<ProfileController> self(this);
    auto reading = m_ctx->users().getProfile();
    const Reply<UserProfile> reply = co_await reading;
    // A failed read leaves both fields as they are, so the text already there is not wiped.
    if (!self || isClosed() || !reply.value) co_return;
    m_nameCtrl->controller().setText(reply.value->name);
    m_remarkCtrl->controller().setText(reply.value->remark);
}

void ProfileController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> ProfileController::confirmTask() {
    if (!onFormValid()) co_return;
    // Copied before the post, so the session record gets exactly the text that was sent, even if
    // the fields are edited during the wait.
    const QString name = m_nameCtrl->controller().value();
    const QString remark = m_remarkCtrl->controller().value();
    QPointer<ProfileController> self(this);
    auto posting = m_ctx->users().updateProfile(Json{{"name", toStd(name)}, {"remark", toStd(remark)}});
    const Result result = co_await posting;
    // The record below is changed only after the server has accepted, so a refusal leaves the
    // session as it was.
    if (!self || isClosed() || !result.isSuccess()) co_return;
    UserSafeStore& safe = m_ctx->safe();
    safe.name = name;
    safe.remark = remark;
    // The second argument says whether a name is set. The first belongs to the phrase, as
    // AntiPhishController::onFinish() shows, and nullopt gives no new value for it.
    safe.setup = safe.setup.copyWith(std::nullopt, !name.isEmpty());
    // Called once the record holds the new values, so whatever reads it in response sees them. It
    // does not wait for the save.
    m_ctx->auth().profileChanged();
    auto saving = m_ctx->saveSafe();
    co_await saving;
    // The save may outlast the page, and m_ctx would be gone with it.
    if (!self) co_return;
    m_ctx->closePage();
}

AntiPhishController::AntiPhishController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))) {
    FormFieldOptions o;
    o.maxLines = 3;
    o.maxLength = 64;
    // Between 3 and 64 characters are asked for, over at most 3 lines.
    o.minLength = 3;
    m_phrase = std::make_unique<FormFieldController>(zk::tr(QStringLiteral("safe_antiphish")), QIcon(), o);
}

AntiPhishController::~AntiPhishController() = default;

void AntiPhishController::retranslate() { m_phrase->setLabel(zk::tr(QStringLiteral("safe_antiphish"))); }

void AntiPhishController::onInit() {
    BaseController::onInit();
    QPointer<AntiPhishController> self(this);
    m_ctx->enterPage(QStringLiteral("antiphish"), [self] {
        if (self) self->loadAntiPhish();
    });
    loadAntiPhish();
}

void AntiPhishController::loadAntiPhish() { launch(loadTask()); }

QCoro::Task<> AntiPhishController::loadTask() {
    QPointer<AntiPhishController> self(this);
    auto reading = m_ctx->users().getAntiPhish();
    const Reply<QString> reply = co_await reading;
    // When the read fails the field keeps its text, and confirming is still possible, since
    // confirmTask() does not ask whether a load succeeded.
    if (!self || isClosed() || !reply.value) co_return;
    m_phrase->controller().setText(*reply.value);
}

void AntiPhishController::onConfirm() { launch(confirmTask()); }

QCoro::Task<> AntiPhishController::confirmTask() {
    if (!validateForm() || m_phrase->textValid(m_phrase->controller().value())) co_return;
    // One body serves both the first post and the step-up, so the dialog sends the same phrase
    // again.
    const Json body{{"antiphish", toStd(m_phrase->controller().value())}};
    QPointer<AntiPhishController> self(this);
    auto posting = m_ctx->users().updateAntiPhish(body);
    const Result first = co_await posting;
    if (!self || isClosed()) co_return;
    StepUpCompletion done = keepCaptures([self](Json reply) -> QCoro::Task<> {
        if (self) co_await self->onFinish(std::move(reply));
    });
    // Unlike the password pages, this change can go through on the first post. finishOrStepUp()
    // then runs done at once, without a dialog.
    auto finishing = m_ctx->finishOrStepUp(first, QStringLiteral("/user/update-antiphish"), body,
                                           ValidateType::verifyUserSafe, std::move(done));
    co_await finishing;
}

// The reply is ignored, because after a direct success it is only an empty object. The phrase
// comes from the field instead.
QCoro::Task<> AntiPhishController::onFinish(Json) {
    const QString phrase = m_phrase->controller().value();
    UserSafeStore& safe = m_ctx->safe();
    safe.antiphish = phrase;
    // Only the phrase's flag is passed, so the name's flag gets no new value here.
    safe.setup = safe.setup.copyWith(!phrase.isEmpty());
    m_ctx->auth().profileChanged();
    QPointer<AntiPhishController> self(this);
    auto saving = m_ctx->saveSafe();
    co_await saving;
    // closePage() goes through m_ctx, which exists only as long as the controller does.
    if (!self) co_return;
    m_ctx->closePage();
}

}  // namespace zk
