// The store moderation of the test server ("/api/v1/admin/shop/store/...",
// "/admin/shop/official/create", "/admin/shop/index/..."), over ShopPeer's
// stores, for staff of AdminPeer only ("system.permission_denied" otherwise).
// The list filters by kind, state, restricted visibility and a keyword (the id
// or the name in any case), pages by merchant id with "after" (the body's
// "limit", 1 to 100), and a sample answers the first n matches as one page;
// "can_official" and "can_rebuild" are true for the managers given. A detail
// carries each store's places, pay methods, licences and clone jobs. Ban (state
// 3) takes the store out of the buyers' searches and its page shows the state;
// unban gives it back state 1. An official creation makes a kind-3 store that
// lists at once. The index reports the market's figures with a backlog; a
// rebuild runs on the clock, rebuildStepMs a tenth of it. Every write answers
// behind an AuthPeer plan when one is given.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;
class ShopLibraryAdminPeer;
class ShopPeer;

class ShopModerationPeer {
public:
    // All but market and staff may be null; those given outlive this.
    ShopModerationPeer(ShopPeer* market, AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs);

    // Staff who may create official stores and rebuild the index.
    QSet<QString> managers;
    // How long one tenth of a rebuild takes on the clock.
    qint64 rebuildStepMs = 1000;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    // The demo stores' owners, kinds and a restricted one; sn becomes a manager.
    void seedDemo(const QString& sn);
    // A "shop_catalog" review of the first two shared catalogue entries, filed by
    // submitter and by sn itself; the instances' ids.
    // library, when given, learns who submitted each.
    QStringList fileCatalogReviews(FlowPeer& flow, const QString& submitter, const QString& sn,
                                   ShopLibraryAdminPeer* library = nullptr);
    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    struct Extra {
        qint64 kind = 1;
        QString ownerSn;
        qint64 vis = 0;
        qint64 createMs = 0;
        QString reason;  // the ban's
        QString lang = QStringLiteral("en");
    };
    Extra extraOf(const QString& merchantid) const;
    Json rowOf(const QString& merchantid) const;
    SealedReply list(const Json& body, const QString& sn) const;
    SealedReply detail(const Json& body) const;
    SealedReply write(const QString& path, const Json& body);
    SealedReply status(const QString& sn) const;

    ShopPeer* m_market;
    AdminPeer* m_staff;
    AuthPeer* m_auth;
    std::function<qint64()> m_now;
    QHash<QString, Extra> m_extra;
    int m_nextStore = 5001;
    qint64 m_rebuildFrom = -1;  // when the running rebuild started; -1: none
};

}  // namespace zk::peer
