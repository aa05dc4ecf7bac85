// The stores' accepted pay methods on the test server: "/api/v1/shop/paymethod/"
// list, save, save_plain, delete and sort, and the payment QR codes of
// "/api/v1/shop/m/paymethod/qr/" candidates, bind and unbind. The owner's demo
// store (1001) takes every kind store-wide: balance, points, USDT on Ethereum
// to the owner's own address, cash at the counter, a bank transfer (off) and
// a bound QR code that goes live within the hour; Mid Valley (location 2)
// keeps the cash and the balance only. Store 1002's identity check is short
// and it may not take points; every other store takes its balance.
// Rows carry versions: a save or delete with another version is refused
// "shop.conflict". The store's staff read the lists; only the owner writes.
// Saves and bindings ask for the authenticator code through AuthPeer plans
// once attached. The QR candidates are the owner's balance QR codes: one
// bound to the demo store, one cooling down after it was registered, one free
// whose payee name does not match the account's.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AuthPeer;
class ShopPeer;

class ShopPayMethodPeer {
public:
    struct Candidate {
        QString balPmid;
        qint64 kind = 1;
        QString label, payee;
        bool nameMismatch = false;
        qint64 coolUntilMs = 0;
    };

    // market must outlive this.
    explicit ShopPayMethodPeer(ShopPeer* market);

    void attach(AuthPeer* auth) { m_auth = auth; }
    std::function<qint64()> nowMs;

    // A store's rows as answered, store-wide and per location, in order; a test may change them.
    QList<Json>& methods(const QString& merchantid);
    // The QR codes sn may bind.
    QList<Candidate>& candidates(const QString& sn);
    // The store-wide pmids in their order.
    QStringList order(const QString& merchantid);

    // Scripts.
    int refuseSorts = 0;  // the next this many sorts are refused
    int sortHoldMs = 0;   // each sort's answer waits this long
    // A store's identity check ("passed", "level", "need") and whether it may take points.
    QHash<QString, Json> kyc;
    QHash<QString, bool> pointsAllowed;

    // What was asked.
    QList<QStringList> sorts;            // every order received, in order
    QHash<QString, QList<Json>> bodies;  // every body by path below "/api/v1"
    int posts(const QString& path) const { return int(bodies.value(path).size()); }

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    void seed(const QString& merchantid, QList<Json>& rows);
    SealedReply write(const QString& path, const Json& body, const QString& sn, const QString& merchantid);
    SealedReply save(const Json& body, const QString& merchantid);
    SealedReply stepped(const QString& path, const Json& body, const QString& sn,
                        const std::function<SealedReply()>& apply);
    QString nextId();

    ShopPeer* m_market;
    AuthPeer* m_auth = nullptr;
    QHash<QString, QList<Json>> m_methods;
    QHash<QString, QList<Candidate>> m_candidates;
    QHash<QString, QString> m_boundTo;  // bal_pmid -> merchantid
    int m_nextId = 700;
};

}  // namespace zk::peer
