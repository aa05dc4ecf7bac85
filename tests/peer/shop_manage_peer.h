// The store-management side of the demo marketplace: what the people who run
// a store read and write below "/api/v1/shop/manage/", "/shop/mine/list",
// "/shop/open", "/shop/open/check", "/shop/staff/", "/shop/role/",
// "/shop/perm/catalog", "/shop/location/", "/shop/section/", "/shop/hours/",
// "/shop/visibility/", "/shop/transfer/" and "/shop/oplog/list".
//
// Every demo store belongs to the merchant's owner account; store 1001 also
// has four places in three time zones, three menu sections, preset and own
// roles and 120 entries in its operation log. The server's rules hold here
// whatever the client shows: permissions store-wide and per location, the
// owner-only codes "staff" and "withdraw", locked stores (states 0, 3 and 4),
// the staff limit of the store's quota and at most 30 roles. Versioned
// records (the store, places, roles, hours) refuse a stale version with
// "shop.conflict"; a script plays another manager saving meanwhile. Closing a
// store, binding its entity and handing it over run behind the step-up plans
// of an attached AuthPeer; a script commits the last step and drops its reply.
// "/shop/open" keeps the answer of each "idem" key, so a retry opens nothing
// twice.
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

class AuthPeer;
class ShopPeer;
class ShopMerchantPeer;

class ShopManagePeer {
public:
    // market and merchant must outlive this; the market's stores are taken over on the first call.
    ShopManagePeer(ShopPeer* market, ShopMerchantPeer* merchant);

    static constexpr const char* kDemoStore = "1001";
    static constexpr int kRolesMax = 30;
    static constexpr int kOplogSeed = 120;

    struct Transfer {
        QString toSn, toName;
        qint64 expireMs = 0;
        bool keepMe = false;
    };
    struct Store {
        QString merchantid;
        QString ownerSn;
        qint64 kind = 1;             // 1 personal, 2 a chat group's, 3 official
        Json name = Json::object();  // {"zh", "en", "ms"}
        Json intro = Json::object();
        QString logo, cover;
        QString lang = QStringLiteral("en");
        QString currency, country, tz;
        bool currencyLocked = false;
        qint64 modes = 1;
        qint64 viewMode = 0;
        QStringList categories;
        qint64 lockMinutes = 15;
        qint64 lockMinutesMax = 60;
        qint64 state = 1;  // 1 open, 2 paused, 0/3/4 locked
        QString stateReason;
        qint64 version = 1;
        bool needLocation = false;
        qint64 entityType = 1;
        bool entityVerified = false;
        std::optional<QString> entityLine;  // "0": none bound; none: the store carries no entity details
        QString entityLabelMask;
        qint64 entityState = 0;
        qint64 staffMax = 20;  // the quota's staff limit; 0: none
        std::optional<Transfer> transfer;
        QString groupid;  // a group store's chat group
    };
    struct Staff {
        QString merchantid;
        QString userid;  // the account's serial number doubles as its id here
        QString name;
        QString locationid = QStringLiteral("0");  // "0": the whole store
        QStringList roles;                         // role ids
        qint64 state = 2;                          // 1 invited, 2 working
        qint64 expireMs = 0;
        QString inviterSn;
    };
    struct Role {
        QString merchantid;
        QString roleid;
        QString preset;               // "" for a store's own role
        Json names = Json::object();  // {"zh", "en", "ms"}; the preset's own names until renamed
        bool customName = false;
        QStringList perms;
        qint64 state = 1;  // 0 removed
        qint64 seq = 0;
        qint64 version = 1;
    };
    struct Visibility {
        qint64 vis = 0;
        QStringList accounts;  // serial numbers
        QStringList groups;    // chat group ids
        QList<Json> tiers;     // {"type", "rank_min", "rank_max"}
    };
    struct LogEntry {
        QString logid, actorSn, actorName;
        qint64 action = 0;
        qint64 createMs = 0;
    };

    // The state, as the server keeps it (seeded on the first call; seedOnce() does it at once).
    void seedOnce();
    QList<Store> stores;
    QList<Staff> staff;
    QList<Role> roles;
    QHash<QString, QList<Json>> locations;  // by merchantid: as "/shop/location/list" answers, "version" a number
    QHash<QString, QList<Json>> sections;   // by merchantid
    QHash<QString, Json> hours;             // by "merchantid:locationid": as "/shop/hours/get" answers
    QHash<QString, Visibility> visibility;  // by "merchantid:scope:eid"
    QHash<QString, QList<LogEntry>> oplog;  // by merchantid, newest first
    Store* store(const QString& merchantid);
    Role* role(const QString& merchantid, const QString& roleid);
    Json* location(const QString& merchantid, const QString& locationid);
    // The member's row in that store; none for someone who does not work there.
    Staff* member(const QString& merchantid, const QString& sn);

    // Directly, as the server would have it after the fact.
    void addStaff(const QString& merchantid, const QString& sn, const QString& name,
                  const QString& locationid = QStringLiteral("0"), const QStringList& roleids = {}, qint64 state = 2);
    // An invitation to the demo store as staff of the whole store, with a cashier's role.
    void inviteToDemo(const QString& sn, const QString& name);
    void dropMember(const QString& merchantid, const QString& sn);
    QString addRole(const QString& merchantid, const QString& name, const QStringList& perms,
                    const QString& preset = {});
    // The codes the account holds in the store: store-wide and by location ({"rel", "perms", "perms_by_location"}).
    Json standingOf(const QString& merchantid, const QString& sn) const;

    // Scripts.
    // Another manager saved the record meanwhile: edit changes it as stored and its version goes up.
    bool anotherManagerSavesStore(const QString& merchantid, const std::function<void(Store&)>& edit = {});
    bool anotherManagerSavesLocation(const QString& merchantid, const QString& locationid,
                                     const std::function<void(Json&)>& edit = {});
    bool anotherManagerSavesRole(const QString& merchantid, const QString& roleid,
                                 const std::function<void(Role&)>& edit = {});
    bool anotherManagerDeletesRole(const QString& merchantid, const QString& roleid);
    bool anotherManagerSavesHours(const QString& merchantid, const QString& locationid,
                                  const std::function<void(Json&)>& edit = {});
    // The next call of that path fails with the key, once.
    QHash<QString, QString> failNext;
    // The next accepted last step of that step-up path takes effect and its reply is never sent.
    QSet<QString> dropLastReply;
    // The open check: stores one account may open, and whether an account passed identity checks.
    qint64 storesMax = 20;
    std::function<bool(const QString& sn)> kycOk;
    // Chat groups of an account that may have a store ({"groupid", "name", "avatar", "role", "has_store"}).
    std::function<Json(const QString& sn)> groupsOf;
    // The industry templates offered when opening ({"industryid", "code", "name", ...}).
    std::function<Json()> industries;
    // Whether an account may be found by its serial number (invitations, transfers).
    std::function<bool(const QString& sn)> accountExists;
    std::function<QString(const QString& sn)> nameOf;

    // The step-up plans of closing, binding and transferring.
    void attach(AuthPeer* auth) { m_auth = auth; }

    // What was asked.
    int posts(const QString& path) const { return m_posts.value(path); }
    // Every body, in order, as it arrived.
    QList<std::pair<QString, Json>> bodies;
    std::optional<Json> lastBody(const QString& path) const;

    void install(TestPeer& api);
    static const QStringList& paths();  // below "/api/v1"
    SealedReply answer(const QString& path, const SealedCall& call);

    // The store's active places as "/shop/location/list" answers them, by their order.
    Json locationsOf(const QString& merchantid);
    // Whether sn owns the store (the merchant's owner for the demo stores).
    bool owns(const QString& merchantid, const QString& sn);
    // The rights every shop area asks of this one staff record.
    // Whether sn works for the store: its owner, a working member or a place's price keeper.
    bool worksFor(const QString& merchantid, const QString& sn);
    // Whether sn holds the code store-wide, or at the place when locationid is a real id.
    bool may(const QString& merchantid, const QString& sn, const QString& code, const QString& locationid = {});
    // Whether sn holds the code store-wide or at any of the store's places.
    bool maySomewhere(const QString& merchantid, const QString& sn, const QString& code);
    // The places at which sn holds the code; none when it is held store-wide.
    std::optional<QStringList> placesWith(const QString& merchantid, const QString& sn, const QString& code);

    // Operation log actions this peer writes.
    enum Action : qint64 {
        logProfile = 1,
        logState = 2,
        logStaff = 3,
        logRoles = 4,
        logPlaces = 5,
        logSections = 6,
        logHours = 7,
        logVisibility = 8,
        logTransfer = 9,
        logEntity = 10,
        logClose = 11,
        logOpen = 12,
    };

private:
    struct Standing {
        bool owner = false;
        bool member = false;  // owner, a working member or a location's price keeper
        QStringList wide;
        QHash<QString, QStringList> byLocation;
        bool can(const QString& code) const { return owner || wide.contains(code); }
        bool canAt(const QString& locationid, const QString& code) const;
        bool canSomewhere(const QString& code) const;
        // The rules of handing a code on at a scope ("0": the whole store).
        bool grants(const QString& locationid, const QString& code) const;
    };
    Standing standing(const QString& merchantid, const QString& sn);
    void sync();
    Json storeJson(Store& s, const QString& sn);
    Json roleJson(const Role& r) const;
    QString ownerOf(const Store& s) const;
    qint64 ownedBy(const QString& sn);

    SealedReply answerStore(const QString& path, const Json& body, const QString& sn);
    SealedReply mine(const QString& sn);
    SealedReply openCheck(const QString& sn);
    SealedReply open(const Json& body, const QString& sn);
    SealedReply staffWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply roleWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply locationWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply sectionWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply hoursWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply visibilityWrite(const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply storeWrite(const QString& path, const Json& body, const QString& sn, Store& s, const Standing& my);
    SealedReply stepUp(const QString& path, const Json& body, const QString& sn,
                       const std::function<SealedReply()>& apply);
    void log(const QString& merchantid, const QString& sn, qint64 action);
    QString nextId();
    qint64 now() const;

    ShopPeer* m_market;
    ShopMerchantPeer* m_merchant;
    AuthPeer* m_auth = nullptr;
    bool m_seeded = false;
    qint64 m_nextId = 70001;
    QHash<QString, Json> m_opened;  // "idem" -> the answer it got
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
