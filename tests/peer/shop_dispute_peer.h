// The after-sale disputes of the demo marketplace ("/api/v1/shop/dispute/" and
// "/shop/m/dispute/") and the payout address step of a refund's crypto legs
// ("/shop/refund/addr").
//
// A dispute is opened by the buyer from an order or a refund, or by the refund
// peer's nack through openDispute(). Each party (the buyer "b", the store "s":
// its chat contact or staff) hands in evidence while the dispute is open, at
// most roundsMax times: a text, file keys and a signed chat bundle, which is
// checked from outside as the judges would (its canonical text rebuilt here,
// the signature verified under the exporter's identity key that ImKeysPeer
// keeps) and refused as "shop.evidence_bad" with why "size", "msg", "party",
// "no_identity" or "sig". On the peer's clock the scripted merchant answers a
// dispute with evidence answerAfterMs after it opened, and the scripted verdict
// closes it verdictAfterMs after it opened.
//
// An address is proven by the own wallet (the ownership text's proof digest,
// checked as WalletPeer checks registrations, for the buyer's registered
// address) or by a bound external wallet (the refund-address text's personal
// signature by recovery, refused "expired" with the peer's "now_ms" outside its
// ten minutes). A leg keeps its five earlier addresses.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class ImKeysPeer;
class ShopPeer;
class ShopRefundPeer;
class WalletPeer;

class ShopDisputePeer {
public:
    static constexpr int kOpen = 10;
    static constexpr int kJudging = 30;
    static constexpr int kClosed = 40;
    static constexpr int kAddrHistoryKept = 5;

    struct Evidence {
        QString evid;
        int party = 1;  // 1 the buyer, 2 the store
        int round = 1;
        int kind = 1;   // 2: signed chat messages
        QString text;   // kind 2: {"text", "msgs"} as JSON text
        QStringList files;
        qint64 createMs = 0;
        Json toJson() const;
    };
    struct Dispute {
        QString disputeid, merchantid, orderid, refundid;
        QString buyerSn, storeSn;  // the store's chat contact
        QString storeName, currency, refundCap;
        QString refundAmount;  // the disputed refund's own amount, when there is one
        int kind = 1;
        int state = kOpen;
        int roundsMax = 3;
        qint64 openMs = 0, deadlineMs = 0;
        int roundsB = 0, roundsS = 0;
        QList<Evidence> evidence;
        Json verdict;  // null until judged
        bool answered = false;  // the scripted merchant has handed in its evidence
    };
    // A crypto payout leg waiting for, or holding, the buyer's address.
    struct Leg {
        QString merchantid, refundid, execid, buyerSn;
        QString family = QStringLiteral("evm");
        QString networkid;  // the server's network id the external text names
        bool testnet = false;
        bool locked = false;  // the refund no longer takes an address
        QString toAddr;
        QList<std::pair<QString, qint64>> history;  // earlier addresses, newest first
        Json toJson() const;  // {"execid", "to_addr", "addr_history": [{"address", "at_ms"}]}
    };

    explicit ShopDisputePeer(ShopPeer* shop) : m_shop(shop) {}

    // The dispute paths, and the refund peer's hooks (hookRefunds); installAddr
    // serves "/shop/refund/addr" for tests without the refund peer.
    void install(TestPeer& api);
    // The refund peer's nack opens a dispute here and its "addr" step proves
    // ownership here before it records the address.
    void hookRefunds(ShopRefundPeer& refunds);
    void installAddr(TestPeer& api);
    // Where proofs are checked: the wallet peer's registered and bound
    // addresses, the IM keys peer's identity keys.
    void attach(WalletPeer* wallet, ImKeysPeer* keys) {
        m_wallet = wallet;
        m_keys = keys;
    }

    SealedReply answer(const QString& path, const SealedCall& call);

    // The refund peer's hooks: a dispute its nack opens (answers the id); the
    // legs it pays in crypto; the "addr" call for one of them.
    QString openDispute(const QString& merchantid, const QString& orderid, const QString& refundid,
                        const QString& buyerSn, const QString& note, const QStringList& proofs = {}, int kind = 1);
    void addLeg(Leg leg) { m_legs.insert(leg.execid, std::move(leg)); }
    Leg* leg(const QString& execid);
    SealedReply addr(const SealedCall& call);

    Dispute* dispute(const QString& disputeid);
    QList<Dispute>& disputes() { return m_disputes; }

    // Scripts. The clock (none: the order peer's); plays what is due first at every call.
    std::function<qint64()> nowMs;
    void play();
    // Whether the scripted merchant works a store's disputes (none: every store).
    std::function<bool(const QString& merchantid)> scriptedStore;
    qint64 answerAfterMs = 5000;
    qint64 verdictAfterMs = 20000;
    // The verdict given; none: a partial refund of half the cap, both liable.
    std::optional<Json> scriptedVerdict;
    int roundsMax = 3;
    // The store's chat contact (none: the order peer's contact for the buyer).
    std::function<QString(const QString& merchantid)> contactOf;

    // What was asked.
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }

private:
    QString storeSnOf(const QString& merchantid, const QString& buyerSn) const;
    qint64 now() const;
    SealedReply detail(const SealedCall& call, bool merchant);
    SealedReply evidence(const QString& path, const SealedCall& call, bool merchant);
    SealedReply open(const SealedCall& call);
    // "" when the bundle holds up; else the reason.
    QString bundleFault(const Dispute& d, const Json& im, const QString& caller, bool merchant) const;
    Json detailOf(const Dispute& d, bool merchant) const;

    ShopPeer* m_shop;
    WalletPeer* m_wallet = nullptr;
    ImKeysPeer* m_keys = nullptr;
    QList<Dispute> m_disputes;
    QHash<QString, Leg> m_legs;
    QHash<QString, QList<Json>> m_bodies;
    int m_nextId = 0;
};

}  // namespace zk::peer
