// The state the breaker page and its two sheets share: the last good snapshot,
// the first load's failure, and the two-person notice that outlives single
// loads. Loads are numbered and only the newest reply is applied; after
// dispose every late reply is dropped.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "repositories/staff/admin/sys_breaker_api.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// A refusal that is the server's answer to a resume under the two-person rule.
bool breakerResumeFlow(const WriteOutcome<Json>& outcome);

class SysBreakerModel : public QObject {
    Q_OBJECT
public:
    // onError: shows one text to the user (the page's error toast).
    SysBreakerModel(std::shared_ptr<SysBreakerApi> api, std::function<void(QString)> onError, QObject* parent = nullptr);

    SysBreakerApi& api() const { return *m_api; }
    const Rx<std::optional<BreakerSnapshot>>& snapshot() const { return m_snapshot; }
    const Rx<bool>& loading() const { return m_loading; }
    // The first load's failure (no snapshot): its text; errorResult its reply.
    const Rx<QString>& errorText() const { return m_errorText; }
    const std::optional<Result>& errorResult() const { return m_errorResult; }
    const Rx<QString>& notice() const { return m_notice; }
    const QString& noticeScope() const { return m_noticeScope; }
    // Bumped on every change, for views that redraw as a whole.
    const Rx<quint64>& revision() const { return m_revision; }
    bool isDisposed() const { return m_disposed; }

    QCoro::Task<> load();
    // call: one set or backfill of api(); scope: the halt whose pending request keeps a notice ("" none).
    // A call that throws is toasted here and ends as a refusal.
    QCoro::Task<WriteOutcome<Json>> write(std::function<QCoro::Task<WriteOutcome<Json>>()> call, QString scope = {});
    void dispose();

private:
    void notify();

    std::shared_ptr<SysBreakerApi> m_api;
    std::function<void(QString)> m_onError;
    Rx<std::optional<BreakerSnapshot>> m_snapshot;
    Rx<bool> m_loading{false};
    Rx<QString> m_errorText;
    std::optional<Result> m_errorResult;
    Rx<QString> m_notice;
    QString m_noticeScope;
    Rx<quint64> m_revision{0};
    LoadGeneration m_gen;
    bool m_disposed = false;
};

}  // namespace zk
