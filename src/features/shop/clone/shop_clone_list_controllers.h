// The two paged lists of cloning: a job's report (its issues, filtered by
// level, 50 a page) and the user's clone jobs (20 a page). A first-page load
// replaces what is listed and drops the answers of every older load; "more"
// appends the next page of the load it continues. A failed first page shows
// the error only while nothing is listed; a failed next page changes nothing.
#pragma once

#include "core/translator.h"

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/clone/shop_clone.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

template <typename T>
struct ShopClonePagedState {
    QList<T> items;
    QString next;
    bool loading = false;
    bool loadingMore = false;
    bool error = false;
};

struct ShopCloneReportDeps {
    // level 0: all. Throw ShopFeatureOffError or ShopManageError.
    std::function<QCoro::Task<ShopClonePage<ShopCloneIssue>>(QString jobid, QString cursor, qint64 level)> issues;
    // The target store as its console reads it; throws when it cannot be read.
    std::function<QCoro::Task<ShopManage>(QString merchantid)> manage;
    // The store's product list on its drafts.
    std::function<QCoro::Task<>(ShopManage store)> openDrafts;
    std::function<void(const QString& merchantid)> openStore;
    // The level filter sheet over the present level; none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(qint64 level)> pickLevel;
};

class ShopCloneReportController : public BaseController {
    Q_OBJECT
public:
    ShopCloneReportController(ShopCloneReportDeps deps, ShopCloneJob job, QObject* parent = nullptr);
    void onClose() override;
    // The title follows a change of language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopcln_report"))); }

    const Rx<ShopClonePagedState<ShopCloneIssue>>& state() const { return m_state; }
    const ShopCloneJob& job() const { return m_job; }
    qint64 level() const { return m_level; }
    // The bottom bar's publish button: only for a finished job.
    bool canPublish() const { return m_job.finished(); }

    void start();
    void reload() { launch(load(false)); }
    void more() { launch(load(true)); }
    // A level other than the present one loads the first page.
    void setLevel(qint64 level);
    void publish() { launch(publishTask()); }
    void openFilter() { launch(filterTask()); }

    QCoro::Task<> load(bool more = false);
    QCoro::Task<> publishTask();
    QCoro::Task<> filterTask();

private:
    ShopCloneReportDeps m_deps;
    ShopCloneJob m_job;
    qint64 m_level = 0;
    Rx<ShopClonePagedState<ShopCloneIssue>> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

struct ShopCloneListDeps {
    std::function<QCoro::Task<ShopClonePage<ShopCloneJob>>(QString cursor)> list;
    // The job page of a job; ends when it closes.
    std::function<QCoro::Task<>(QString jobid)> openJob;
};

class ShopCloneListController : public BaseController {
    Q_OBJECT
public:
    explicit ShopCloneListController(ShopCloneListDeps deps, QObject* parent = nullptr);
    void onClose() override;
    // The title follows a change of language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopcln_jobs_title"))); }

    const Rx<ShopClonePagedState<ShopCloneJob>>& state() const { return m_state; }

    void start();
    void reload() { launch(load(false)); }
    void more() { launch(load(true)); }
    // Opens the job; the first page loads again once it closes.
    void open(const QString& jobid) { launch(openTask(jobid)); }

    QCoro::Task<> load(bool more = false);
    QCoro::Task<> openTask(QString jobid);

private:
    ShopCloneListDeps m_deps;
    Rx<ShopClonePagedState<ShopCloneJob>> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
