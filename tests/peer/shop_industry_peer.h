// The staff side of the industry templates on the test server
// ("/api/v1/admin/shop/industry/get", "save", "state", "roles_save",
// "import_store", "import_status"), for AdminPeer's staff only: everyone else
// is refused and nothing changes. A template keeps its whole document as
// saved, unknown keys included; every write refuses an old version with
// "shop.conflict" and runs behind the authenticator plan (AuthPeer; none:
// plainly). A listed template is one of ClonePeer's, the templates merchants
// open a store from; unlisting or deleting takes it away again. An import
// from a store moves one step a second on the peer's clock and leaves a new
// draft template named after the store; an official store is refused with
// "shop.bad_industry".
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
#include <optional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class ShopPeer;

class ShopIndustryPeer {
public:
    static constexpr qint64 kStepMs = 1000;

    struct Staffed {
        QString industryid;
        QString code;
        Json name = Json::object();
        Json intro = Json::object();
        QStringList categories;
        qint64 state = 1;  // 2 listed, 3 unlisted
        qint64 ver = 1;
        qint64 version = 1;
        Json doc = Json::object();
        Json roles = Json::array();
        Json problems = Json::array();
    };
    struct Import {
        QString jobid;
        QString merchantid;
        QString storeName;
        QString ownerSn;
        qint64 createMs = 0;
        std::optional<qint64> failAt;  // index into the steps
        QString industryid;            // the draft it fills
        Json parts = Json::object();
    };

    ShopIndustryPeer(AdminPeer* staff, AuthPeer* auth, ShopPeer* market, ClonePeer* clones)
        : m_staff(staff), m_auth(auth), m_market(market), m_clones(clones) {}

    // Scripts.
    std::function<qint64()> nowMs;  // default: the system clock
    // Another staff member saves the template first: the next write to it meets a newer version.
    void anotherStaffSavesFirst(const QString& industryid);
    // The next save is refused with these problems ({"path", "key"}), kept on the template.
    std::optional<Json> refuseNextSave;
    // The next import stops with state 5 at this step index.
    std::optional<qint64> failNextImportAt;

    QHash<QString, QList<Json>> bodies;  // every request body by path
    const Staffed* staffed(const QString& industryid) const;
    const Import* import(const QString& jobid) const;
    // Rows for the staff's template list, in ClonePeer's order then the unlisted ones.
    Json rows() const;

    // The listed demo templates taken over with full documents, a draft and one being imported; lines to print.
    QStringList seedDemo();

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    qint64 now() const;
    Staffed* find(const QString& industryid);
    void adopt();
    void publish(const Staffed& t);
    void withdraw(const QString& industryid);
    Json detailOf(const Staffed& t) const;
    Json jobOf(const Import& job);
    SealedReply write(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& run);
    SealedReply save(const Json& body);
    SealedReply state(const Json& body);
    SealedReply roles(const Json& body);
    SealedReply importStore(const Json& body, const QString& sn);

    AdminPeer* m_staff;
    AuthPeer* m_auth;
    ShopPeer* m_market;
    ClonePeer* m_clones;
    QList<Staffed> m_templates;
    QList<Import> m_imports;
    QSet<QString> m_savedFirst;
    bool m_adopted = false;
    qint64 m_nextId = 6101;
    qint64 m_nextJob = 77001;
};

}  // namespace zk::peer
