/*
 * Turns the services page's intents into calls on the apps service. Each intent launches a task,
 * and those that need an answer first wait for a sheet or a dialog, then check that the controller
 * still exists before saving. The list and the mini-apps stay in the service, so nothing here has
 * to be updated after a save. Loading starts once at init, and later attaches refresh just the
 * counts.
 */
#include "features/home/services/services_controller.h"

#include "core/controller/dialogs.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/home_page_ports.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/home/apps/apps_service.h"

namespace zk {

// deps.apps must be set: it is dereferenced here to build the catalogue, and again by the tasks
// without a check. The other three pointers may be null.
ServicesController::ServicesController(ServicesDeps deps, QObject* parent)
    : BaseController(parent), m_deps(deps), m_catalog(std::make_unique<ServicesCatalog>(*deps.apps, deps.pending)) {}

int ServicesController::mineLimit() { return AppsService::kMineLimit; }

ServicesController::~ServicesController() = default;

void ServicesController::onInit() {
    BaseController::onInit();
    launch(reload(false));
}

// The first attach skips the refreshes because the reload started in onInit already asks for the
// same counts. The flag is set last, so it takes effect from the second attach on.
void ServicesController::attachView() {
    BaseController::attachView();
    if (m_attachedBefore && m_deps.pending) runDetached(m_deps.pending->refresh(false), "services: pending counts");
    if (m_attachedBefore && m_deps.notices)
        runDetached(m_deps.notices->refreshBadges(false), "services: notice counts");
    m_attachedBefore = true;
}

// The two count refreshes are detached, so whoever awaits this task waits for the four catalogue
// refreshes and not for the badges.
QCoro::Task<> ServicesController::reload(bool force) {
    if (m_deps.notices) runDetached(m_deps.notices->refreshBadges(force), "services: notice counts");
    if (m_deps.pending) runDetached(m_deps.pending->refresh(force), "services: pending counts");
    AppsService& apps = *m_deps.apps;
    // Started together; each applies its own reply when it arrives.
    auto catalog = apps.refreshCatalog();
    auto mine = apps.refreshMine();
    auto myApps = apps.refreshMyApps();
    auto publicTop = apps.refreshPublic();
    // The tasks are already running, so the order of the awaits costs nothing: replies after 1, 3,
    // 2 and 1 seconds end the reload after about 3 seconds, not 7.
    co_await catalog;
    co_await mine;
    co_await myApps;
    co_await publicTop;
}

void ServicesController::open(const ServiceEntry& entry) { launch(m_deps.apps->open(entry)); }

void ServicesController::longPress(ServicesSheets* sheets, const ServiceEntry& entry) {
    if (!sheets || entry.isApp() || !entry.item) return;
    launch(sheets->addToHomeBar(entry));
}

void ServicesController::edit(ServicesSheets* sheets) { launch(editTask(sheets)); }

QCoro::Task<> ServicesController::editTask(QPointer<ServicesSheets> sheets) {
    if (!sheets) co_return;
    // The sheet can stay open for as long as the user likes, and the controller may be destroyed
    // meanwhile. The guard must be tested after the await and before m_deps is touched.
    QPointer guard = this;
    const std::optional<QList<qint64>> ids = co_await sheets->editMine(m_deps.apps->mineEntries());
    // No value means the sheet was dismissed and nothing is saved. An empty list is a real answer
    // and goes on to be saved.
    if (!guard || !ids) co_return;
    // The sheet showed only the visible entries: hidden ones keep their places.
    const QList<qint64> whole = m_deps.apps->withHiddenMine(*ids);
    co_await m_deps.apps->setMine(whole);
}

bool ServicesController::inMine(qint64 id) const { return m_deps.apps->inMine(id); }

void ServicesController::toggleMine(qint64 id) { launch(toggleMineTask(id)); }

QCoro::Task<> ServicesController::toggleMineTask(qint64 id) {
    AppsService& apps = *m_deps.apps;
    // Works on a copy, so the service's list changes through setMine and not here.
    QList<qint64> next = apps.mine().get();
    // Removal comes before the limit check, so a full list can still be shortened.
    if (next.contains(id)) {
        next.removeAll(id);
    } else {
        const MineLimitCheck check = apps.mineLimit();
        if (!check.ok) {
            const QString limit = QString::number(AppsService::kMineLimit);
            // When hidden entries take up places, the message says how many, since the user cannot
            // see them: with a limit of 50 and 3 hidden, n is 50 and h is 3.
            if (check.hidden == 0)
                showSnackBar(zk::trCountOf(QStringLiteral("services_too_many"), {{QStringLiteral("n"), limit}}));
            else
                showSnackBar(zk::trCountOf(QStringLiteral("services_too_many_hidden"),
                                {{QStringLiteral("n"), limit}, {QStringLiteral("h"), QString::number(check.hidden)}}));
            co_return;
        }
        next << id;
    }
    // A failure keeps the list as it was; the transport reports it.
    co_await apps.setMine(next);
}

void ServicesController::remove(const MiniApp& app) { launch(removeTask(app)); }

// The app is taken by value because the caller's reference may be gone by the time the dialog is
// answered.
QCoro::Task<> ServicesController::removeTask(MiniApp app) {
    // Without dialogs there is no way to confirm, so nothing is deleted.
    if (!m_deps.dialogs) co_return;
    QPointer guard = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("apps_delete_title"));
    args.content = zk::tr(QStringLiteral("apps_delete_confirm"));
    args.confirmText = zk::tr(QStringLiteral("apps_delete"));
    args.danger = true;
    const bool yes = co_await m_deps.dialogs->confirmDialog(args);
    if (!guard || !yes) co_return;
    // A refusal reaches the user through the transport's own toast (the call is not silent).
    co_await m_deps.apps->deleteApp(app.id);
}

void ServicesController::modify(ServicesSheets* sheets, const MiniApp& app) { launch(modifyTask(sheets, app)); }

void ServicesController::create(ServicesSheets* sheets) { launch(modifyTask(sheets, std::nullopt)); }

// Serves both intents: an empty app opens a blank sheet and ends in createApp, a given one ends in
// updateApp under its id. The guard works as in editTask.
QCoro::Task<> ServicesController::modifyTask(QPointer<ServicesSheets> sheets, std::optional<MiniApp> app) {
    if (!sheets) co_return;
    QPointer guard = this;
    const std::optional<AppSheetValues> values = co_await sheets->editApp(app);
    if (!guard || !values) co_return;
    // A refusal reaches the user through the transport's own toast (the calls are not silent).
    if (app)
        co_await m_deps.apps->updateApp(app->id, values->name, values->url, values->remark, values->icon);
    else
        co_await m_deps.apps->createApp(values->name, values->url, values->remark, values->icon);
}

}  // namespace zk
