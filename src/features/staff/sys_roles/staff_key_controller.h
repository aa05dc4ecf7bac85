// The device key page ("/staff/device_key"): where this device's staff signing key stands
// and the next step (apply, cancel, resubmit, apply again, regenerate).
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/rx.h"
#include "features/staff/sys_roles/staff_key_model.h"
#include "services/staff/signing/admin_key_service.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The key service's calls; localKey and the actions may raise AdminKeyUnavailable.
struct StaffKeyDeps {
    std::function<QCoro::Task<Result>()> status;  // silent
    std::function<QCoro::Task<AdminLocalKey>()> localKey;
    std::function<QCoro::Task<Result>()> apply;
    std::function<QCoro::Task<Result>()> cancel;
    std::function<QCoro::Task<Result>()> regenerate;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    std::function<void(QString text)> toastSuccess;
    std::function<void(QString text)> toastFailure;
};

class StaffKeyController : public BaseController {
    Q_OBJECT
public:
    explicit StaffKeyController(StaffKeyDeps deps, QObject* parent = nullptr);

    const std::optional<StaffKeyModel>& model() const { return m_model; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool busy() const { return m_busy; }
    const std::optional<Result>& failure() const { return m_failure; }
    const Rx<quint64>& revision() const { return m_revision; }

    // Each load takes a ticket: only the newest one's outcome lands.
    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> apply() { return run(m_deps.apply, QStringLiteral("staff_key_applied")); }
    QCoro::Task<> cancel() { return run(m_deps.cancel, QStringLiteral("staff_key_cancelled")); }
    // Asks first (danger).
    QCoro::Task<> regenerate();

private:
    QCoro::Task<> run(std::function<QCoro::Task<Result>()> action, QString successKey);
    void bump() { m_revision.set(m_revision.get() + 1); }

    StaffKeyDeps m_deps;
    std::optional<StaffKeyModel> m_model;
    bool m_loading = true;
    bool m_failed = false;
    bool m_busy = false;
    std::optional<Result> m_failure;
    LoadGeneration m_generation;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
