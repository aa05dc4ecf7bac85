// The balance side of the test server ("/api/v1/balance/..."): in-memory
// ledgers per account with assets of kinds 1 and 2 (0, 2 and 18 decimals, one
// paused, one behind identity verification), fiat rates, entries with paging
// and filters, monthly bills by time-zone offset, transactions that stay in
// progress for a scripted number of reads, payee look-up and transfers. A
// transfer answers a trading-password plan (through AuthPeer) whose summary is
// built from the request, and pays each idempotency key once: the same key and
// body give the same transaction, another body "balance.idem_conflict".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace zk::peer {

class AuthPeer;

class BalancePeer {
public:
    static constexpr int kPageSize = 20;

    explicit BalancePeer(AuthPeer* auth, std::function<qint64()> nowSeconds);

    // A ledger for the account: every asset open, the given holdings (asset ->
    // minor units) and the trading password its transfers ask for ("" for none).
    void openAccount(const QString& sn, const QString& name, const QHash<QString, QString>& holdings,
                     const QString& tradingPassword);
    // A demo ledger: holdings in every kind and a short history.
    void openDemoAccount(const QString& sn, const QString& name, const QString& tradingPassword);
    // An entry of the account's history, made as a transfer from or to peerSn;
    // answers the id of its transaction.
    QString addEntry(const QString& sn, const QString& asset, int type, const QString& delta, const QString& peerSn,
                  qint64 time, int step = 0);
    // Scripts.
    QSet<QString> disabled;    // accounts answered "balance.disabled"
    bool alterSummary = false;  // the plan's summary names another amount
    bool dropNextTransferReply = false;  // commit, then close without answering
    int holdReads = 0;  // a new transaction reads as state 10 this many times
    // Whether sn's identity is verified: the home's "kyc", and the gated asset
    // opens for transfers. Unset: "kyc" true and the gated asset always gated.
    std::function<bool(const QString& sn)> kycOf;
    // Why transfers and payments of an asset are refused ("" when they go on):
    // the balance circuit breaker's halts. Refused with "balance.breaker_halted".
    std::function<QString(const QString& asset)> haltOf;
    // The transaction reads as state 10 this many more times.
    void holdTxn(const QString& txnid, int reads) { m_txns[txnid].readsLeft = reads; }

    QString balanceOf(const QString& sn, const QString& asset) const;
    // A staff grant (delta above 0) or revoke (below 0) on sn's ledger, as an
    // entry of the given type (1 grant, 2 revoke, 9 other): "" when done, else
    // "sn_not_found", "asset_paused" or "insufficient".
    QString adjust(const QString& sn, const QString& asset, const QString& delta, int type = 9);
    // Pays amount of asset from one account back to another as a shop refund
    // (type 13) in one transaction; answers its id, "" when from holds too little.
    QString payBack(const QString& from, const QString& to, const QString& asset, const QString& amount);
    // Every asset of the ledger (0, 2 and 18 decimals, points, a paused one).
    QStringList ledgerAssets() const;
    // The asset as "/balance/home" lists it (null for an unknown code).
    Json assetRow(const QString& code) const { return assetJson(code); }
    int transfersCommitted() const { return m_committed; }
    QList<Json> transferBodies;  // every "/balance/transfer" body, in order
    int transferSteps = 0;       // step answers posted to "/balance/transfer"

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

    // A payment behind the trading-password step-up of another endpoint
    // (balance_peer_pay.cpp): the plan's summary names op, the payee, asset,
    // amount and the reference of refKey on path; each once key pays once,
    // the same body again gives the same transaction, another one
    // "balance.idem_conflict".
    struct StepPay {
        QString path, op, payer, payee, asset, amount, refKey, once;
        Json core;  // what must stay the same for the key
        // "": the plan names the payee's masked sn; else this name and no sn (the shop's "shop").
        QString shownPayee{};
    };
    SealedReply stepPay(const StepPay& pay, const Json& body);
    bool dropNextPayReply = false;  // commit, then close without answering
    int paysCommitted() const { return m_payCommitted; }
    // Payee sn -> payer sns who paid them; first-payment flags read it.
    bool paidBefore(const QString& payer, const QString& payee) const {
        return m_accounts.value(payer).paidTo.contains(payee);
    }
    QStringList assetCodes() const;
    bool hasAccount(const QString& sn) const { return m_accounts.contains(sn); }
    QString tradingPasswordOf(const QString& sn) const { return m_accounts.value(sn).tradingPassword; }
    // The PIN verifier the account settings keep for sn ("" when none); when
    // it gives one, the trading step checks it (its salt is the "tradenonce")
    // in place of the PIN the account was opened with.
    std::function<QString(const QString& sn)> storedPin;
    // The trading step's salt and the answer it takes for sn; none when sn has no PIN.
    std::optional<std::pair<QString, QString>> tradingCheck(const QString& sn) const;
    QString nameOf(const QString& sn) const { return m_accounts.value(sn).name; }

private:
    int m_payCommitted = 0;
    struct Entry {
        QString entryid, txnid, asset, delta, availAfter, peerSn;
        int type = 0, step = 0;
        qint64 time = 0;
    };
    struct Txn {
        QString txnid, asset, amount, role, remark, peerSn;
        int type = 3, readsLeft = 0;
        qint64 time = 0;
    };
    struct Account {
        QString name;
        QString tradingPassword;
        QHash<QString, QString> avail;  // asset -> minor units
        QList<Entry> entries;           // oldest first
        QSet<QString> paidTo;
    };
    struct Paid {
        Json body;
        QString txnid;
    };

    // sn, when given, is the reader whose verification opens the gated asset.
    Json assetsJson(const QString& sn = {}) const;
    Json assetJson(const QString& code, const QString& sn = {}) const;
    Json accountJson(const Account& a, const QString& asset) const;
    Json entryJson(const Entry& e) const;
    Json peerJson(const QString& sn) const;
    Json txnJson(const Txn& t, const QString& viewer);
    SealedReply home(const QString& sn);
    SealedReply entries(const Json& body, const QString& sn);
    SealedReply bill(const Json& body, const QString& sn);
    SealedReply transfer(const Json& body, const QString& sn);
    Json summaryOf(const Json& body) const;
    void post(const QString& sn, const QString& asset, const QString& delta, int type, const QString& peerSn,
              const QString& txnid, int step = 0);

    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    QHash<QString, Account> m_accounts;
    QHash<QString, Txn> m_txns;
    QHash<QString, Paid> m_paid;  // idem -> first body and its transaction
    int m_nextId = 1000;
    int m_committed = 0;
};

}  // namespace zk::peer
