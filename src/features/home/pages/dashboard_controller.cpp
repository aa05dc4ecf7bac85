/*
 * Runs the dashboard's pull gesture, feed scrolling, compose menu and badge refreshes. A pull goes
 * from idle to pulling, to armed and back as the distance changes, and to loading on an armed
 * release, where it stays until recentClosed. The feed, the badges and the publish check are
 * fetched through functions at each use, so each may be absent, and the action is then skipped.
 * Coroutines that wait for an answer check that the controller still exists and is open before
 * acting on it.
 */
#include "features/home/pages/dashboard_controller.h"

#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "layout/home_page_ports.h"
#include "routing/navigation.h"
#include "services/home/apps/apps_service.h"

#include <QPointer>

#include <algorithm>

namespace zk {

DashboardController::DashboardController(DashboardDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

DashboardController::~DashboardController() = default;

void DashboardController::onInit() {
    BaseController::onInit();
    // Cached sorts of the account count as loaded: one refresh per creation at most.
    AppsService* apps = m_deps.apps;
    if (apps && apps->sorts().get().isEmpty()) runDetached(apps->refreshCatalog(), "dashboard catalogue");
    refreshBadges();
}

void DashboardController::attachView() {
    // Coming back to the page brings the counts up to date (each source skips
    // a refresh within 15 s of the last).
    if (m_attachedBefore) refreshBadges();
    // Set after the check, so the first attach does not repeat the badge refresh onInit has made.
    m_attachedBefore = true;
    BaseController::attachView();
}

void DashboardController::refreshBadges() {
    if (NoticeBadges* n = notices()) runDetached(n->refreshBadges(false), "dashboard notice badges");
}

NewsFeedSource* DashboardController::feed() const { return m_deps.feed ? m_deps.feed() : nullptr; }

NoticeBadges* DashboardController::notices() const { return m_deps.notices ? m_deps.notices() : nullptr; }

bool DashboardController::pullStart(bool atTop) {
    // While the recent panel is open the phase is loading, and a new pull is refused.
    if (!atTop || m_pullPhase.get() == PullPhase::loading) return false;
    m_pullProgress.set(0);
    m_pullPhase.set(PullPhase::pulling);
    return true;
}

void DashboardController::pullMove(double distance) {
    const PullPhase phase = m_pullPhase.get();
    if (phase != PullPhase::pulling && phase != PullPhase::armed) return;
    // A distance of 60 gives 0.75 and keeps pulling, 80 gives 1.0 and arms, 200 gives 2.5 and is
    // held at 1.5. Negative distances give 0. Moving back below 80 disarms the pull again.
    const double progress = std::clamp(distance / kPullArm, 0.0, kPullMaxProgress);
    m_pullProgress.set(progress);
    m_pullPhase.set(progress >= 1.0 ? PullPhase::armed : PullPhase::pulling);
}

bool DashboardController::pullRelease() {
    const PullPhase phase = m_pullPhase.get();
    if (phase == PullPhase::armed) {
        // An armed pull may stand at up to 1.5; it settles at 1.0 for the loading phase.
        m_pullProgress.set(1.0);
        m_pullPhase.set(PullPhase::loading);
        return true;
    }
    if (phase == PullPhase::pulling) {
        m_pullProgress.set(0);
        m_pullPhase.set(PullPhase::idle);
    }
    return false;
}

void DashboardController::recentClosed() {
    // A close reported in another phase must not cancel a pull in progress.
    if (m_pullPhase.get() != PullPhase::loading) return;
    m_pullProgress.set(0);
    m_pullPhase.set(PullPhase::idle);
}

void DashboardController::onScroll(Qt::Orientation axis, int depth, double pixels, double maxExtent) {
    if (axis != Qt::Vertical) return;
    NewsFeedSource* f = feed();
    if (!f) return;
    // Nested scroll views also report here, but the offset noted is that of the page's own view.
    if (depth == 0) f->noteOffset(pixels);
    // With an extent of 3000 and the offset at 2300, 700 points are left and more is loaded.
    // Overscroll past the end counts as 0 left. Each report inside this range calls loadMore
    // again.
    if (std::max(0.0, maxExtent - pixels) < kLoadMoreWithin) f->loadMore();
}

void DashboardController::openCompose() { launch(runCompose()); }

QCoro::Task<> DashboardController::runCompose() {
    if (!m_deps.pickCompose) co_return;
    QPointer<DashboardController> guard = this;
    auto picking = m_deps.pickCompose();
    const std::optional<QString> choice = co_await picking;
    // No choice means the menu was dismissed.
    if (!guard || isClosed() || !choice) co_return;
    compose(*choice);
}

// A choice that matches none of the three, the empty one included, does nothing.
void DashboardController::compose(const QString& choice) {
    if (choice == QLatin1String("publish")) launch(publish());
    else if (choice == QLatin1String("mine")) openRoute(routePath(RouteId::newsMine));
    else if (choice == QLatin1String("follow")) openRoute(routePath(RouteId::newsFollow));
}

QCoro::Task<> DashboardController::publish() {
    NewsPublishGate* gate = m_deps.publish ? m_deps.publish() : nullptr;
    // Without the news area nobody can say the account may publish.
    if (!gate) co_return;
    QPointer<DashboardController> guard = this;
    auto asking = gate->canPublish();
    const bool may = co_await asking;
    // A refusal ends here without a message.
    if (!guard || isClosed() || !may) co_return;
    openRoute(routePath(RouteId::newsPublish));
}

void DashboardController::openRoute(const QString& route) {
    if (m_deps.openRoute) {
        m_deps.openRoute(route);
        return;
    }
    if (Router* r = routeNotifier()) r->open(route);
}

}  // namespace zk
