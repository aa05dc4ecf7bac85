// The breaker page's controller: it owns the page's model, starts its first
// load, and opens the action and backfill sheets through their ports. The
// sheets share the model, so a write reloads the page.
#pragma once

#include "features/staff/sys_ops/breaker_sheet_state.h"
#include "services/staff/sys_ops/sys_breaker_model.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zk {

struct SysBreakerPorts {
    std::shared_ptr<SysBreakerApi> api;
    BreakerAssetLoader assets;
    std::function<qint64()> nowSeconds;  // none: the system clock
    std::function<void(QString)> errorToast;
    std::function<void(QString)> successToast;
    BreakerConfirm confirm;
    BreakerPickTime pickTime;
    // The sheets; true when they closed after a write.
    std::function<QCoro::Task<bool>(std::shared_ptr<BreakerActionState>)> actionSheet;
    std::function<QCoro::Task<bool>(std::shared_ptr<BreakerBackfillState>)> backfillSheet;
};

class SysBreakerController : public QObject {
    Q_OBJECT
public:
    explicit SysBreakerController(SysBreakerPorts ports, QObject* parent = nullptr);
    ~SysBreakerController() override;

    SysBreakerModel& model() const { return *m_model; }
    qint64 now() const;

    void reload();
    // scope "" picks an asset; resume: the control that started a resume.
    void act(const QString& scope, const QString& action, BreakerResumeUi resume = BreakerResumeUi::direct);
    void backfill();

    // The sheets' states as the page opens them (tests drive them directly).
    std::shared_ptr<BreakerActionState> actionState(const QString& scope, const QString& action, BreakerResumeUi resume);
    std::shared_ptr<BreakerBackfillState> backfillState();

private:
    SysBreakerPorts m_ports;
    SysBreakerModel* m_model = nullptr;
};

}  // namespace zk
