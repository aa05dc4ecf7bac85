// Shipping templates of the demo stores, below "/api/v1":
// - "/shop/shiptpl/list" ({"tpls", "max"}; each template with "in_use", the
//   number of the store's products whose "ship" names it), "save" (a new one
//   past "max" is "shop.quota_full"; an outdated "version" is "shop.conflict";
//   a field the template cannot take is "shop.bad_tpl" naming its "field"),
//   "delete" (its "version"; a template products use is "shop.tpl_in_use");
// - "/shop/ship/simulate": the basket's lines grouped by the template each
//   product names for the delivery (1 express, 2 local), each group priced by
//   its template: by items or grams in a first and further steps, by the
//   first region rule that takes the destination (a tree node, a country or a
//   postcode range) else the default; the deny list and "only"; local
//   delivery by the tier of the distance within the radius; free-shipping
//   rules, the minimum order, the packing fee per item or per order. A basket
//   that cannot go answers "ok" false with "shop.not_deliverable" ("why":
//   "tpl_off", "weight_missing", "deny", "only", "radius"),
//   "shop.below_min_order" or "shop.bad_price" (an amount past 2^63 - 1).
//   Lines whose product names no template are priced at the flat fee the
//   checkout charged before templates (kFlatExpress, kFlatLocal).
// The checkout takes its delivery fee from checkoutFee(), the same pricing.
// Staff reads: the owner, staff of the store or of some of its locations;
// writes: the owner or a member holding "product" store-wide.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace zk::peer {

class AddressPeer;
class ShopPeer;
class ShopMerchantPeer;

class ShipPeer {
public:
    // What a delivery costs where the products name no template: express 5.00, local 3.00.
    static constexpr qint64 kFlatExpress = 500;
    static constexpr qint64 kFlatLocal = 300;
    static constexpr int kMaxLines = 20;
    static constexpr int kMaxFree = 20;
    static constexpr int kMaxTiers = 10;

    // shop and merchant must outlive this.
    ShipPeer(ShopPeer* shop, ShopMerchantPeer* merchant) : m_shop(shop), m_merchant(merchant) {}

    struct Tpl {
        QString merchantid, tplid;
        qint64 version = 1;
        Json record = Json::object();  // as the list gives it, without "in_use"
    };
    QList<Tpl> tpls;  // every store's, in the order they were made
    const Tpl* tpl(const QString& merchantid, const QString& tplid) const;
    // The store's products whose "ship" names the template.
    qint64 inUse(const QString& merchantid, const QString& tplid) const;
    Json tplJson(const Tpl& t) const;

    // Scripts.
    qint64 maxPerStore = 10;  // the list's "max"
    // The buyers' address books, where the checkout finds its destination.
    AddressPeer* addresses = nullptr;
    // Another staff member saves the template meanwhile: edit changes its record
    // and its version goes up by one. False when there is none.
    bool editMeanwhile(const QString& merchantid, const QString& tplid, const std::function<void(Json&)>& edit = {});
    // A template as a save would make it, without the checks; its id. For seeds and tests.
    QString put(const QString& merchantid, Json record);
    // Products of the store name the template ("express" or "local" of their "ship").
    void assign(const QString& merchantid, const QStringList& productids, const QString& slot, const QString& tplid);
    // What a new user of scripts/run.sh finds in the owner's store: an express
    // template by items (a default fee, Sabah and Sarawak, a Singapore postcode
    // range, free from RM 150, packing per order) that its products use, one by
    // weight that denies a region the tree no longer has, and local delivery
    // from the Bangsar branch in three tiers. The lines to print.
    QStringList seedDemo();
    QString demoExpress, demoWeight, demoLocal;

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> saveBodies;  // every save's body, refused ones too

    // One line of a basket. amount: the goods amount in minor units; none takes
    // the SKU's price times the quantity.
    struct Line {
        QString productid, skuid, qty;
        std::optional<qint64> amount;
    };
    // Where it goes: express by country, first-level region and postcode; local by distance.
    struct Dest {
        QString country, region1, postcode;
        std::optional<qint64> distanceM;
        std::optional<std::pair<double, double>>
            at;  // the buyer's coordinates: the distance from each template's place
    };
    struct Quote {
        bool ok = true;
        qint64 fee = 0;
        Json groups = Json::array();
        QString key;                 // when not ok
        Json args = Json::object();  // "why", "tplid", "name", "min"
        bool templated = false;      // some line named a template of the delivery
        std::optional<qint64> distanceM;
        std::optional<qint64> radiusM;  // of the first local template
        QString badField;               // the request itself was wrong
    };
    // The price of delivering the lines of one store; dest none when the
    // destination is not known (no region rule, deny list or distance applies).
    Quote quote(const QString& merchantid, qint64 delivery, const QList<Line>& lines,
                const std::optional<Dest>& dest) const;
    Json quoteJson(const Quote& q) const;

    // What one store of a checkout pays for its delivery, when a line names a
    // template of the delivery (else none: the checkout's flat fee stands).
    struct CheckoutFee {
        qint64 fee = 0;
        Json warnings = Json::array();  // "not_deliverable" ("why"), "below_min_order" ("min"), "bad_price"
        Json local;                     // {"distance_m", "in_range"} for local delivery, null when unknown
    };
    std::optional<CheckoutFee> checkoutFee(const QString& sn, const QString& merchantid, qint64 delivery,
                                           const QList<Line>& lines, const QString& addressid) const;
    // The error a submit of this preview meets ("shop.not_deliverable", ...), "" for none.
    static QString refusalOf(const Json& preview);

    // The product's shipping warnings as its editor reads them ("ship_warn").
    Json warnsOf(const Json& record) const;

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    Tpl* tplOf(const QString& merchantid, const QString& tplid);
    bool knownStore(const QString& merchantid) const;
    bool mayRead(const QString& merchantid, const QString& sn) const;
    bool mayWrite(const QString& merchantid, const QString& sn) const;
    // The store's places with coordinates: locationid -> (lat, lon).
    QHash<QString, std::pair<double, double>> placesOf(const QString& merchantid) const;
    // The normalised record of a save body, or the name of the first field it cannot take.
    std::optional<Json> normalised(const QString& merchantid, const Json& body, QString& field) const;

    SealedReply list(const Json& body) const;
    SealedReply save(const Json& body);
    SealedReply remove(const Json& body);
    SealedReply simulate(const Json& body) const;

    ShopPeer* m_shop;
    ShopMerchantPeer* m_merchant;
    QHash<QString, int> m_posts;
    qint64 m_next = 7300001;
};

}  // namespace zk::peer
