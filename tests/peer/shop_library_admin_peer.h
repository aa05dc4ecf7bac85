// The library's staff side of the test server ("/api/v1/admin/shop/catalog/...",
// ".../clone/...", ".../industry/list" and "sort"), for AdminPeer's staff only:
// everyone else is refused and nothing changes. The catalogue is CatalogPeer's
// (its entries and the stores' submissions, as source 2), 50 a page by
// keyword, barcode, state, tier, source and category; an entry's document is
// made from the entry on its first read and what staff save, list, unlist,
// delete, promote or demote is what the merchants' catalogue then shows, as
// is a category's order. A save moves the platform's committed uploads into
// the shop's media (as uploaded). Signing answers only the named entry's keys.
// Clone jobs and industry templates are ClonePeer's. Every write answers
// behind the authenticator plan (AuthPeer; none: plainly) and refuses an old
// version with "shop.conflict".
#pragma once

#include "core/json.h"
#include "peer/clone_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class CatalogPeer;
class FilePeer;
class ShopMediaPeer;

class ShopLibraryAdminPeer {
public:
    static constexpr int kPageSize = 50;

    // What only staff see of an entry.
    struct Staffed {
        qint64 state = 2;  // 2 listed, 3 unlisted, 4 in review, 1 and 5 not listed
        qint64 source = 1;
        qint64 reports = 0;
        qint64 updateMs = 0;
        qint64 version = 1;
        QString reason;
        bool takedown = false;
        bool deleted = false;
        Json doc;  // null until first read
        Json refPrice = Json::object();
    };

    ShopLibraryAdminPeer(AdminPeer* staff, AuthPeer* auth, CatalogPeer* catalog, ClonePeer* clones, ShopMediaPeer* media)
        : m_staff(staff), m_auth(auth), m_catalog(catalog), m_clones(clones), m_media(media) {}

    // Another staff member saves the entry first: the next write to it meets a newer version.
    void anotherStaffSavesFirst(const QString& catalogid) { m_savedFirst.insert(catalogid); }
    // The staff's template list rows when another peer keeps the staff side of the templates.
    std::function<Json()> industryRows;
    QHash<QString, QList<Json>> bodies;  // every request body by path, as it came
    // Who submitted an entry (catalogid -> sn): they are refused its read for review.
    QHash<QString, QString> submitters;
    int writes(const QString& path) const { return m_writes.value(path); }
    QStringList signedKeys;   // every key signed
    QStringList refusedKeys;  // every key asked for that the named entry does not hold
    const Staffed* staffed(const QString& catalogid) const;

    // As the server takes the platform's own uploads: presigns scoped to merchant "0" are
    // staff's alone, and a save's new media keys must be such committed uploads.
    void acceptUploads(FilePeer* files);

    // A few reports and states on the seeded entries; lines to print.
    QStringList seedDemo();

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    SealedReply write(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& run);
    Staffed& staffOf(const QString& catalogid);
    bool exists(const QString& catalogid) const;
    Json docOf(const QString& catalogid);
    Json rowOf(const QString& catalogid);
    SealedReply list(const Json& body);
    SealedReply get(const Json& body);
    SealedReply save(const Json& body);
    bool platformUpload(const QString& key) const;
    void takeUploads(const Json& doc);
    SealedReply state(const Json& body);
    SealedReply sort(const Json& body);
    SealedReply sign(const Json& body);
    SealedReply cloneList(const Json& body);
    SealedReply cloneWrite(const QString& path, const Json& body);
    void publish(const QString& catalogid);
    Json staffJob(const ClonePeer::Job& job) const;
    qint64 now() const;

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    CatalogPeer* m_catalog;
    ClonePeer* m_clones;
    ShopMediaPeer* m_media;
    FilePeer* m_files = nullptr;
    QHash<QString, Staffed> m_staffed;
    QSet<QString> m_savedFirst;
    QHash<QString, int> m_writes;
};

}  // namespace zk::peer
