// The buyer's orders of the demo marketplace ("/api/v1/shop/order/"): every
// checkout the checkout peer makes becomes one order per store and location,
// each with its pay rows by method (points rows for a points offset), one
// fulfilment by its delivery and a timeline. Serves the list by tab with
// counts, search, filter and paging; the detail with the delivery address
// masked (the address call discloses it while the order runs); and the buyer's
// actions: cancel, confirm or extend the receipt, buy again, contact the
// store and ask for an invoice.
//
// The peer's time is the checkout peer's nowMs; advance() moves it and plays
// what is due: unpaid checkouts close at their deadline (their stock freed),
// the scripted merchant accepts, ships (an https track link) and delivers a
// few seconds after payment, except in handsOffStore (left to its owner), and
// a delivered order confirms its receipt itself later.
//
// The payment and merchant peers act on these orders through the public
// methods below.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace zk::peer {

class ShopPeer;

class ShopOrderPeer {
public:
    // Order states.
    static constexpr int kAwaitPay = 10;
    static constexpr int kAwaitAccept = 20;
    static constexpr int kCancelled = 21;  // by the buyer
    static constexpr int kUnpaidClosed = 22;
    static constexpr int kRejected = 23;   // by the store
    static constexpr int kAwaitShip = 30;
    static constexpr int kAwaitReceipt = 40;
    static constexpr int kCompleted = 50;
    static constexpr int kAftersale = 70;
    // Close reasons.
    static constexpr int kReasonBuyer = 1;
    static constexpr int kReasonUnpaid = 2;
    static constexpr int kReasonStore = 3;

    struct PayRow {
        QString payid;
        int kind = 1;  // 2: the points offset
        int method = 1;
        int state = 1;
        Json due;  // a ShopAmount map
        qint64 deadlineMs = 0;
        // Crypto: the network and token the buyer chose, and what the payment peer quotes and hears.
        QString networkid, tokenid = QStringLiteral("0"), intentid, payTo, symbol;
        QString received, need;
        int decimals = -1;
        qint64 quoteExpireMs = 0, confirms = 0, confirmNeed = 0;
        Json claim;  // null: none
        Json toJson() const;
    };
    struct Fulfil {
        QString fulfilid;
        int kind = 1;  // 1 express, 2 local delivery, 4 pickup
        QString stateKey = QStringLiteral("await_ship");
        QStringList actions;  // the merchant's
        Json parcels = Json::array();
        Json courier;  // null: none
        Json pickup;   // null: none
        qint64 etaMs = 0;
        Json toJson() const;
    };
    struct Order {
        QString sn;  // the buyer
        QString orderid, no, merchantid, locationid, checkoutid;
        QString storeName;
        int state = kAwaitPay;
        QString sub;
        bool refundOpen = false;  // a refund on it runs: the buyer finds it under after-sale
        int method = 1;
        qint64 createMs = 0, deadlineMs = 0;
        qint64 paidMs = 0, acceptedMs = 0, shippedMs = 0, deliveredMs = 0;
        int closeReason = 0;
        bool extended = false;
        Json total;  // a ShopAmount map
        Json lines = Json::array();  // {"lineid", "productid", "skuid", "title", "qty", "unit", "line", "pay_amt"}
        Json amounts = Json::object();
        QList<PayRow> rows;
        QList<Fulfil> fulfils;
        Json timeline = Json::array();
        Json address;  // the delivery address in full; null for a pickup
        QString note;
        int invoiceState = 0;
        Json invoice = Json::object();  // what the buyer asked for
        // "merchantid:locationid"
        QString key() const { return merchantid + QLatin1Char(':') + locationid; }
    };
    struct Checkout {
        QString checkoutid;
        QString sn;
        qint64 expireMs = 0;
        QStringList orderids;
        Json ptsTotal;  // null without points
        int ptsState = 0;
    };

    // shop's checkout peer must be made before this (it hands its checkouts over).
    explicit ShopOrderPeer(ShopPeer* shop);

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

    // Made by the checkout peer's submit (the body as it came, the preview it
    // priced and the checkout it answered).
    void makeFromCheckout(const QString& sn, const Json& body, const Json& preview, const Json& made);

    // The peer's time and what falls due with it.
    qint64 nowMs() const;
    void advance(qint64 ms);
    void settle();
    // zemko-peer: the time follows the wall clock, played every second.
    void startLiveClock(QObject* parent);

    // Reading and moving orders (the payment and merchant peers, tests).
    QList<Order>& orders() { return m_orders; }
    Order* order(const QString& orderid);
    Checkout* checkout(const QString& checkoutid);
    QList<Order*> ordersOf(const QString& checkoutid);
    PayRow* row(const QString& orderid, const QString& payid);
    // Every row paid (state 3): the order waits for the store's acceptance.
    void markPaid(const QString& orderid);
    // A row's state; when every row of the order is paid, the order is.
    void setRowState(const QString& orderid, const QString& payid, int state);
    void accept(const QString& orderid, const QString& actor = QStringLiteral("store"));
    void reject(const QString& orderid, int reason);
    // The first fulfilment that waits ships in one parcel of every line.
    void ship(const QString& orderid, const QString& carrier = QStringLiteral("2"),
              const QString& trackNo = QStringLiteral("JT0001"));
    void deliver(const QString& orderid);
    void confirmReceipt(const QString& orderid, const QString& actor = QStringLiteral("buyer"));
    void close(const QString& orderid, int state, int reason);
    void addStep(Order& o, const QString& step, const QString& actor, const QString& noteKey = {},
                 const Json& args = Json::object());
    // What the buyer may do with an order now, in the server's order.
    static QStringList buyerActions(const Order& o);
    // The order as a list card and in full, with the given actions.
    Json cardOf(const Order& o, const QStringList& actions) const;
    Json detailOf(const Order& o, const QStringList& actions) const;
    // The address: masked (name, phone and detail starred, "masked" true) or in full.
    static Json addressOf(const Order& o, bool masked);

    // Scripts.
    int pageSize = 10;
    bool merchantScript = true;
    QString handsOffStore;  // "": the first demo store
    qint64 acceptAfterMs = 2000, shipAfterMs = 4000, deliverAfterMs = 6000;
    qint64 autoReceiptAfterMs = 10LL * 24 * 3600 * 1000;
    qint64 extendMs = 3LL * 24 * 3600 * 1000;
    // The next reply of a path ("/shop/order/list") takes effect but never arrives.
    QHash<QString, int> dropNext;
    // Every call of a path fails with the key.
    QHash<QString, QString> refuse;
    // The answer of a path waits this long.
    QHash<QString, int> holdMs;
    // Called with the buyer of every order call, and at the end of every settle (the after-sale peer).
    std::function<void(const QString& sn)> onBuyer;
    std::function<void()> onSettle;
    // The store's chat contact for a buyer ("/shop/order/contact", and the store's side of
    // its disputes); unset or "": the demo stores' owner.
    std::function<QString(const QString& merchantid, const QString& buyerSn)> contactOf;
    QString contactFor(const QString& merchantid, const QString& buyerSn) const;
    // The delivery address an order takes (sn, addressid); unset: the entry of the
    // shipping peer's address book, else a demo one.
    std::function<Json(const QString& sn, const QString& addressid)> addressBook;

    // What was asked.
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }
    int posts(const QString& path) const { return int(m_bodies.value(path).size()); }

private:
    QString handsOff() const;
    // The buyer's book entry in the order's form, when the book is attached and holds it.
    std::optional<Json> bookAddress(const QString& sn, const QString& addressid);
    static QString tabOf(const Order& o);
    QList<const Order*> listed(const QString& sn, const Json& body) const;
    void freeStock(const QString& checkoutid, const QString& merchantid = {});
    SealedReply list(const SealedCall& call);
    SealedReply detail(const SealedCall& call);
    SealedReply address(const SealedCall& call);
    SealedReply act(const QString& path, const SealedCall& call);

    ShopPeer* m_shop;
    QList<Order> m_orders;
    QList<Checkout> m_checkouts;
    QHash<QString, QList<Json>> m_bodies;
    qint64 m_next = 5100000;
};

}  // namespace zk::peer
