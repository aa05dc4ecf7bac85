// The buyer's checkout payment ("/api/v1/shop/checkout/get", "/shop/pay/..."),
// acting on the orders of ShopOrderPeer: the checkout with its orders and pay
// rows; crypto quotes (an intent, the store's address of the network's family,
// the amount still needed); submitted hashes matched against what WalletPeer
// took on its chain (else "shop.crypto_tx_mismatch" with its why; the same
// hash again answers alike), a row waiting for confirmations (7) until the
// chain knows the transaction, then paid (3), or short (8) when less arrived;
// QR views and paid claims; and the points of a checkout paid once per
// idempotency key through BalancePeer's trading-password step-up.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zk::peer {

class BalancePeer;
class ShopPeer;
class WalletPeer;

class ShopPayPeer {
public:
    explicit ShopPayPeer(ShopPeer* shop) : m_shop(shop) {}

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

    // The ledger that takes points (the shop's own account is opened there)
    // and the chain that crypto payments are looked up on; none: refused.
    void attach(BalancePeer* balance, WalletPeer* wallet);
    static constexpr const char* kShopSn = "9000000001";

    // Rows waiting for confirmations move on once the chain knows their transaction.
    void settle();
    // The points an order's offset row took go back to its buyer once (the
    // order closed before the store kept it); false when there is nothing to return.
    bool returnPoints(const QString& orderid);

    // Scripts.
    bool holdConfirmations = false;  // rows stay in 7
    qint64 quoteLifeMs = 15 * 60 * 1000;
    int confirmNeed = 12;
    // The next reply of a path takes effect but never arrives.
    QHash<QString, int> dropNext;
    // Every call of a path fails with the key.
    QHash<QString, QString> refuse;
    // Points payments are refused with this reason ("insufficient", "cooldown"...)
    // before any step; empty: they are taken.
    QString pointsWhy;
    // The store confirms a buyer's paid claim (a QR or offline payment) this long after it was made, on the
    // order peer's clock, as its staff would from the order page; below 0: the store never does (the default).
    qint64 confirmClaimsAfterMs = -1;
    // Confirms the claims whose time has come; reads of the checkout do it first.
    void confirmDueClaims();
    // The store's receiving address per family.
    QHash<QString, QString> payTo{{"evm", "0x52908400098527886E0F7030069857D2E4169EE7"},
                                  {"tron", "TNPeeaaFB7K9cmo4uQpcU32zGK8G1NYqeL"},
                                  {"btc", "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq"},
                                  {"sol", "7EcDhSYGxXyscszYEp35KHN8vvw3svAuLKTzXwCFLtV"}};

    // What was asked.
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }
    int posts(const QString& path) const { return int(m_bodies.value(path).size()); }

private:
    struct Taken {
        QString orderid, payid;
        Json answer;  // the first answer, given again for the same hash
    };
    Json checkoutJson(const QString& checkoutid) const;
    SealedReply get(const SealedCall& call);
    SealedReply quote(const SealedCall& call);
    SealedReply submit(const SealedCall& call);
    SealedReply qrView(const SealedCall& call);
    SealedReply claim(const SealedCall& call);
    SealedReply points(const SealedCall& call);
    // The wallet network of a server network id ("" when none).
    QString networkKeyOf(const QString& networkid, const QString& sn) const;

    ShopPeer* m_shop;
    struct Claimed {
        QString orderid, payid;
        qint64 atMs = 0;
    };
    QList<Claimed> m_claimed;  // claims waiting for the store's confirmation
    BalancePeer* m_balance = nullptr;
    WalletPeer* m_wallet = nullptr;
    QHash<QString, QList<Json>> m_bodies;
    QHash<QString, Taken> m_taken;  // lower-case hash -> what it paid
    QHash<QString, QString> m_confirming;  // payid -> the hash that waits for the chain
    QHash<QString, QString> m_ptsPaidBy;  // checkoutid -> the idempotency key that paid its points
    QSet<QString> m_ptsReturned;          // payids of offset rows paid back
    qint64 m_next = 7700000;
};

}  // namespace zk::peer
