// The feature switches page's state, shared with its rule sheet: the last
// good switch table, the first load's failure, and the writes against the
// table's revision. A write that went through adopts its revision at once,
// so a following write never carries the old one; the refusals that mean
// the table moved on reload it. Only the newest load is applied; after
// dispose nothing changes.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "core/rx.h"
#include "repositories/staff/admin/sys_feature_api.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class SysFeatureModel : public QObject {
    Q_OBJECT
public:
    using Write = std::function<QCoro::Task<WriteOutcome<QString>>(QString rev)>;

    SysFeatureModel(std::shared_ptr<SysFeatureApi> api, std::function<void(QString)> onError, QObject* parent = nullptr);
    ~SysFeatureModel() override;

    SysFeatureApi& api() const { return *m_api; }
    const std::optional<SysFeatureSnapshot>& snapshot() const { return m_snapshot; }
    bool loading() const { return m_loading; }
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& errorResult() const { return m_errorResult; }
    // Bumped on every change, also for every new snapshot object.
    const Rx<quint64>& revision() const { return m_revision; }
    bool isDisposed() const { return m_disposed; }
    // Moves on whenever another table is held.
    quint64 snapshotSerial() const { return m_serial; }

    QCoro::Task<> load();
    // Done with the new revision. An answer that cannot be read is toasted here
    // and ends as a refusal, as does a write that throws.
    QCoro::Task<WriteOutcome<QString>> write(Write op);
    void dispose();

private:
    void notify();

    std::shared_ptr<SysFeatureApi> m_api;
    std::function<void(QString)> m_onError;
    std::optional<SysFeatureSnapshot> m_snapshot;
    bool m_loading = false;
    QString m_errorText;
    std::optional<Result> m_errorResult;
    LoadGeneration m_gen;
    bool m_disposed = false;
    quint64 m_serial = 0;
    Rx<quint64> m_revision{0};
};

}  // namespace zk
