// What a scanned code leads to on the test server: "/api/v1/balance/code/resolve"
// of a receive code (its payee, a fixed amount, the payer's balance options and
// the payee's off-platform methods, the payee's crypto addresses) or, through
// PayCodePeer, of a pay code; and "/api/v1/balance/pay", the payment of a
// receive code behind the ledger's step-up, paid once per idempotency key.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class BalancePeer;
class PayCodePeer;
class ReceivePeer;

class ScanPayPeer {
public:
    ScanPayPeer(BalancePeer* ledger, ReceivePeer* receive, PayCodePeer* codes);

    // Chain family -> address, offered for every payee.
    QHash<QString, QString> payeeCrypto;
    QList<Json> payBodies;  // every "/balance/pay" body without a step, in order

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    struct Ref {
        QString payee, asset, amount, remark;
    };
    SealedReply resolve(const Json& body, const QString& sn);
    SealedReply pay(const Json& body, const QString& sn);

    BalancePeer* m_ledger;
    ReceivePeer* m_receive;
    PayCodePeer* m_codes;
    QHash<QString, Ref> m_refs;  // rh -> the code it names
};

}  // namespace zk::peer
