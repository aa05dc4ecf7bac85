/*
 * Loads the device lists and drives opening, approving and removing entries. SysDevicesApi turns
 * replies into data or a failure callback, and SysDevicesController::load() stores the newest
 * outcome while a shared FlightSignal lets refresh() wait for a reading already under way. The
 * detail controller asks, removes the device and reports through onRemoved; openDevice() in the
 * list controller reloads when its callback answers that something was removed.
 */
#include "features/staff/sys_roles/sys_devices_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <memory>

#include <utility>

namespace zk {

// Kind 2 shares the neutral look with kinds not known here, so a new number still gets a badge.
KindBadgeLook kindBadgeLook(qint64 kind) {
    switch (kind) {
    case 1: return {BadgeTone::primary, false};
    case 3: return {BadgeTone::warn, true};
    default: return {BadgeTone::neutral, false};
    }
}

QCoro::Task<std::optional<SysDevicesData>> SysDevicesApi::list(std::function<void(const Result&)> onFail) const {
    const Result result = co_await m_post(listPath(), Json::object());
    if (result.isSuccess() && result.value()) {
        if (std::optional<SysDevicesData> data = SysDevicesData::fromValue(*result.value())) co_return data;
    }
    // Reached when the call failed or when a successful reply could not be read. The latter has no
    // error of its own, so one is made; onFail runs at most once per call.
    if (onFail) {
        if (result.isFailure()) {
            onFail(result);
        } else {
            onFail(Result::fromError(zk::tr(QStringLiteral("sys_load_failed"))));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<WriteOutcome<Json>> SysDevicesApi::remove(QString sn, QString deviceId) const {
    // Without a writer nothing is sent, and the outcome says so in the same form as a real write.
    if (!m_write) co_return WriteOutcome<Json>::left();
    Json body = Json::object();
    body["sn"] = sn.toStdString();
    body["deviceid"] = deviceId.toStdString();
    auto task = m_write(removePath(), std::move(body));
    co_return co_await std::move(task);
}

SysDevicesController::SysDevicesController(SysDevicesDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void SysDevicesController::setTab(int tab) {
    if (tab == m_tab || tab < 0 || tab > 1) return;
    m_tab = tab;
    bump();
}

QCoro::Task<> SysDevicesController::load() {
    const quint64 ticket = m_generation.next();
    // A reload over the lists shown changes nothing on the page until it lands.
    const bool loading = !m_data;
    if (std::exchange(m_loading, loading) != loading || std::exchange(m_failed, false)) bump();
    if (!m_deps.api) co_return;
    // Held by shared_ptr because those waiting in refresh() may outlive both this load and the
    // controller.
    auto reading = std::make_shared<FlightSignal>();
    m_reading = reading;
    std::optional<Result> kept;
    QPointer<SysDevicesController> self(this);
    // Captures a local by reference, which works because this coroutine's frame stays alive while
    // it awaits list().
    const std::function<void(const Result&)> keep = [&kept](const Result& r) { kept = r; };
    std::optional<SysDevicesData> data = co_await m_deps.api->list(keep);
    // A newer load may have put its own signal here by now; that one must stay for its waiters.
    if (self && m_reading == reading) m_reading.reset();
    // Emitted even when the controller is gone or the load was overtaken, or the waiters would
    // never resume. They may run during the emit, which is why self and the ticket are checked
    // after it.
    Q_EMIT reading->done();
    if (!self || !m_generation.isCurrent(ticket)) co_return;
    m_loading = false;
    m_failed = !data;
    m_failure = data ? std::nullopt : kept;
    // A failed reload keeps the lists shown before.
    if (data) m_data = std::move(data);
    bump();
}

QCoro::Task<> SysDevicesController::refresh() {
    // Joins the running reading instead of sending a second request. The local copy keeps the
    // signal alive after load() resets m_reading.
    if (std::shared_ptr<FlightSignal> reading = m_reading) {
        co_await qCoro(reading.get(), &FlightSignal::done);
        co_return;
    }
    co_await load();
}

QCoro::Task<> SysDevicesController::openRequest(SysDeviceReq req) {
    if (!deviceReqOpens(req, authSn()) || !m_deps.openFlow) co_return;
    QPointer<SysDevicesController> self(this);
    co_await m_deps.openFlow(req.instId);
    // Reloads however the flow ended, since openFlow gives back no outcome.
    if (!self) co_return;
    co_await load();
}

QCoro::Task<> SysDevicesController::openDevice(SysDevice device) {
    if (!m_deps.openDevice) co_return;
    QPointer<SysDevicesController> self(this);
    const bool removed = co_await m_deps.openDevice(std::move(device));
    // Unlike a request, a device that was merely looked at needs no new reading.
    if (!self || !removed) co_return;
    co_await load();
}

SysDeviceDetailController::SysDeviceDetailController(SysDevice device, SysDeviceDetailDeps deps, QObject* parent)
    : BaseController(parent), m_device(std::move(device)), m_deps(std::move(deps)) {}

QCoro::Task<> SysDeviceDetailController::remove() {
    if (m_removing || !m_deps.api) co_return;
    QPointer<SysDeviceDetailController> self(this);
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("sys_dev_remove_title"));
    ask.content = zk::tr(QStringLiteral("sys_dev_remove_confirm"),
                         {{QStringLiteral("name"), m_device.devName}, {QStringLiteral("sn"), m_device.sn}});
    ask.confirmText = zk::tr(QStringLiteral("sys_dev_remove"));
    ask.danger = true;
    // Named locals, not "?:" around the co_await: g++ destroys such temporaries twice.
    bool yes = false;
    if (m_deps.confirm) {
        auto asked = m_deps.confirm(std::move(ask));
        yes = co_await std::move(asked);
    }
    // Tested a second time because the flag goes up only after the answer: two calls could both
    // have a dialog open, and the second yes must not send another removal.
    if (!self || !yes || m_removing) co_return;
    m_removing = true;
    m_revision.set(m_revision.get() + 1);
    // Named, not a temporary of the awaited expression: g++ destroys those twice.
    auto removing = m_deps.api->remove(m_device.sn, m_device.deviceId);
    // The outcome is reduced to its end at once; the reply's value is not used.
    const WriteEnd end = (co_await removing).end();
    if (!self) co_return;
    m_removing = false;
    m_revision.set(m_revision.get() + 1);
    switch (end) {
        case WriteEnd::done:
            if (m_deps.toastSuccess) m_deps.toastSuccess(zk::tr(QStringLiteral("sys_dev_removed")));
            // Runs after m_removing is lowered and the revision raised, so the handler sees a
            // controller that is no longer busy.
            if (onRemoved) onRemoved();
            break;
        case WriteEnd::unknown:
            // It may have been removed; the list read again on the way back shows whether.
            if (onRemoved) onRemoved();
            break;
        // Neither end counts as a removal, so onRemoved is not called and the device can be tried
        // again.
        case WriteEnd::refused:
        case WriteEnd::left:
            break;
    }
}

}  // namespace zk
