/*
 * Runs the error list's loads as detached tasks and connects the list to its detail page and day
 * wheel through ports. Opening an issue waits for the detail to close and reloads the list if
 * something changed there. Picking a day works on a copy of the filter draft and returns the
 * result through a callback, leaving the model's filter alone.
 */
#include "features/staff/sys_ops/sys_errors_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>

#include <algorithm>

namespace zk {

SysErrorsController::SysErrorsController(SysErrorsPorts ports, QObject* parent) : QObject(parent), m_ports(std::move(ports)) {
    m_model = new SysErrorsModel(m_ports.api, m_ports.time, this);
}

SysErrorsController::~SysErrorsController() { m_model->dispose(); }

void SysErrorsController::reload() { runDetached(m_model->reload(), QStringLiteral("sys errors")); }

void SysErrorsController::more() { runDetached(m_model->more(), QStringLiteral("sys errors")); }

void SysErrorsController::retryPage() { runDetached(m_model->retryPage(), QStringLiteral("sys errors")); }

void SysErrorsController::open(const SysErrorIssue& issue) {
    if (m_ports.openDetail) runDetached(openAndReload(issue), QStringLiteral("sys errors"));
}

// The issue is taken by value, because the caller's reference may be gone while the detail is
// open.
QCoro::Task<> SysErrorsController::openAndReload(SysErrorIssue issue) {
    QPointer<SysErrorsController> self = this;
    auto opened = m_ports.openDetail(std::move(issue), m_model->from(), m_model->to());
    const bool changed = co_await opened;
    if (!self || !changed) co_return;
    co_await m_model->reload();
}

void SysErrorsController::pickDay(const SysErrorFilter& draft, bool start, std::function<void(SysErrorFilter)> update) {
    if (m_ports.pickDay) runDetached(pickAndUpdate(draft, start, std::move(update)), QStringLiteral("sys errors"));
}

QCoro::Task<> SysErrorsController::pickAndUpdate(SysErrorFilter draft, bool start, std::function<void(SysErrorFilter)> update) {
    // The sheet's draft may outlive the page: nothing here touches the controller after the wait.
    const QDateTime now = m_model->now();
    // The same moment sets the wheel's limits and later the new draft, so passing midnight with
    // the wheel open doesn't shift the range.
    const QDate today = now.date(), first = SysErrorFilter::earliest(now);
    const QPair<qint64, qint64> range = draft.range(now);
    const QDate at = QDateTime::fromSecsSinceEpoch(start ? range.first : range.second).date();
    // A range reaching back before the earliest day opens the wheel on that earliest day, and one
    // ending after today opens it on today.
    const QDate initial = std::clamp(at, first, today);
    auto picking = m_ports.pickDay(zk::tr(start ? QStringLiteral("sys_err_from") : QStringLiteral("sys_err_to")), initial, first, today);
    const std::optional<QDate> day = co_await picking;
    if (!day || !update) co_return;
    update(start ? draft.pickFrom(*day, now) : draft.pickTo(*day, now));
}

}  // namespace zk
