// The balance circuit breaker's page: the master switch and the halt of all
// assets, each asset's halt with its source, reason and resume control, the
// pending resume requests, and, for one who may set, the operations that open
// the action and backfill sheets. The whole body is drawn again on each change
// of the model.
#pragma once

#include "features/staff/sys_ops/sys_breaker_controller.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class SysBreakerView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    explicit SysBreakerView(SysBreakerController* controller, QWidget* parent = nullptr);

    SysBreakerController& controller() const { return *m_c; }

private:
    void rebuild();
    void showBody(QWidget* next);
    QWidget* loadState();
    QWidget* contentOf(const BreakerSnapshot& s);
    QWidget* enableRow(const BreakerSnapshot& s);
    QWidget* allRow(const BreakerSnapshot& s);
    QWidget* haltRow(const BreakerSnapshot& s, const BreakerHalt& h);
    QWidget* pendingRow(const BreakerSnapshot& s, const BreakerPending& p);
    QWidget* resumeTrailing(const BreakerSnapshot& s, const BreakerHalt& h);
    QWidget* opRow(const QString& key, const QString& title, const QString& desc, const QString& action,
                   std::function<void()> onTap);

    SysBreakerController* m_c = nullptr;
    SysBreakerModel* m_model = nullptr;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_body = nullptr;
    // Kept across reloads, and with it the pull's band while a read runs.
    QScrollArea* m_scroll = nullptr;
};

// The two sheets over their states; true when they closed after a write. Busy,
// they refuse to close by Escape or a click outside.
QCoro::Task<bool> showBreakerActionSheet(std::shared_ptr<BreakerActionState> state);
QCoro::Task<bool> showBreakerBackfillSheet(std::shared_ptr<BreakerBackfillState> state);

}  // namespace zk
