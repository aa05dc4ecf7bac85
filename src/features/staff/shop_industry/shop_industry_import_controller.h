// A template made from a live store: the merchant id and the parts to take,
// the start through the step-up, then the job read at once and every poll
// interval while the app is in front and no page covers this one, one read
// at a time, stale replies dropped, until the job ends.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopIndustryImportDeps {
    std::shared_ptr<ShopLibraryAdminApi> api;
    TimeSource time;
    qint64 pollMs = 3000;
    QString jobid;  // "" the form first
    std::function<QCoro::Task<bool>(QString merchantid)> confirmStart;
    // Replaces the page with the editor of that template.
    std::function<void(QString industryid)> openTemplate;
    // Closes the page: true once a job was started or followed.
    std::function<void(bool)> done;
};

class ShopIndustryImportController : public BaseController {
    Q_OBJECT
public:
    // The parts offered, in order; the client sends the rest as false.
    static const QStringList& parts();

    explicit ShopIndustryImportController(ShopIndustryImportDeps deps, QObject* parent = nullptr);
    ~ShopIndustryImportController() override;

    void onInit() override;
    void onClose() override;

    const Rx<int>& changes() const { return m_changes; }
    const QString& jobid() const { return m_jobid; }
    const std::optional<AdminCloneJob>& job() const { return m_job; }
    bool part(const QString& code) const { return m_parts.value(code); }
    const QString& formError() const { return m_formError; }
    bool submitting() const { return m_submitting; }
    bool loadFailed() const { return m_loadFailed; }
    // A status read is on its way.
    bool reading() const { return m_inFlight; }
    bool polling() const { return m_timer != nullptr; }
    // Read and still running (or not read yet).
    bool running() const;
    bool finished() const;
    bool failed() const;
    // The new template: the job's industry id; empty while the job names none.
    QString templateId() const;

    void setMerchant(const QString& text) { m_merchant = text; }
    void setPart(const QString& code, bool on);
    QCoro::Task<> submit();
    // The app in front (resumed or inactive) and this page on top.
    void setActive(bool active);
    void setCovered(bool covered);
    QCoro::Task<> load();
    void openTemplate();
    void leave();

    void setDone(std::function<void(bool)> done) { m_deps.done = std::move(done); }
    void setOpenTemplate(std::function<void(QString)> open) { m_deps.openTemplate = std::move(open); }

private:
    void bump() { m_changes.set(m_changes.get() + 1); }
    void start();
    void tick();
    void sync();

    ShopIndustryImportDeps m_deps;
    Rx<int> m_changes{0};
    QString m_jobid, m_merchant, m_formError;
    QMap<QString, bool> m_parts;
    std::optional<AdminCloneJob> m_job;
    bool m_submitting = false, m_inFlight = false, m_loadFailed = false;
    bool m_unknown = false;  // a start got no answer: no second one from this page
    bool m_active = true, m_covered = false;
    std::unique_ptr<PeriodicTimer> m_timer;
    LoadGeneration m_gen;
};

}  // namespace zk
