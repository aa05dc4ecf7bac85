// What a store's product editor and list need of the demo marketplace beyond
// reading and saving one product (the store itself, its places, sections and
// hours: shop_manage_peer.h; its libraries: shop_library_peer.h): the owner's
// store's (1001) coffee category's template carries required, optional,
// "multi" and picture fields. Every store's capabilities decide what "get" and "meta" say is in
// effect. A publish is checked for required attributes ("missing" names them)
// and a closed category ("shop.cat_closed"); a review switch holds published
// products for review; the list keeps a quota and can answer
// "shop.cursor_stale" once; products can be deleted, sorted and published in
// batches; a published product joins the catalogue the storefront reads. A
// test hook plays a second staff member saving the same product meanwhile.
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

class ShopPeer;
class ShopMerchantPeer;

class ShopProductPeer {
public:
    // market and merchant must outlive this; market's stores are read only once calls come.
    ShopProductPeer(ShopPeer* market, ShopMerchantPeer* merchant);

    static constexpr const char* kOwnStore = "1001";

    // Scripts.
    bool review = false;              // a publish waits for review (audit 1) and stays out of the catalogue
    bool cursorStaleOnce = false;     // the next list with a cursor answers "shop.cursor_stale"
    qint64 quotaProducts = 500;       // the list's quota; a new product past it answers "shop.quota_full"
    // merchantid -> capability codes in effect; a store not listed gets the demo set on its first call.
    QHash<QString, QStringList> caps;
    QStringList capsOf(const QString& merchantid);

    // A second staff member saves the product as it is stored now: edit changes the
    // stored record and its version goes up by one. False without such a product.
    bool otherStaffSaves(const QString& merchantid, const QString& productid, const std::function<void(Json&)>& edit);

    int posts(const QString& path) const { return m_posts.value(path); }

    void install(TestPeer& api);
    static const QStringList& paths();  // below "/api/v1"
    // The store's places as "/shop/location/list" answers them (the store peer's); empty for an unknown store.
    Json locationsOf(const QString& merchantid) const;
    SealedReply answer(const QString& path, const SealedCall& call);
    // The merchant peer's own calls go through these first and last.
    std::optional<SealedReply> before(const QString& path, const Json& body);
    void after(const QString& path, const Json& body, const QString& lang, SealedReply& reply);

private:
    SealedReply remove(const Json& body);
    SealedReply sort(const Json& body);
    SealedReply preview(const Json& body, const QString& lang);
    SealedReply stateBatch(const Json& body);
    Json capsJson(const QString& merchantid);
    Json missingAttrs(const Json& form) const;
    bool categoryClosed(const QString& category) const;
    void joinCatalogue(const Json& record);

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    QHash<QString, int> m_posts;
    qint64 m_nextId = 800001;
};

}  // namespace zk::peer
