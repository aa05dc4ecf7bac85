// One clone job as it runs on the server: loaded when the page opens and
// polled on the time source's periodic timer while the job works, the app is
// in front and the page is on top (a covered or backgrounded page asks
// nothing; coming back to the front asks at once). Only the newest status
// request changes the page. Retry, cancel (after a question) and abandon
// (after a question, with the target store's version, through the step-up)
// each end in a forced load; a successful abandon closes the page.
#pragma once

#include "core/translator.h"

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/clone/shop_clone.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;

struct ShopCloneJobDeps {
    // Throw ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopCloneJob>(QString jobid)> status;
    std::function<QCoro::Task<Result>(QString jobid)> cancel;
    std::function<QCoro::Task<Result>(QString jobid)> retry;
    // None: the user left the step-up.
    std::function<QCoro::Task<std::optional<Result>>(QString jobid, QString version)> abandon;
    // The target store's version as its console reads it; throws when it cannot be read.
    std::function<QCoro::Task<QString>(QString merchantid)> storeVersion;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    std::function<void(const QString& text)> warn;
    // The console's cached record of the store is stale.
    std::function<void(const QString& merchantid)> storeChanged;
    // The page is the one on top; none: it always is.
    std::function<bool()> onTop;
    std::function<void(const QString& merchantid)> openStore;
    std::function<QCoro::Task<>(ShopCloneJob job)> openReport;
    AppLifecycle* lifecycle = nullptr;
    TimeSource time;
};

struct ShopCloneJobState {
    std::optional<ShopCloneJob> job;
    bool error = false;
    bool busy = false;
    bool loading = false;
};

class ShopCloneJobController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kPollMs = 3000;

    ShopCloneJobController(ShopCloneJobDeps deps, QString jobid, qint64 pollMs = kPollMs, QObject* parent = nullptr);
    ~ShopCloneJobController() override;
    void onClose() override;
    // The title follows a change of language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopcln_job_title"))); }

    const Rx<ShopCloneJobState>& state() const { return m_state; }
    const QString& jobid() const { return m_jobid; }
    bool appActive() const { return m_active; }

    // Loads once and starts polling; once only.
    void start();
    void refresh() { launch(load(true)); }
    void retry() { launch(retryTask()); }
    void cancel() { launch(cancelTask()); }
    void abandon() { launch(abandonTask()); }
    void goStore();
    void openReport() { launch(reportTask()); }
    // One timer tick.
    void tick();

    QCoro::Task<> load(bool force = false);
    QCoro::Task<> retryTask();
    QCoro::Task<> cancelTask();
    QCoro::Task<> abandonTask();
    QCoro::Task<> reportTask();

Q_SIGNALS:
    // A successful abandon: the page goes.
    void closeRequested();

private:
    void setActive(bool active);

    ShopCloneJobDeps m_deps;
    QString m_jobid;
    qint64 m_pollMs;
    Rx<ShopCloneJobState> m_state;
    LoadGeneration m_gen;
    std::unique_ptr<PeriodicTimer> m_timer;
    bool m_active = true;
    bool m_started = false;
};

}  // namespace zk
