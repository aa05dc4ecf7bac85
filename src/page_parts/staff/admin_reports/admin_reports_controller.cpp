/*
 * Decides reports, opens reported posts and follows evidence links over one shared paged list. A
 * decision holds its row's key in m_deciding from the reason sheet until the server's answer,
 * which then removes the row, swaps in its denied copy, leaves it, or has the list read again. The
 * void methods start the coroutines for the widgets. After a dialog or a write, each coroutine
 * checks a QPointer to the controller before it touches a member.
 */
#include "page_parts/staff/admin_reports/admin_reports_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "page_parts/staff/admin_reports/admin_report_rules.h"
#include "page_parts/staff/kit/parse_list.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/admin/admin_repository.h"

#include <QPointer>

namespace zk {

AdminReportsController::AdminReportsController(AdminReportsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    AdminRepository* repository = m_deps.repository;
    m_paged = std::make_shared<AdminPagedState<ReportGroup>>(
        keepCaptures([repository](int page) -> QCoro::Task<std::optional<QList<ReportGroup>>> {
            // No repository gives nullopt, not an empty list, which would read as a queue with
            // nothing in it.
            if (!repository) co_return std::nullopt;
            const Result result = co_await repository->reportQueue(page);
            co_return parseList(&ReportGroup::fromMap, result);
        }),
        &AdminReportsController::keyOf);
}

QString AdminReportsController::keyOf(const ReportGroup& group) { return adminReportKey(group); }

// Searches the loaded items; a row that was removed gives nullopt, and the row widget then skips
// its rebuild.
std::optional<ReportGroup> AdminReportsController::group(const QString& key) const {
    for (const ReportGroup& g : m_paged->items()) {
        if (keyOf(g) == key) return g;
    }
    return std::nullopt;
}

QCoro::Task<bool> AdminReportsController::decide(ReportGroup group, bool upheld) {
    const QString key = keyOf(group);
    // The key goes into the set before the sheet opens, so a second click on the same row ends
    // here.
    if (!m_deps.stepUp || !group.canHandle || m_deciding.contains(key)) co_return false;
    m_deciding.insert(key);
    Q_EMIT rowChanged(key);
    QPointer<AdminReportsController> self = this;
    const QString title = zk::tr(upheld ? QStringLiteral("admin_report_uphold") : QStringLiteral("admin_report_dismiss"));
    const QStringList presets = upheld ? adminRejectPresets() : adminDismissPresets();
    std::optional<QString> reason;
    if (m_deps.pickReason) reason = co_await m_deps.pickReason(title, presets);
    if (!self) co_return false;
    // A dismissed sheet and a missing pickReason both end here. The key has to be freed, or the
    // row could not be decided again.
    if (!reason) {
        m_deciding.remove(key);
        Q_EMIT rowChanged(key);
        co_return false;
    }
    const Json body = AdminRepository::resolveReportBody(saturatedInt(group.targettype), group.targetid, *reason, upheld);
    const WriteOutcome<Json> outcome = co_await m_deps.stepUp(QStringLiteral("/admin/report/resolve"), body);
    if (!self) co_return false;
    // Freed before any rowChanged below: the rebuilt row reads deciding() to choose whether its
    // buttons act.
    m_deciding.remove(key);
    QString failKey;
    switch (outcome.end()) {
    case WriteEnd::unknown:
        // No answer: it may have been decided; the list read again shows whether.
        Q_EMIT rowChanged(key);
        co_await m_paged->reload();
        co_return false;
    case WriteEnd::refused:
        failKey = outcome.failure().key();
        break;
    // failKey stays empty for both ends; isDone() is what tells them apart below.
    case WriteEnd::done:
    case WriteEnd::left:
        break;
    }
    switch (adminReportDecided(outcome.isDone(), failKey)) {
    case AdminReportDecided::removed:
        m_paged->remove(group);
        co_return true;
    case AdminReportDecided::denied:
        // Replaced before rowChanged goes out, since the row fetches its group from the list by
        // key.
        m_paged->replace(group.denied());
        break;
    case AdminReportDecided::kept:
        break;
    }
    Q_EMIT rowChanged(key);
    co_return false;
}

QCoro::Task<bool> AdminReportsController::openLink(QString url) {
    // The address is tested before the question, so a refused one is never even asked about.
    if (!ExternalBrowserLauncher::allowsExternal(url) || !m_deps.confirmOpen || !m_deps.openUrl) co_return false;
    QPointer<AdminReportsController> self = this;
    const bool yes = co_await m_deps.confirmOpen(url);
    if (!self || !yes) co_return false;
    co_return co_await m_deps.openUrl(url);
}

QCoro::Task<bool> AdminReportsController::openPost(ReportGroup group) {
    if (group.targettype != 2 || !group.canHandle || !postsOpen()) co_return false;
    QPointer<AdminReportsController> self = this;
    const bool changed = co_await m_deps.openPost(group.targetid);
    if (!self || !changed) co_return false;
    co_await m_paged->reload();
    co_return true;
}

void AdminReportsController::launchDecide(ReportGroup group, bool upheld) {
    // A coroutine's parameters are copied into its frame, while captures would die with this
    // temporary lambda; so everything is passed as an argument.
    launch([](QPointer<AdminReportsController> self, ReportGroup group, bool upheld) -> QCoro::Task<> {
        if (self) co_await self->decide(std::move(group), upheld);
    }(this, std::move(group), upheld));
}

void AdminReportsController::open(QString url) {
    launch([](QPointer<AdminReportsController> self, QString url) -> QCoro::Task<> {
        if (self) co_await self->openLink(std::move(url));
    }(this, std::move(url)));
}

void AdminReportsController::tap(ReportGroup group) {
    launch([](QPointer<AdminReportsController> self, ReportGroup group) -> QCoro::Task<> {
        if (self) co_await self->openPost(std::move(group));
    }(this, std::move(group)));
}

}  // namespace zk
