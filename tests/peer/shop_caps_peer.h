// A store's capabilities and its category's capability pack: core, locked
// (also by "category_must") and unavailable capabilities with their reason,
// dependency chains, products that keep "options" in use, and a newer pack
// whose difference switches capabilities on and changes parameters. A save
// is refused with "shop.cap_in_use" (the capability and its products) when it
// switches off one in use, with "shop.cap_required" when a capability on
// lacks one it needs, and with "shop.conflict" for an old version. What is on
// after a save or an adoption is what the product editor's "get" and "meta"
// say is in effect.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk::peer {

class ShopPeer;
class ShopProductPeer;

class ShopCapsPeer {
public:
    // market and products must outlive this.
    ShopCapsPeer(ShopPeer* market, ShopProductPeer* products) : m_market(market), m_products(products) {}

    // Scripts. A store's capabilities are made on its first call, from what the
    // product peer has in effect then; these change them afterwards too.
    QStringList& inUse(const QString& merchantid, const QString& code);  // product ids
    Json& cap(const QString& merchantid, const QString& code);           // the record as answered
    Json& pack(const QString& merchantid);                               // the pack the store follows
    bool conflictNextSave = false;

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> saveBodies;
    QList<Json> adoptBodies;

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    struct Store {
        QList<Json> caps;
        QHash<QString, QStringList> inUse;
        qint64 version = 1;
        Json pack = Json::object();
    };
    Store& storeOf(const QString& merchantid);
    Json capsReply(Store& s) const;
    Json diffOf(const Store& s) const;
    SealedReply save(const QString& merchantid, const Json& body);
    SealedReply adopt(const QString& merchantid, const Json& body);
    void feedProducts(const QString& merchantid, const Store& s);

    ShopPeer* m_market;
    ShopProductPeer* m_products;
    QHash<QString, Store> m_stores;
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
