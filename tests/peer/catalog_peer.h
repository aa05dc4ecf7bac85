// The shared catalogue of the demo marketplace, below "/api/v1":
// - about 60 entries from a fixed seed: both tiers, forms 1 to 6, categories
//   of the market's tree, barcodes per SKU (one entry has 21 SKUs), pictures of
//   the media peer (signed with expiries by "/shop/catalog/sign"), specs,
//   option groups, attributes and descriptions in one to three languages;
// - "search" by keyword (titles and subtitles, any case), category (with its
//   subtree), barcode, form and tier, 30 a page by cursor; "get";
// - "use" makes each entry a draft product of the store in the merchant peer
//   (its origin "catalog"), refusing an entry whose "ver" is not the present
//   one with "shop.catalog_changed"; scripts fail a whole call or an entry;
// - "submit_preview" and "submit" of a published product of the store, with
//   the page keys "shop.conflict" (an old live revision or entry version),
//   "shop.catalog_store_name" and "shop.text_blocked" (naming the "field"),
//   "shop.bad_media" and "shop.catalog_ack_required"; a submission waits for
//   review (state 4);
// - "mine" (the store's submissions in states 2 to 5, 30 a page) and
//   "withdraw" (by version; "shop.conflict" for an old one);
// - "/report" of an entry (target type 21); other targets go to the cart peer.
// Only the stores' owner account may call. The translations of the entries
// (item kind 21) are handed to the data peer by putTranslations.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zk::peer {

class DataPeer;
class ShopCartPeer;
class ShopMediaPeer;
class ShopMerchantPeer;
class ShopPeer;

class CatalogPeer {
public:
    static constexpr int kPageSize = 30;
    static constexpr int kReportTarget = 21;

    struct Sku {
        QString specKey;
        QString label;
        QString refPrice;
        QString barcode;
    };
    struct Entry {
        QString catalogid;
        qint64 ver = 1;
        Json title = Json::object();  // {"zh", "en", "ms"}, only the languages it has
        Json subtitle = Json::object();
        QString category;
        QString refPrice;
        qint64 form = 1;
        qint64 tier = 2;
        qint64 uses = 0;
        QStringList pictures;  // storage keys: the cover first
        QList<Sku> skus;
        Json specs = Json::array();
        Json optgroups = Json::array();
        Json desc = Json::object();  // language -> blocks
        Json attrs = Json::array();
        bool listed = true;  // found by searches
    };
    struct Submission {
        QString merchantid;
        QString catalogid;
        QString srcProductid;
        qint64 state = 4;  // 2 shared, 3 unlisted, 4 under review, 5 withdrawn
        QString reasonText, rejectText;
        qint64 version = 1;
        Json item = Json::object();  // the entry as submitted
    };

    CatalogPeer(ShopPeer* market, ShopMerchantPeer* merchant, ShopMediaPeer* media, ShopCartPeer* cart);

    const QList<Entry>& entries() {
        seed();
        return m_entries;
    }
    Entry* entry(const QString& catalogid);
    QList<Submission>& submissions() { return m_submissions; }
    // The first entry with that many SKUs, else nullptr.
    const Entry* entryWithSkus(int n) const;
    // The entries a search finds, in the order answered (no paging).
    QList<const Entry*> find(const Json& body) const;
    // An entry changed by the platform: its "ver" goes up by one.
    void bumpVer(const QString& catalogid);

    // The seeded submissions of a store (states 2 to 5 over its published products); idempotent.
    void seedSubmissions(const QString& merchantid);
    // The kind-21 translations of every entry into each language it lacks a title in.
    void putTranslations(DataPeer& data) const;

    // Scripts.
    int failUseCall = 0;        // the n-th "use" (from 1) fails as a whole ("shop.busy"); 0 never
    QSet<QString> violating;    // catalog ids whose "use" answers two violations and no product
    bool badMediaOnce = false;  // the next submission answers "shop.bad_media"
    bool conflictOnce = false;  // the next submission answers "shop.conflict"
    QString blockedWord = QStringLiteral("contraband");  // a submitted text holding it is "shop.text_blocked"
    bool overlapFirstPage = false;  // a search's second page starts with the first page's last entry
    // The staff's order of a category's entries, which a search of that category follows.
    QHash<QString, QStringList> categoryOrder;

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<int> useChunks;      // the items of every "use", failed ones too
    QList<Json> searchBodies;  // every "search" body
    QList<Json> submitBodies;  // every "submit" body
    QList<Json> reports;       // every report of an entry
    // merchantid -> catalogid -> the product made from it.
    QHash<QString, QHash<QString, QString>> used;

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);
    // The keys of an entry that "/shop/catalog/sign" answers for that store's caller.
    QSet<QString> signable(const QString& merchantid, const QString& catalogid, const QString& sn);

private:
    friend class ShopLibraryAdminPeer;
    void seed();
    Json itemOf(const Entry& e, const QString& merchantid) const;
    Json detailOf(const Entry& e, const QString& merchantid) const;
    Json mineOf(const Submission& s) const;
    bool under(const QString& category, const QString& root) const;
    Json productRecord(const QString& merchantid, const QString& productid);
    qint64 liveRevOf(const Json& record) const;
    QString submittedOf(const QString& merchantid, const QString& productid) const;
    void decorate(Json& product) const;

    SealedReply search(const Json& body);
    SealedReply get(const Json& body);
    SealedReply use(const Json& body);
    SealedReply preview(const Json& body);
    SealedReply submit(const Json& body);
    SealedReply mine(const Json& body);
    SealedReply withdraw(const Json& body);
    SealedReply report(const SealedCall& call);
    QString makeDraft(const QString& merchantid, const Entry& e, const Json& wanted);

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    ShopMediaPeer* m_media;
    ShopCartPeer* m_cart;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_at;
    QList<Submission> m_submissions;
    QSet<QString> m_seededStores;
    QHash<QString, int> m_posts;
    qint64 m_nextCatalog = 6001;
    qint64 m_nextProduct = 9600001;
    qint64 m_nextId = 960001;
};

}  // namespace zk::peer
