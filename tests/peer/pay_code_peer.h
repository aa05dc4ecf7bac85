// Pay codes on the test server ("/api/v1/balance/paycode/new", "code/cancel",
// "pending/watch", "pending/status", "pending/reject"; the merchant's
// "code/resolve", "paycode/collect" and "pending/cancel"; the payer's
// "pending/confirm" through the ledger's step-up, "pending/confirm-crypto"
// and "pending/txid"): each code is
// "zemko://p/" + 43 base64url characters with its hash and an expiry 60 s on;
// "prev" and every withdrawal are recorded. A merchant collects against a
// code's content (collect), which leaves a request waiting for the payer.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class BalancePeer;

class PayCodePeer {
public:
    struct Code {
        QString content, hash, payer, source, network, contract, amount, prev;
        qint64 tokenId = 0;
        qint64 exp = 0;
        bool cancelled = false;
    };
    struct Pending {
        QString pendid, payer, payee, asset, chain, amount, remark, codeHash;
        int state = 1;
        qint64 deadline = 0;
        QString txnid, txid, network, symbol, contract;
        qint64 tokenId = 0, decimals = -1;
    };

    explicit PayCodePeer(std::function<qint64()> nowSeconds);
    // Where confirmed requests are paid; none: "pending/confirm" fails.
    void useLedger(BalancePeer* ledger) { m_ledger = ledger; }
    // The payee's address a crypto request is paid to, per chain family.
    QHash<QString, QString> cryptoAddress;
    // Whether a "code/resolve" token is one of these codes.
    bool knows(const QString& token) const;

    void name(const QString& sn, const QString& shown) { m_names.insert(sn, shown); }
    // A merchant's collect against a code's content; the pending id, or none
    // for an unknown, withdrawn or expired code.
    std::optional<QString> collect(const QString& merchantSn, const QString& content, const QString& amount,
                                   const QString& remark = {});
    // A request against any code hash (one this device never issued, say).
    QString addPending(const QString& payer, const QString& payee, const QString& asset, const QString& amount,
                       const QString& codeHash);
    void setState(const QString& pendid, int state) { m_pending[pendid].state = state; }

    QList<Code> codes;          // every code issued, oldest first
    QStringList cancels;        // code hashes withdrawn through "code/cancel", in order
    QList<QString> watchAfter;  // the "after" of every watch
    QStringList rejected;       // pending ids rejected by the payer
    const Pending* pending(const QString& pendid) const;

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    Json pendingJson(const Pending& p) const;
    Json peerJson(const QString& sn) const;

    SealedReply merchant(const QString& path, const Json& body, const QString& sn);
    SealedReply confirm(Pending& p, const Json& body);

    BalancePeer* m_ledger = nullptr;
    std::function<qint64()> m_now;
    QHash<QString, QString> m_names;
    QHash<QString, Pending> m_pending;
    QStringList m_pendingOrder;
    int m_nextPend = 5000;
};

}  // namespace zk::peer
