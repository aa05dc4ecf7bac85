// The rule sheet of one feature on one platform: open it from a minimum build
// (which must be above every released build of the platform), switch it off,
// or clear the rule when no released build would lose the feature by that.
// It reads its feature again from the shared model at every change, so it
// follows reloads. Each operation answers true when the write went through
// and the sheet is to close.
#pragma once

#include "core/rx.h"
#include "services/staff/sys_ops/sys_feature_model.h"
#include "widgets/text_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

enum class FeatureRuleOp { none, on, off, clear };

class FeatureRuleSheetState : public QObject {
    Q_OBJECT
public:
    FeatureRuleSheetState(SysFeatureModel* model, QString fkey, QString platform, QObject* parent = nullptr);

    SysFeatureModel* model() const { return m_model; }
    const QString& fkey() const { return m_fkey; }
    const QString& platform() const { return m_platform; }
    // None when the table is gone or no longer has the feature.
    const SysFeature* feature() const;
    SysFeatureCellState cellState() const;
    bool hasRule() const;
    qint64 releasedCount() const;
    qint64 releasedMin() const;
    qint64 releasedMax() const;

    TextController& minBuild() { return m_min; }
    const Rx<FeatureRuleOp>& op() const { return m_op; }
    bool busy() const { return m_op.get() != FeatureRuleOp::none; }
    bool dirty() const { return m_min.value() != m_initial; }
    const Rx<QString>& error() const { return m_err; }
    const Rx<bool>& lowStale() const { return m_lowStale; }
    const Rx<bool>& reloading() const { return m_reloading; }
    const Rx<bool>& clearDenied() const { return m_clearDenied; }
    QString lowText() const;

    // A change of the typed build.
    void edited();
    QCoro::Task<bool> turnOn();
    QCoro::Task<bool> turnOff();
    QCoro::Task<bool> clear();
    QCoro::Task<> reload();
    // Hides the clear-denied notice; the sheet then focuses the field.
    void useMinBuild();

    // The sheet's buttons: operations nobody awaits; done() turns true when the sheet is to close.
    void requestTurnOn();
    void requestTurnOff();
    void requestClear();
    void requestReload();
    // A close: held while busy, asked first when the field was edited.
    void requestLeave();
    const Rx<bool>& done() const { return m_done; }

    std::function<void(QString)> successToast;
    // The discard question (title, text, verb): true when confirmed.
    std::function<QCoro::Task<bool>(QString, QString, QString)> confirm;

private:
    QCoro::Task<std::optional<QString>> run(FeatureRuleOp op, SysFeatureModel::Write write);
    // The error text of a typed build against the present highest released build.
    std::optional<QString> checkText() const;

    QPointer<SysFeatureModel> m_model;
    QString m_fkey, m_platform, m_initial;
    TextController m_min;
    Rx<FeatureRuleOp> m_op{FeatureRuleOp::none};
    Rx<QString> m_err;
    QCoro::Task<> finishing(QCoro::Task<bool> op);
    QCoro::Task<> asking();

    Rx<bool> m_lowStale{false}, m_reloading{false}, m_clearDenied{false};
    Rx<bool> m_done{false};
    bool m_asking = false;
};

}  // namespace zk
