/*
 * Feeds a paged list of pending apps and carries out what the admin does on a row. A decision
 * claims the app's id, collects a reason when it is a rejection, sends the verdict and takes the
 * row off the list; a link goes through an address check and a question before it is handed on.
 * Both run as coroutines that hold a QPointer to the controller, because it may be destroyed while
 * a sheet or a request is pending.
 */
#include "features/staff/admin_console/admin_apps_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "page_parts/staff/kit/parse_list.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

namespace zk {

AdminAppsController::AdminAppsController(AdminAppsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // The fetcher captures this pointer and not the controller, so a page request that is still
    // running never reaches back into it.
    AdminRepository* repository = m_deps.repository;
    m_paged = std::make_shared<AdminPagedState<AdminPendingApp>>(
        keepCaptures([repository](int page) -> QCoro::Task<std::optional<QList<AdminPendingApp>>> {
            if (!repository) co_return std::nullopt;
            const Result result = co_await repository->appsPending(page);
            co_return parseList(&AdminPendingApp::fromMap, result);
        }),
        &AdminAppsController::keyOf);
}

void AdminAppsController::onInit() {
    BaseController::onInit();
    retranslate();
}

void AdminAppsController::retranslate() { updateTitle(zk::tr(QStringLiteral("admin_apps"))); }

bool AdminAppsController::linkOpens(const QString& url) { return ExternalBrowserLauncher::allowsExternal(url); }

QCoro::Task<bool> AdminAppsController::review(AdminPendingApp app, bool approve) {
    // A second tap while the first decision is pending ends here, so one app never has two
    // requests running from this controller.
    if (!m_deps.repository || m_deciding.contains(app.appid)) co_return false;
    m_deciding.insert(app.appid);
    QPointer<AdminAppsController> self = this;
    QString reason;
    if (!approve) {
        const QStringList presets{zk::tr(QStringLiteral("admin_reason_app_broken")), zk::tr(QStringLiteral("admin_reason_rule")),
                                  zk::tr(QStringLiteral("admin_reason_quality"))};
        std::optional<QString> picked;
        if (m_deps.pickReason) picked = co_await m_deps.pickReason(presets);
        if (!self) co_return false;
        // Dismissing the sheet releases the id, otherwise the row could not be decided again.
        if (!picked) {
            m_deciding.remove(app.appid);
            co_return false;
        }
        reason = *picked;
    }
    const Result result = co_await m_deps.repository->reviewApp(app.appid, approve, reason);
    if (!self) co_return false;
    m_deciding.remove(app.appid);
    // The id is already released here, so after any other failure the row stays and can be tried
    // again.
    if (result.isFailure() && result.key() != QLatin1String("news.already_handled")) co_return false;
    m_paged->remove(app);
    co_return true;
}

QCoro::Task<bool> AdminAppsController::openLink(QString url) {
    // Without a way to ask, nothing is opened, even when the address itself passes.
    if (!linkOpens(url) || !m_deps.confirmOpen || !m_deps.openUrl) co_return false;
    QPointer<AdminAppsController> self = this;
    const bool yes = co_await m_deps.confirmOpen(url);
    if (!self || !yes) co_return false;
    co_return co_await m_deps.openUrl(url);
}

void AdminAppsController::decide(AdminPendingApp app, bool approve) {
    // The lambda captures nothing: its arguments live in the coroutine's own frame, while captures
    // would go with the temporary lambda at the first wait.
    launch([](QPointer<AdminAppsController> self, AdminPendingApp app, bool approve) -> QCoro::Task<> {
        if (self) co_await self->review(std::move(app), approve);
    }(this, std::move(app), approve));
}

void AdminAppsController::open(QString url) {
    launch([](QPointer<AdminAppsController> self, QString url) -> QCoro::Task<> {
        if (self) co_await self->openLink(std::move(url));
    }(this, std::move(url)));
}

}  // namespace zk
