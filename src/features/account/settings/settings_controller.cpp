/*
 * Copies the bind flags and marks of the session record into observable values, opens the other
 * pages, and runs logout and account deletion as coroutines started with launch(). Each path that
 * changes what the hub shows ends in refreshBindState(), which reads the record afresh. The
 * controller may be destroyed while a task waits, so tasks hold a QPointer to it and test that
 * before touching members again. What ends a deletion travels as a copied DeletionEnd instead, so
 * it can run without the controller.
 */
#include "features/account/settings/settings_controller.h"

#include "core/caught.h"
#include "core/controller/dialogs.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/session/user_safe_store.h"
#include "services/account/step_up/step_up_entry.h"

#include <QPointer>

namespace zk {

SettingsController::SettingsController(AccountSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_ctx(std::make_unique<AccountPageContext>(std::move(deps))) {}

SettingsController::~SettingsController() = default;

void SettingsController::onInit() {
    BaseController::onInit();
    m_ctx->enterPage(QStringLiteral("user_settings"));
    refreshBindState();
    launch(refreshFromServer());
}

QCoro::Task<> SettingsController::refreshFromServer() {
    // A sign-in's reply names no bindings: the record learns them from "/user/my".
    QPointer<SettingsController> self(this);
    auto refreshing = m_ctx->auth().refreshMy();
    const bool fresh = co_await refreshing;
    // self is tested first because isClosed() is itself a member call. A refresh that returned
    // false leaves the flags as onInit() read them.
    if (self && fresh && !isClosed()) refreshBindState();
}

void SettingsController::onReady() { refreshBindState(); }

// The values are set one after another, so a listener that runs on an early one can still see the
// old state of those set later; m_marks comes last.
void SettingsController::refreshBindState() {
    const UserSafeStore& safe = m_ctx->safe();
    m_hasEmail.set(safe.hasEmail());
    m_hasMobile.set(safe.hasMobile());
    m_hasTotp.set(safe.hasTotp());
    m_hasAntiPhish.set(safe.setup.hasAntiPhish);
    m_hasUname.set(safe.setup.hasUname);
    m_marks.set(marks());
}

HubMarks SettingsController::marks() const {
    const UserSafeStore& safe = m_ctx->safe();
    // The initialiser is positional and all five fields are bool, so this order must match
    // HubMarks: a swapped pair would compile and show the wrong marks.
    return HubMarks{safe.setup.hasProfile, safe.hasPwd(), safe.hasTrade(), safe.setup.hasKyc, safe.hasDeviceSign()};
}

bool SettingsController::showAddressBook() const { return m_ctx->featureOn(QStringLiteral("shop_preview")); }
bool SettingsController::showEntity() const { return m_ctx->featureOn(QStringLiteral("entity")); }

void SettingsController::open(RouteId id) {
    if (m_ctx->deps().open) m_ctx->deps().open(id);
}

void SettingsController::openUsername() { launch(openAndRefresh(RouteId::mainUsername)); }
void SettingsController::openAntiPhish() { launch(openAndRefresh(RouteId::mainAntiphish)); }
void SettingsController::openMarked(RouteId id) { launch(openAndRefresh(id)); }

QCoro::Task<> SettingsController::openAndRefresh(RouteId id) {
    // Without the openAndWait port the page is not opened at all; there is no fallback to open().
    if (!m_ctx->deps().openAndWait) co_return;
    QPointer<SettingsController> self(this);
    auto visiting = m_ctx->deps().openAndWait(id);
    co_await visiting;
    if (!self || isClosed()) co_return;
    refreshBindState();
}

void SettingsController::logout() { launch(logoutTask()); }

QCoro::Task<> SettingsController::logoutTask() {
    QPointer<SettingsController> self(this);
    ConfirmDialogArgs args{zk::tr(QStringLiteral("logout")), zk::tr(QStringLiteral("confirm_logout")),
                           zk::tr(QStringLiteral("logout")), {}, false};
    auto asking = m_ctx->confirm(std::move(args));
    const bool yes = co_await asking;
    // A dismissed question and a destroyed controller both end here, before the session is
    // touched.
    if (!self || !yes) co_return;
    AuthService* auth = &m_ctx->auth();
    auto leaving = auth->logout(std::nullopt);
    co_await leaving;
}

void SettingsController::deleteAccount() { launch(deleteAccountTask()); }

QCoro::Task<> SettingsController::deleteAccountTask() {
    if (m_deleting.get()) co_return;
    QPointer<SettingsController> self(this);
    ConfirmDialogArgs args{zk::tr(QStringLiteral("account_delete")), zk::tr(QStringLiteral("account_delete_confirm")),
                           zk::tr(QStringLiteral("delete")), {}, true};
    auto asking = m_ctx->confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || !yes) co_return;
    if (const auto& warn = m_ctx->deps().confirmWalletRemoval) {
        auto warning = warn(m_ctx->auth().sn());
        const bool go = co_await warning;
        if (!self || !go) co_return;
    }
    // The wallet warning is optional and skipped when its port is unset, but the period is
    // required: without this port the deletion ends here.
    if (!m_ctx->deps().ports.pickDeletePeriod) co_return;
    auto picking = m_ctx->deps().ports.pickDeletePeriod();
    const std::optional<int> months = co_await picking;
    if (!self || !months) co_return;
    // deletionEnd() reads the member while the request body uses the argument, so the member must
    // be set before deleteSteps() runs. With 3 chosen, the body carries {"months": 3} and the
    // closing notice counts 3.
    m_deleteMonths = *months;
    m_deleting.set(true);
    // caught() holds back an exception from the steps, so the flag returns to false on failure
    // too; rethrow() then passes the error on.
    auto deleting = caught([&] { return deleteSteps(*months); });
    const Caught<void> deleted = co_await std::move(deleting);
    if (self) m_deleting.set(false);
    deleted.rethrow();
}

QCoro::Task<> SettingsController::deleteSteps(int months) {
    QPointer<SettingsController> self(this);
    const Json body{{"months", months}};
    // The end owns nothing of the page: a deletion accepted after the hub closed still ends there.
    // It is taken before the post, while the page is surely there.
    StepUpCompletion done = [end = deletionEnd()](Json) { return finishDeletion(end); };
    auto posting = m_ctx->users().deleteAccount(body);
    const Result first = co_await posting;
    if (first.isSuccess()) {
        // No check of self is needed on this path, since done holds copies. The step-up branch
        // does need the page, because it runs through m_ctx.
        auto ending = done(Json::object());
        co_await ending;
    } else if (planFromFirstReply(first)) {
        if (!self) co_return;  // the hub went: no step-up to ask for
        AccountPageContext* ctx = m_ctx.get();
        auto verifying = ctx->stepUp(first, QStringLiteral("/user/delete-account"), body, ValidateType::deleteAccount,
                                     std::move(done));
        co_await verifying;
    } else {
        SnackbarUtil::show(first);
    }
}

SettingsController::DeletionEnd SettingsController::deletionEnd() const {
    return DeletionEnd{m_ctx->auth().sn(), m_deleteMonths, m_ctx->deps().ports.notice, m_ctx->deps().removeAccount};
}

// Waits for the notice to finish before removing the account. Either port may be unset, and its
// step is then skipped.
QCoro::Task<> SettingsController::finishDeletion(DeletionEnd end) {
    const QString text = zk::trCount(QStringLiteral("account_delete_grace_n"), end.months);
    if (end.notice) {
        auto showing = end.notice(zk::tr(QStringLiteral("account_delete_done")), text);
        co_await showing;
    }
    if (end.remove) {
        auto removing = end.remove(end.sn);
        co_await removing;
    }
}

}  // namespace zk
