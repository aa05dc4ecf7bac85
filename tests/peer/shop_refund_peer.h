// The after-sale side of the demo marketplace ("/api/v1/shop/refund/",
// "/shop/m/refund/", "/shop/m/credit/get") over the orders of ShopOrderPeer:
// an order's refund options per line (what is left of each line's amount and
// quantity, its shipping share, kinds by whether it arrived), the application
// checked against them, the detail whose "actions" follow the viewer's role and
// the request's state, the buyer's list and the store's by tab, and every step:
// the buyer cancels, sends goods back with a tracking number, confirms a
// replacement, gives a crypto leg's payout address, confirms or contests a
// payout; the store agrees or rejects, receives returns (restocked, or with an
// objection), reships and proves a payout by a transaction hash (matched
// against WalletPeer's broadcasts), a payment reference or a file. Payout legs
// follow the order's pay method: the platform pays balance and points, the
// store pays crypto (to the buyer's address) and offline or QR payments (in
// fiat). Also the store's return address and its credit with penalties.
//
// A contested payout or objection opens a dispute through openDispute (the
// dispute peer fills it); the payout address step goes through addrStep when
// set (its ownership proofs are the dispute peer's), else any address passes.
//
// The time is ShopOrderPeer's; settle() plays what is due: the scripted merchant
// (not the store left to its owner) agrees small requests a few seconds after
// they are made and pays store legs once they can be paid.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class ShopPeer;
class ShopOrderPeer;
class WalletPeer;

class ShopRefundPeer {
public:
    // Refund states.
    static constexpr int kAwaitStore = 10;
    static constexpr int kReturnGoods = 20;
    static constexpr int kReturning = 30;
    static constexpr int kObjected = 35;
    static constexpr int kPaying = 40;
    static constexpr int kReship = 41;
    static constexpr int kReshipped = 42;
    static constexpr int kDone = 50;
    static constexpr int kRejected = 60;
    static constexpr int kDisputed = 70;
    static constexpr int kCancelled = 90;
    static constexpr int kClosed = 91;
    // Leg states.
    static constexpr int kLegNeedAddr = 2;
    static constexpr int kLegPaid = 3;
    static constexpr int kLegContested = 4;
    static constexpr int kLegStoreToPay = 5;
    static constexpr int kLegConfirming = 6;
    static constexpr int kLegToAck = 7;

    struct Leg {
        QString execid;
        QString asset;  // a currency, "PTS", or "<networkid>:<tokenid>"
        QString units = QStringLiteral("0");
        QString debt = QStringLiteral("0");
        QString toAddr, txhash, symbol, networkid, proofTo, refNo, file;
        int executor = 1;  // 1 the platform, 2 the store
        int state = kLegPaid;
        qint64 confirms = 0, need = 0, deadlineMs = 0, addrSetMs = 0;
        int decimals = -1;
        bool verify = false;
        bool canAddr = false;
        Json addrHistory = Json::array();  // {"address", "at_ms", "replaced_ms"}, the present one last
        Json toJson() const;
    };
    struct Refund {
        QString refundid, orderid, merchantid, sn;  // sn: the buyer
        QString amount = QStringLiteral("0");
        QString currency;
        QString note, storeNote, disputeid, objection;
        int kind = 1;
        int reason = 1;
        int state = kAwaitStore;
        qint64 createMs = 0, deadlineMs = 0;
        Json lines = Json::array();  // {"lineid", "qty", "amount"}
        QStringList proofs;
        QList<Leg> legs;
        Json returnAddr;  // null until the store agrees to a return
        int carrier = 0;
        QString trackNo, reshipTrackNo;
        bool restocked = false;
    };

    // Both must outlive this; shop's featureOff switch holds here too.
    ShopRefundPeer(ShopPeer* shop, ShopOrderPeer* orders);

    // The demo stores' return addresses (the shop peer calls it once its stores are made).
    void seedStores();
    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);
    // The chain that store proofs by hash are looked up on; none: every hash is unknown.
    void attach(WalletPeer* wallet) { m_wallet = wallet; }

    // What falls due on the peer's time (ShopOrderPeer's).
    void settle();

    // Reading and moving requests (the dispute peer, tests).
    QList<Refund>& refunds() { return m_refunds; }
    Refund* refund(const QString& refundid);
    Leg* leg(const QString& refundid, const QString& execid);
    // What the buyer or the store may do now, in the server's order.
    QStringList actionsOf(const Refund& r, bool merchant) const;
    Json detailOf(const Refund& r, bool merchant) const;
    // A state change with its timeline step on the order ("refund" with the new state).
    void moveTo(Refund& r, int state, const QString& actor);
    // A dispute opened over the refund (by its nack, or the dispute peer's open): payouts
    // waiting for the buyer's word are contested, the request waits for the verdict.
    void markDisputed(Refund& r, const QString& disputeid, const QString& actor);
    // The payout legs of the refund's amount by the order's pay method; the refund pays out.
    void payOut(Refund& r, const QString& actor);
    // The buyer's payout address of a crypto leg: the earlier one kept (at most five), the leg
    // payable by the store. The dispute peer's addrStep calls it once a proof holds.
    void setAddress(Refund& r, Leg& leg, const QString& address);
    // Delivered demo orders of a buyer to ask refunds for: in scripted stores one paid
    // from the balance, one in crypto and one offline, then one in the owner's store
    // (from the balance); their ids.
    QStringList seedDelivered(const QString& sn);
    // A received copy of one of those orders, so a new buyer has one to review; its id.
    QString seedReceived(const QString& sn, const QString& fromOrderid);

    // Hooks of the dispute peer. openDispute: a new dispute over the refund with
    // the note; its id ("" refuses). addrStep: the whole "addr" call of a leg
    // the buyer may give an address for; unset: the address is taken as it is.
    std::function<QString(Refund& r, const QString& note, const QString& actor)> openDispute;
    std::function<SealedReply(const SealedCall& call, Refund& r, Leg& leg)> addrStep;

    // Scripts.
    bool merchantScript = true;
    qint64 agreeAfterMs = 3000;  // the scripted merchant agrees small requests this long after they came
    qint64 payAfterMs = 3000;    // and pays its legs this long after they can be paid
    QString smallUpTo = QStringLiteral("20000");  // what counts as small, minor units
    QString needProofOver;  // lines of more than this (minor units) need pictures; "": none does
    bool demoForNew = false;  // a buyer's first order list brings delivered demo orders
    int pageSize = 10;
    qint64 storeDueMs = 2LL * 24 * 3600 * 1000;
    QHash<QString, QString> refuse;  // every call of a path fails with the key
    QHash<QString, QByteArray> files;  // file key -> bytes; a small PNG for other keys a request holds
    // The bytes of an uploaded file the request holds (the file service's own); none: the PNG above.
    std::function<std::optional<QByteArray>(const QString& key)> uploaded;
    QHash<QString, Json> credits;      // merchantid -> its credit reply; a demo one when not set
    QHash<QString, Json> returnAddrs;  // merchantid -> the store's return address

    // What was asked.
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }
    int posts(const QString& path) const { return int(m_bodies.value(path).size()); }

private:
    QString handsOff() const;
    bool storeMay(const QString& merchantid, const QString& sn) const;
    Json optionsOf(const QString& orderid);
    QList<const Refund*> listed(const QString& sn, const QString& merchantid, const QString& tab) const;
    void addStep(const Refund& r, const QString& step, const QString& actor, Json args);
    void finishIfPaid(Refund& r, const QString& actor);
    SealedReply page(const QList<const Refund*>& all, const Json& body, bool merchant) const;
    SealedReply buyer(const QString& path, const SealedCall& call);
    SealedReply store(const QString& path, const SealedCall& call);
    SealedReply apply(const SealedCall& call);
    SealedReply proof(const SealedCall& call, Refund& r);
    SealedReply file(const SealedCall& call, const Refund& r);
    SealedReply addr(const SealedCall& call, Refund& r);
    Json creditOf(const QString& merchantid) const;

    ShopPeer* m_shop;
    ShopOrderPeer* m_orders;
    WalletPeer* m_wallet = nullptr;
    QList<Refund> m_refunds;
    QSet<QString> m_seen;       // buyers whose demo orders were made
    QSet<QString> m_usedHashes;  // proofs taken, lower-case
    QHash<QString, qint64> m_payableSince;  // execid -> when the store could pay it
    QHash<QString, QList<Json>> m_bodies;
    qint64 m_next = 7700000;
};

}  // namespace zk::peer
