// What every payment out of the balance shares: fixing its amount, its
// fingerprint and its idempotency key; one submit at a time; and what a
// failure or a result does. The key is recorded before the request leaves, so
// a retry after a lost answer carries the same key and the server pays once.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/balance/balance_records.h"
#include "routing/app_pages.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

class BalanceApiError;
class BalanceUncertainKeys;

enum class SendNotice { txMismatch, uncertain };

// What a send page supplies.
struct BalanceSendHooks {
    std::function<bool()> readyToConfirm;
    // The amount in minor units, or none after the page showed what is wrong.
    std::function<std::optional<BigInt>()> checkForm;
    // Empty: the payee's SN, the asset code, the amount and the remark.
    std::function<QStringList(const BigInt& amount)> fingerprintParts;
    std::function<QString()> sendRemark;
    // Failures come as BalanceApiError.
    std::function<QCoro::Task<std::optional<BalanceSendResult>>(BigInt amount, QString idem)> send;
    std::function<void(const BalanceApiError&)> onSendError;
    QString confirmTitleKey;
    QString firstWarnKey;
    bool mustViewPayee = false;
    // Empty: replaces the current page.
    std::function<void(RouteId route, std::any arguments)> sendNav;
    std::function<void()> onDefinite;
    // Where a key whose outcome is unknown outlives the page, for the account
    // (signed-in sn); it outlives every page. None: the page's own keys only.
    BalanceUncertainKeys* uncertain = nullptr;
    std::function<QString()> account;
};

class BalanceSendFlow {
public:
    explicit BalanceSendFlow(BalanceSendHooks hooks);
    ~BalanceSendFlow();

    Rx<std::optional<BalancePeer>> payee;
    Rx<std::optional<BalanceAsset>> asset;
    Rx<bool> firstTime{false};
    Rx<bool> warnAck{false};
    Rx<bool> busy{false};
    Rx<std::optional<SendNotice>> notice;
    Rx<std::optional<BalanceSendResult>> result;
    Rx<bool> confirming{false};

    std::optional<BigInt> amount;
    std::optional<QString> idem;
    QString fingerprint;
    // Fingerprint to the key last submitted for it.
    QHash<QString, QString> idems;
    bool closed = false;

    const BalanceSendHooks& hooks() const { return m_hooks; }
    bool canConfirm() const;
    bool prepareConfirm();
    QCoro::Task<std::optional<BalanceSendResult>> submit();
    void confirmClosed() { confirming.set(false); }
    void viewPayee() { warnAck.set(true); }
    void showResult(const BalanceSendResult& r);
    QString sendRemark() const { return m_hooks.sendRemark ? m_hooks.sendRemark() : QString(); }

    // Parts joined with NUL, so parts that run together alike still differ.
    static QString fingerprintOf(const QStringList& parts);
    // 20 done and 30 refunded are definite; any other state is still open.
    static bool definite(qint64 state) { return state == 20 || state == 30; }

private:
    QStringList partsOf(const BigInt& amount) const;
    void forget();
    QString account() const { return m_hooks.account ? m_hooks.account() : QString(); }

    BalanceSendHooks m_hooks;
    Liveness m_live;
};

}  // namespace zk
