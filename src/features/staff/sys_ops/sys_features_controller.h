// The feature switches page's controller: it owns the page's model, runs its
// loads and opens a platform's rule sheet through its port. The sheets share
// the model, so a write reloads the page.
#pragma once

#include "features/staff/sys_ops/feature_rule_sheet_state.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zk {

struct SysFeaturesPorts {
    std::shared_ptr<SysFeatureApi> api;
    std::function<void(QString)> errorToast;
    std::function<void(QString)> successToast;
    // The danger question (title, text, verb): true when confirmed.
    std::function<QCoro::Task<bool>(QString, QString, QString)> confirm;
    // The rule sheet over its state; done when it closes.
    std::function<QCoro::Task<>(std::shared_ptr<FeatureRuleSheetState>)> ruleSheet;
};

class SysFeaturesController : public QObject {
    Q_OBJECT
public:
    explicit SysFeaturesController(SysFeaturesPorts ports, QObject* parent = nullptr);
    ~SysFeaturesController() override;

    SysFeatureModel& model() const { return *m_model; }
    void reload();
    // The sheet's state as the page opens it (tests drive it directly).
    std::shared_ptr<FeatureRuleSheetState> ruleState(const QString& fkey, const QString& platform);
    void open(const QString& fkey, const QString& platform);

private:
    SysFeaturesPorts m_ports;
    SysFeatureModel* m_model = nullptr;
};

}  // namespace zk
