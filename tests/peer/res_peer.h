// The bookable resources of the demo marketplace, below "/api/v1/shop/resource/"
// and "/shop/resgroup/": resources and groups per store,
// location and kind with versions (a stale one answers "shop.conflict") and
// sort positions ("seq"; a refused sort changes nothing), each resource's
// schedule with a version of its own (following the location's hours until
// one is saved), and the resource each staff member (shop_manage_peer.h) is
// bound to. The owner may read and write; anyone else is refused. Groups of
// the owner's store (61 "Tables", 62 "Rooms", 63 "Old hall", off) are there
// from the start, as the stock pools name them.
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

class ShopPeer;
class ShopMerchantPeer;

class ResPeer {
public:
    // market and merchant must outlive this.
    ResPeer(ShopPeer* market, ShopMerchantPeer* merchant);

    static const QStringList& paths();  // below "/api/v1"

    // The owner's row of the staff list.
    QString ownerName = QStringLiteral("Shop owner");

    // Scripts.
    // The next call of that path (e.g. "/shop/resource/sort") fails with the key, once.
    QHash<QString, QString> failNext;
    // How many products and stock records use a resource; a used one cannot be deleted.
    QHash<QString, std::pair<qint64, qint64>> inUse;

    // A staff member of the store (kept by the store peer); locationid "0" serves the whole store, state 1 is invited only.
    void addStaff(const QString& merchantid, const QString& userid, const QString& name,
                  const QString& locationid = QStringLiteral("0"), qint64 state = 2);
    // A record made directly, as the server stores it (ids and versions filled in); its id.
    QString addGroup(const QString& merchantid, const QString& locationid, qint64 kind, const QString& name,
                     qint64 alloc = 1);
    QString addResource(const QString& merchantid, const QString& locationid, qint64 kind, const QString& name,
                        const QString& rgid = QStringLiteral("0"), const QString& userid = QStringLiteral("0"));
    // A second staff member meanwhile: edits the stored record as the list answers
    // it (name, rgid, seats, state, alloc, ...) and its version goes up.
    bool otherStaffSavesResource(const QString& resourceid, const std::function<void(Json&)>& edit);
    bool otherStaffSavesGroup(const QString& rgid, const std::function<void(Json&)>& edit);
    bool otherStaffDeletesResource(const QString& resourceid);
    // The demo: two rooms in the "Rooms" group and the owner as a bookable staff member.
    QStringList seedDemo();

    // What is kept.
    int posts(const QString& path) const { return m_posts.value(path); }
    QList<Json> writeBodies;  // every write's body, refused ones too
    std::optional<Json> resource(const QString& resourceid) const;
    std::optional<Json> group(const QString& rgid) const;
    std::optional<Json> schedule(const QString& resourceid) const;
    // The staff resource the member serves as ("0": none) and whether it takes bookings.
    std::pair<QString, bool> bindingOf(const QString& merchantid, const QString& userid);

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    void seedOnce();
    QString nextId();
    Json* resourceOf(const QString& merchantid, const QString& resourceid);
    Json* groupOf(const QString& merchantid, const QString& rgid);
    // The kind and place a write touches, when the body names them or a stored row has them.
    std::optional<std::pair<qint64, QString>> writtenAt(const QString& path, const Json& body);
    qint64 nextSeq(const QList<Json>& rows, const QString& merchantid, const QString& locationid, qint64 kind,
                   const std::optional<QString>& rgid) const;
    // The staff member's name, "" for nobody of the store.
    std::optional<QString> staffName(const QString& merchantid, const QString& userid) const;
    QString boundResource(const QString& merchantid, const QString& userid) const;
    Json resourceJson(const Json& r) const;
    Json groupJson(const Json& g) const;

    SealedReply listResources(const Json& body) const;
    SealedReply listGroups(const Json& body) const;
    SealedReply saveResource(const Json& body);
    SealedReply deleteResource(const Json& body);
    SealedReply sortResources(const Json& body);
    SealedReply saveGroup(const Json& body);
    SealedReply deleteGroup(const Json& body);
    SealedReply sortGroups(const Json& body);
    SealedReply getSched(const Json& body) const;
    SealedReply saveSched(const Json& body);

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    bool m_seeded = false;
    qint64 m_nextId = 9001;
    QList<Json> m_resources;  // as stored: ids, "merchantid", "version" as a number
    QList<Json> m_groups;
    QHash<QString, Json> m_scheds;  // by resourceid
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
