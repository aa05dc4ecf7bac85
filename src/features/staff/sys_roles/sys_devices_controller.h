// The staff devices page: the registered devices and the registration requests (flow
// instances, opened in the flow page), and one device's detail with its removal.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/staff/admin/sys_devices.h"
#include "services/account/step_up/staff_step_up.h"
#include "widgets/badge_tone.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// The tone and icon of a device kind's badge; its label is adminKindLabel.
struct KindBadgeLook {
    BadgeTone tone = BadgeTone::neutral;
    bool globe = false;  // else the phone
};
KindBadgeLook kindBadgeLook(qint64 kind);

// The client of the two device calls.
class SysDevicesApi {
public:
    static QString listPath() { return QStringLiteral("/admin/sys/device/list"); }
    static QString removePath() { return QStringLiteral("/admin/sys/device/remove"); }

    // post: a silent plain post without step-up.
    SysDevicesApi(std::function<QCoro::Task<Result>(QString path, Json body)> post, StaffStepUpWrite write)
        : m_post(std::move(post)), m_write(std::move(write)) {}

    // None after handing the failure to onFail; an unreadable reply fails as "sys_load_failed".
    QCoro::Task<std::optional<SysDevicesData>> list(std::function<void(const Result&)> onFail) const;
    // Through the step-up, which reports a refusal itself.
    QCoro::Task<WriteOutcome<Json>> remove(QString sn, QString deviceId) const;

private:
    std::function<QCoro::Task<Result>(QString path, Json body)> m_post;
    StaffStepUpWrite m_write;
};

struct SysDevicesDeps {
    std::shared_ptr<const SysDevicesApi> api;
    // The signed-in account's number; empty when unknown.
    std::function<QString()> authSn;
    std::function<QCoro::Task<>(QString instId)> openFlow;
    // Pushes a device's detail; true when it removed the device.
    std::function<QCoro::Task<bool>(SysDevice device)> openDevice;
};

class SysDevicesController : public BaseController {
    Q_OBJECT
public:
    explicit SysDevicesController(SysDevicesDeps deps, QObject* parent = nullptr);

    const std::optional<SysDevicesData>& data() const { return m_data; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    const std::optional<Result>& failure() const { return m_failure; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    QString authSn() const { return m_deps.authSn ? m_deps.authSn() : QString(); }
    // Bumped on every change the page shows.
    const Rx<quint64>& revision() const { return m_revision; }

    // Reads the lists again (after a change: a read out from before it would not show it).
    // Only the newest load lands; a failed reload keeps the lists.
    QCoro::Task<> load();
    // The page's refresh (its opening, F5, the pull, the retry): a read already out
    // answers it too, so a second F5 sends nothing.
    QCoro::Task<> refresh();
    void reload() { launch(refresh()); }
    QCoro::Task<> openRequest(SysDeviceReq req);
    QCoro::Task<> openDevice(SysDevice device);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    SysDevicesDeps m_deps;
    std::optional<SysDevicesData> m_data;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<Result> m_failure;
    int m_tab = 0;
    LoadGeneration m_generation;
    std::shared_ptr<FlightSignal> m_reading;  // done when the newest read lands
    Rx<quint64> m_revision{0};
};

struct SysDeviceDetailDeps {
    std::shared_ptr<const SysDevicesApi> api;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    std::function<void(QString text)> toastSuccess;
};

class SysDeviceDetailController : public BaseController {
    Q_OBJECT
public:
    SysDeviceDetailController(SysDevice device, SysDeviceDetailDeps deps, QObject* parent = nullptr);

    const SysDevice& device() const { return m_device; }
    bool removing() const { return m_removing; }
    const Rx<quint64>& revision() const { return m_revision; }

    // Asks, then removes through the step-up; closes with true once removed.
    QCoro::Task<> remove();
    void requestRemove() { launch(remove()); }
    std::function<void()> onRemoved;

private:
    SysDevice m_device;
    SysDeviceDetailDeps m_deps;
    bool m_removing = false;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
