// The product moderation of the test server ("/api/v1/admin/shop/product/..."),
// over ShopPeer's products, for staff of AdminPeer only. Every demo product has
// a live revision 1 read from the storefront; a submission adds a pending
// revision with an item in the audit queue, and approving it makes it live and
// gives the storefront its title. The list filters by store, tab, category,
// keyword, queue and a sample, pages by position with "after"; a catalogue
// entry waiting in the queue lists as a row of its own. A ban takes the
// product out of the storefront at once, an unban brings it back. The server
// never shows a reviewer a pending revision they submitted ("shop.review_self").
// Ban and unban answer behind an AuthPeer plan when one is given.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;
class ShopMerchantPeer;
class ShopPeer;

class ShopProductModPeer {
public:
    // auth may be null; the others outlive this.
    ShopProductModPeer(ShopPeer* market, AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs);

    struct Submission {
        QString merchantid;
        QString productid;
        qint64 rev = 0;
        QString actorSn;
    };
    // Each submission as it is filed, for the review flow to open an instance.
    std::function<void(const Submission&)> onSubmitted;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    // A pending revision of the first demo product with a new title and one more
    // picture, a catalogue entry (libId) in the queue, and a submission filed by sn itself.
    void seedDemo(const QString& sn, const QString& libId = QStringLiteral("1"));
    // The submitted fields ("title", "subtitle", "media", "desc", "attrs", "skus",
    // "price_range") over the live revision's; the new revision, 0 for no such product.
    qint64 submit(const QString& merchantid, const QString& productid, const Json& fields, const QString& actorSn);
    // The revision goes live; false when there is no such pending revision.
    bool approve(const QString& merchantid, const QString& productid, qint64 rev);
    // The product is removed (its detail answers "shop.not_found").
    void drop(const QString& merchantid, const QString& productid);
    qint64 banOf(const QString& merchantid, const QString& productid) const;
    bool auditOpen(const QString& auditid) const;

    // Files each submission as a running "shop_product" instance of flows (the
    // staff role reviews it; its last approval makes the revision live).
    void attachFlows(FlowPeer* flows);
    // A published product the owner saves ("/shop/product/save" with intent "publish",
    // as merchant answers it on api) is submitted for review. After the shop is installed.
    void attachSaves(TestPeer& api, ShopMerchantPeer* merchant);

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    struct Rev {
        qint64 rev = 0;
        qint64 createMs = 0;
        QString actorSn;
        QString actorName;
        Json fields = Json::object();
    };
    struct Item {
        QString merchantid;
        QString productid;
        QList<Rev> revs;
        qint64 liveRev = 1;
        qint64 state = 2;
        qint64 audit = 0;
        qint64 ban = 0;
        qint64 hold = 0;
        bool dropped = false;
    };
    struct Audit {
        QString auditid;
        qint64 source = 1;
        qint64 createMs = 0;
        QString key;  // "merchantid:productid", empty for a catalogue entry
        QString libId;
        QString title;
        bool open = true;
    };
    void seedOnce();
    Item* item(const QString& merchantid, const QString& productid);
    const Audit* openAuditOf(const QString& key) const;
    Json rowOf(const Item& item) const;
    Json detailOf(const Item& item, const Rev& rev) const;
    SealedReply list(const Json& body) const;
    SealedReply detail(const Json& body, const QString& sn);
    SealedReply write(const QString& path, const Json& body);

    ShopPeer* m_market;
    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    QList<Item> m_items;
    QHash<QString, qsizetype> m_at;
    QList<Audit> m_audits;
    bool m_seeded = false;
    int m_nextAudit = 1;
};

}  // namespace zk::peer
