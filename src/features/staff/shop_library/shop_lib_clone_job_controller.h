// One background clone job as staff see it: who started it, where it stands,
// the worker holding it, its steps and issues. Retry (a failed job) and cancel
// are offered by the state alone, since the server decides; each goes through
// the step-up, one at a time, and the page answers whether any went through.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopLibCloneJobDeps {
    std::shared_ptr<ShopLibraryAdminApi> api;
    QString jobid;
    // The danger question before a cancel; true to go on.
    std::function<QCoro::Task<bool>()> confirmCancel;
    // An action went through.
    std::function<void()> onChanged;
};

class ShopLibCloneJobController : public BaseController {
    Q_OBJECT
public:
    explicit ShopLibCloneJobController(ShopLibCloneJobDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<LoadState>& loadState() const { return m_loadState; }
    const Rx<int>& shown() const { return m_shown; }
    const Rx<bool>& busy() const { return m_busy; }
    const std::optional<AdminCloneJob>& job() const { return m_job; }
    // The last load's failure; a job already shown stays beside it.
    const QString& errorText() const { return m_errorText; }
    // An action went through at least once: the opener reloads.
    bool changed() const { return m_changed; }

    QCoro::Task<> load();
    QCoro::Task<> cancel();
    QCoro::Task<> retry();

private:
    QCoro::Task<> act(bool retryIt);

    ShopLibCloneJobDeps m_deps;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<int> m_shown{0};
    Rx<bool> m_busy{false};
    std::optional<AdminCloneJob> m_job;
    QString m_errorText;
    bool m_changed = false;
};

}  // namespace zk
