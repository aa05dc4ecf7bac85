// What the breaker's action and backfill sheets hold and decide: the asset
// list, the inputs and their errors, the busy flag and the submit with its
// checks. A submit shows every missing input at once and sends nothing until
// all pass; it writes through the page's model, so the page reloads.
#pragma once

#include "models/money/balance/admin_balance_records.h"
#include "models/staff/admin/sys_breaker_records.h"
#include "core/rx.h"
#include "services/staff/sys_ops/sys_breaker_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

using BreakerAssetLoader = std::function<QCoro::Task<std::optional<QList<BalanceFlowAsset>>>()>;

struct BreakerSheetOption {
    QString value;
    QString label;
};

// How a sheet ended a submit.
// unknown: sent without an answer; the page shows the state read back.
enum class BreakerSheetEnd { stay, done, twoPerson, unknown };

// The danger question of "halt" and "close": true goes on.
using BreakerConfirm = std::function<QCoro::Task<bool>(QString title, QString content, QString verb)>;
// The time wheel between min and max (epoch seconds): the picked time, none when left.
using BreakerPickTime = std::function<QCoro::Task<std::optional<qint64>>(qint64 initial, qint64 min, qint64 max)>;

class BreakerSheetBase : public QObject {
    Q_OBJECT
public:
    BreakerSheetBase(SysBreakerModel* model, BreakerAssetLoader loader, QObject* parent = nullptr);

    const Rx<std::optional<QList<BalanceFlowAsset>>>& assets() const { return m_assets; }
    const Rx<bool>& assetsFailed() const { return m_assetsFailed; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QString>& reasonError() const { return m_reasonError; }
    void reasonEdited() { m_reasonError.set(QString()); }
    QCoro::Task<> loadAssets();
    void reloadAssets();
    // Set once a submit ends the sheet (done or twoPerson); the sheet then closes.
    const Rx<BreakerSheetEnd>& end() const { return m_end; }
    // A success toast's text, shown by the port (none: nothing).
    std::function<void(QString)> toast;

protected:
    QPointer<SysBreakerModel> m_model;
    BreakerAssetLoader m_loader;
    Rx<std::optional<QList<BalanceFlowAsset>>> m_assets;
    Rx<bool> m_assetsFailed{false};
    Rx<bool> m_busy{false};
    Rx<QString> m_reasonError;
    Rx<BreakerSheetEnd> m_end{BreakerSheetEnd::stay};
};

class BreakerActionState : public BreakerSheetBase {
    Q_OBJECT
public:
    // scope: "enable", "all", an asset code, or "" to pick an asset.
    BreakerActionState(SysBreakerModel* model, QString scope, QString action, BreakerResumeUi resume,
                       BreakerAssetLoader loader, QObject* parent = nullptr);

    const QString& scope() const { return m_scope; }
    const QString& action() const { return m_action; }
    BreakerResumeUi resume() const { return m_resume; }
    bool picks() const { return m_scope.isEmpty(); }
    bool danger() const { return m_action == QLatin1String("halt") || m_action == QLatin1String("close"); }
    QString title() const;
    QString description() const;
    QString submitLabel() const;
    // The assets not already halted, in the loader's order.
    QList<BreakerSheetOption> options() const;

    const Rx<QString>& picked() const { return m_picked; }
    const Rx<bool>& pickError() const { return m_pickError; }
    void pick(const QString& code);

    QCoro::Task<BreakerSheetEnd> submit(QString reason, BreakerConfirm confirm);
    // The submit button: asks confirm, writes, and ends the sheet on success or a two-person reply.
    void requestSubmit(QString reason);
    BreakerConfirm confirm;

private:
    QString m_scope, m_action;
    BreakerResumeUi m_resume;
    Rx<QString> m_picked;
    Rx<bool> m_pickError{false};
};

class BreakerBackfillState : public BreakerSheetBase {
    Q_OBJECT
public:
    BreakerBackfillState(SysBreakerModel* model, BreakerAssetLoader loader, std::function<qint64()> nowSeconds,
                         QObject* parent = nullptr);

    QList<BreakerSheetOption> scopeOptions() const;
    QList<BreakerSheetOption> actionOptions() const;
    const Rx<QString>& scope() const { return m_scope; }
    const Rx<QString>& action() const { return m_action; }
    const Rx<std::optional<qint64>>& at() const { return m_at; }
    const Rx<bool>& scopeError() const { return m_scopeError; }
    const Rx<bool>& actionError() const { return m_actionError; }
    const Rx<QString>& timeError() const { return m_timeError; }
    void chooseScope(const QString& scope);
    void chooseAction(const QString& action);
    void chooseTime(qint64 seconds);
    qint64 now() const { return m_now(); }

    QCoro::Task<BreakerSheetEnd> submit(QString reason);
    void requestSubmit(QString reason);
    // The time row: the wheel from now − 30 days to now.
    QCoro::Task<> pickTime();
    void requestPickTime();
    BreakerPickTime pickTimePort;

private:
    std::function<qint64()> m_now;
    Rx<QString> m_scope, m_action;
    Rx<std::optional<qint64>> m_at;
    Rx<bool> m_scopeError{false}, m_actionError{false};
    Rx<QString> m_timeError;
};

}  // namespace zk
