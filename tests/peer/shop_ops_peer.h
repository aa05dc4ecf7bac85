// The shop operations console of the test server ("/api/v1/admin/shop/..."):
// the access summary, the payment-code claims and the risk cases. Only staff
// (AdminPeer) are answered ("system.permission_denied" otherwise), and each
// staff member only in the sections granted to them; an act not granted is
// "shop.forbidden". The summary's backlog counts come from the data: open
// claims ("qr_pending") and open cases ("risk"). Orders are ShopOrderPeer's,
// found by number, buyer or store with four filters and a cursor; a detail
// adds the console's funds and adjustments. The address and the invoice are
// revealed for a reason ("shop.reason_required" without one) behind the plan,
// "shop.forbidden" without their act and "shop.address_view_limit" after five
// addresses an hour; the invoice file is a real PDF. A claim is claimed once
// ("shop.conflict" when someone else holds it); only its holder sees its
// reference and screenshot (a real PNG). A verdict and a case's close answer
// behind an AuthPeer plan (the code AuthPeer::kDemoCode) when one is given; a
// script makes another staff member close a case first ("shop.conflict").
// Changes stay.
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
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class ShopOrderPeer;

class ShopOpsPeer {
public:
    // The colleague who holds a claim and closes the scripted case.
    static constexpr const char* kOtherStaff = "100000000000000048";

    struct Claim {
        QString merchantid;
        QString payid;
        QString orderid;
        QString no;
        QString storeName;
        QString currency = QStringLiteral("MYR");
        QString payable = QStringLiteral("1250");
        int state = 1;  // 1 new, 2 in review, 3 closed
        int result = 0;
        QString assignee;
        qint64 dueMs = 0;
        qint64 createMs = 0;
        QString ref;   // "" when the buyer gave none
        QString shot;  // the screenshot's key, "" when none
        int claimN = 1;
        int denyN = 0;
    };
    struct RiskCase {
        QString caseid;
        int subjectKind = 1;  // 1 a store
        QString subject;
        QString storeName;
        int kind = 1;
        Json detail = Json::object();
        int state = 1;  // 1 open, 2 and 3 closed
        QString handlerSn;
        QString note;
        qint64 createMs = 0;
    };

    // What the console knows of an order beyond the buyer's side.
    struct OrderOps {
        int risk = 0;
        bool offPlatform = false;
        QString buyerSn;
        Json funds = Json::array();
        Json adjusts = Json::array();
        bool addrMasked = false;
        bool invoiceFile = false;
    };

    static constexpr int kAddressViewsPerHour = 5;

    // staff: who may call; auth: the plans of the guarded writes (none: plain);
    // orders: the orders searched (none: no orders). All outlive this.
    ShopOpsPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs, ShopOrderPeer* orders = nullptr);

    static QStringList allSections();
    static QStringList allActs();
    void grant(const QString& sn, QStringList sections, QStringList acts);
    void grantAll(const QString& sn) { grant(sn, allSections(), allActs()); }

    // Four claims (one overdue, one due later, one held by kOtherStaff, one
    // closed) and three risk cases.
    void seed();
    // A paid order of the demo store with an address, an invoice with its file,
    // an escrow fund and an adjustment; its order number.
    QString seedOrder(const QString& buyerSn);
    // The staff member has viewed n addresses just now (tests/peer/shop_ops_peer_orders.cpp).
    void spendAddressViews(const QString& sn, int n);
    // The next close of this case finds it closed by kOtherStaff.
    void closeFirstByOther(const QString& caseid) { m_closedFirst.insert(caseid); }
    Claim* claim(const QString& merchantid, const QString& payid);
    RiskCase* riskCase(const QString& caseid);
    static QByteArray screenshot();
    static QByteArray invoicePdf();

    QHash<QString, OrderOps> orderOps;  // by order id
    QHash<QString, Json> qrHistory;     // by merchant id: the entries
    // When set, the invoice file's one blob instead of the PDF.
    std::optional<QByteArray> invoiceBlob;

    QList<Claim> claims;
    QList<RiskCase> cases;
    // Every request body by path, as it came.
    QHash<QString, QList<Json>> bodies;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    struct Grant {
        QSet<QString> sections;
        QSet<QString> acts;
    };
    SealedReply stepped(const QString& path, const Json& body, const QString& sn,
                        const std::function<SealedReply()>& apply);
    SealedReply home(const QString& sn) const;
    SealedReply qr(const QString& path, const Json& body, const QString& sn);
    SealedReply risk(const QString& path, const Json& raw, const Json& body, const QString& sn);
    SealedReply orders(const QString& path, const Json& raw, const Json& body, const QString& sn);
    bool can(const QString& sn, const char* act) const;

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    ShopOrderPeer* m_orders;
    QHash<QString, QList<qint64>> m_addressViews;  // by staff member: when
    QHash<QString, Grant> m_grants;
    QSet<QString> m_closedFirst;
};

}  // namespace zk::peer
