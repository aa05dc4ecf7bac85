// The receive page's platform code: the static code (and its reset behind
// the danger question) and the code issued for an amount, which counts down,
// goes back to the static code when it expires and is withdrawn when
// replaced, cleared or left open at close.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/money/balance/balance_receive_records.h"
#include "services/money/balance/balance_api.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct BalanceReceiveAmount {
    BalanceAsset asset;
    BigInt amount;
    QString remark;
};

struct BalanceReceiveCodeDeps {
    BalanceApi api;
    TimeSource time;
    // The danger confirmation: true when the user confirmed.
    std::function<QCoro::Task<bool>(QString title, QString content, QString verb)> askDanger;
    std::function<void(QString text, MessageType type)> toast;
};

class BalanceReceiveCode : public QObject {
    Q_OBJECT
public:
    explicit BalanceReceiveCode(BalanceReceiveCodeDeps deps, QObject* parent = nullptr);

    // --- state
    const Rx<std::optional<BalanceStaticCode>>& staticCode() const { return m_static; }
    const Rx<std::optional<BalanceCode>>& amountCode() const { return m_amountCode; }
    const Rx<std::optional<BalanceReceiveAmount>>& amount() const { return m_amount; }
    const Rx<int>& secondsLeft() const { return m_secondsLeft; }
    const Rx<QList<BalanceAsset>>& assets() const { return m_assets; }
    const Rx<bool>& resetting() const { return m_resetting; }
    // The amount code's content, else the static code's; "" before either.
    QString content() const;

    // --- intents
    QCoro::Task<bool> loadStatic();
    QCoro::Task<bool> makeAmountCode(BalanceAsset asset, BigInt amount, QString remark);
    void clearAmount();
    QCoro::Task<> resetTask();
    QCoro::Task<bool> loadAssets();
    // Withdraws an open amount code; later answers change nothing.
    void close();

private:
    qint64 nowSec() const { return m_deps.time.clock->nowMs() / 1000; }
    void startTick();
    void tick();
    void backToStatic();
    void withdraw(const QString& codeHash);
    static void withdrawWith(const BalanceApi& api, const QString& codeHash);
    void toast(const QString& text, MessageType type);

    BalanceReceiveCodeDeps m_deps;
    Rx<std::optional<BalanceStaticCode>> m_static;
    Rx<std::optional<BalanceCode>> m_amountCode;
    Rx<std::optional<BalanceReceiveAmount>> m_amount;
    Rx<int> m_secondsLeft{0};
    Rx<QList<BalanceAsset>> m_assets;
    Rx<bool> m_resetting{false};
    std::unique_ptr<PeriodicTimer> m_tickTimer;
    bool m_closed = false;
};

}  // namespace zk
