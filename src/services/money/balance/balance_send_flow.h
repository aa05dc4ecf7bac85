// What every payment out of the balance shares: fixing its amount, its
// fingerprint and its idempotency key; one submit at a time; and what a
// failure or a result does. The key is recorded before the request leaves, so
// a retry after a lost answer carries the same key and the server pays once.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "models/money/balance/balance_records.h"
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

    const Rx<std::optional<BalancePeer>>& payee() const { return m_payee; }
    const Rx<std::optional<BalanceAsset>>& asset() const { return m_asset; }
    const Rx<bool>& firstTime() const { return m_firstTime; }
    const Rx<bool>& warnAck() const { return m_warnAck; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<std::optional<SendNotice>>& notice() const { return m_notice; }
    const Rx<std::optional<BalanceSendResult>>& result() const { return m_result; }
    const Rx<bool>& confirming() const { return m_confirming; }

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
    // What the page knows of the payment before the form is checked.
    void setPayee(std::optional<BalancePeer> peer) { m_payee.set(std::move(peer)); }
    void setFirstTime(bool first) { m_firstTime.set(first); }
    void setAsset(std::optional<BalanceAsset> a) { m_asset.set(std::move(a)); }
    // A request of the page's own (a reject) holds the confirm as a submit does.
    void setBusy(bool on) { m_busy.set(on); }
    void confirmClosed() { m_confirming.set(false); }
    void viewPayee() { m_warnAck.set(true); }
    void showResult(const BalanceSendResult& r);
    QString sendRemark() const { return m_hooks.sendRemark ? m_hooks.sendRemark() : QString(); }

    // Parts joined with NUL, so parts that run together alike still differ.
    static QString fingerprintOf(const QStringList& parts);
    // 20 done and 30 refunded are definite; any other state is still open.
    static bool definite(qint64 state) { return state == 20 || state == 30; }

private:
    Rx<std::optional<BalancePeer>> m_payee;
    Rx<std::optional<BalanceAsset>> m_asset;
    Rx<bool> m_firstTime{false};
    Rx<bool> m_warnAck{false};
    Rx<bool> m_busy{false};
    Rx<std::optional<SendNotice>> m_notice;
    Rx<std::optional<BalanceSendResult>> m_result;
    Rx<bool> m_confirming{false};
    QStringList partsOf(const BigInt& amount) const;
    void forget();
    QString account() const { return m_hooks.account ? m_hooks.account() : QString(); }

    BalanceSendHooks m_hooks;
    Liveness m_live;
};

}  // namespace zk
