// The catalogue administration's side of the test server ("/api/v1/admin/shop/
// category/...", "template/...", "cappack/...", "caps/..."), for AdminPeer's
// staff only: everyone else is refused and nothing changes. It keeps the
// market's category tree (the ids and names of DataPeer's "shop_category",
// with its staff dictionary copy in FlowFormsPeer following it), metadata with
// versions, country bans, the mall scope with its version, on-sale counts,
// templates per leaf (published, draft, versions; a publish is what
// "/shop/category/template" then answers the merchants' editor through
// onTemplatePublished), capability packs with their catalogue, parameter
// schema and role presets, and the platform capability record. Every write
// answers behind the authenticator plan (AuthPeer; none: plainly), refuses an
// old version with "shop.conflict" and the other business failures with
// their keys and a "path" detail. Writes stay.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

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

class ShopAdminPeer {
public:
    struct Category {
        QString id;
        QString parent;  // "" at the top
        QString en, zh, ms;
        int state = 1;  // the dictionary's enabled flag
    };
    struct Template {
        std::optional<Json> current;  // {"templateid","version","fields","rules"}
        std::optional<Json> draft;
        Json versions = Json::array();
    };
    struct Pack {
        std::optional<Json> current;  // {"packid","version","state","body"}
        std::optional<Json> draft;
        Json versions = Json::array();
    };

    ShopAdminPeer(AdminPeer* staff, AuthPeer* auth = nullptr);

    QList<Category> tree;
    QHash<QString, Json> metas;   // by category id, as answered
    QHash<QString, Json> bans;    // by category id: [{"country","side"}]
    QString scopeRoot;            // "" the whole tree
    qint64 scopeVersion = 1;
    QHash<QString, qint64> onSale;  // products on sale by category
    QHash<QString, Template> templates;
    QHash<QString, Pack> packs;
    Json packCatalogue = Json::array();
    Json paramsSchema = Json::object();
    Json caps = Json::object();  // {"off","review","caps","version"}
    // Told the category and the published template whenever one is published.
    std::function<void(const QString& dictitem, const Json& published)> onTemplatePublished;

    // Another staff member saves first: the next write to path meets a newer version.
    void anotherStaffSavesFirst(const QString& path) { m_savedFirst.insert(path); }
    // The next write to path is refused with key (as a server failure the page cannot foresee).
    void refuseNext(const QString& path, const QString& key) { m_refuseNext.insert(path, key); }
    QHash<QString, QList<Json>> bodies;  // every request body by path, as it came
    int writes(const QString& path) const { return m_writes.value(path); }

    // The staff dictionary detail of the tree ({"name","version","data":{"items"},"names"}),
    // keeping the flags of the items of base (the copy it replaces).
    Json dictDetail(const Json& base = Json()) const;
    // The demo: statuses with inheritance, flags, ages, bans, a scope, a template
    // with a draft, a pack with a draft and the platform record.
    void seedDemo();

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    SealedReply write(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& run);
    bool leaf(const QString& id) const;
    bool known(const QString& id) const;
    Json metaOf(const QString& id) const;
    SealedReply metaSave(const Json& body);
    SealedReply scopeSave(const Json& body);
    SealedReply templateSave(const Json& body);
    SealedReply templatePublish(const Json& body);
    Json packBundle(const QString& id) const;
    SealedReply packSave(const Json& body);
    SealedReply packPublish(const Json& body);
    SealedReply capsSave(const Json& body);
    bool takeSavedFirst(const QString& path);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    QSet<QString> m_savedFirst;
    QHash<QString, QString> m_refuseNext;
    QHash<QString, int> m_writes;
    int m_nextId = 500;
};

}  // namespace zk::peer
