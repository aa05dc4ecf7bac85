// A store as the people who run it see it: the store, the user's standing and
// permissions in it, the user's stores, invitations and transfers, what
// opening a store requires, menu sections and the operation log.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_values.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// Every element as text; a non-text element printed, so null gives "null".
QStringList shopStrs(const Json& value);
// An owner's entity badge as sent, when it is a map with a non-empty text; the UI kit reads it.
std::optional<Json> shopBadgeJson(const Json& value);

struct ShopQuota {
    qint64 stores = 0, used = 0, locations = 0, staff = 0, products = 0, venues = 0;
    static ShopQuota fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopQuota&) const = default;
};

struct ShopKyc {
    bool passed = false;
    qint64 level = 0;
    qint64 need = 3;
    static ShopKyc fromJson(const Json& value);
};

struct ShopMy {
    static const QStringList& allPerms();

    qint64 rel = 0;  // 1 owner, else staff
    QStringList perms;
    QStringList locations;
    QList<std::pair<QString, QStringList>> permsByLocation;  // in the order sent

    static ShopMy fromJson(const Json& value);
    bool owner() const { return rel == 1; }
    bool can(const QString& perm) const;
    bool canAt(const QString& locationid, const QString& perm) const;
    QStringList permsAt(const QString& locationid) const;
    // None: every location.
    std::optional<QStringList> locationsWith(const QString& perm) const;
};

struct ShopPendingTransfer {
    QString toSn;
    QString toName;
    qint64 expireMs = 0;
    bool canCancel = false;
    static std::optional<ShopPendingTransfer> fromJsonOrNull(const Json& value);
};

struct ShopManage {
    QString merchantid;
    qint64 kind = 0;  // 1 personal, 2 a group's, 3 official
    bool official = false;
    ShopLabels name, intro;
    QString logo, cover;
    std::optional<ShopMedia> logoMedia, coverMedia;
    QString imageBase;
    QString lang = QStringLiteral("zh");
    QString currency, country, tz;
    qint64 modes = 1;  // bits: 1 online, 2 in person
    qint64 viewMode = 0;
    qint64 vis = 0;
    qint64 state = 1;
    QString stateReason;
    QString version;
    ShopMy my;
    ShopQuota quota;
    bool currencyLocked = false;
    bool needLocation = false;
    QStringList categories;
    ShopOpenState open;
    std::optional<ShopPendingTransfer> transfer;
    qint64 lockMinutes = 15;
    qint64 lockMinutesMax = 0;
    bool clonable = false;
    QString clonableWhy;
    std::optional<qint64> cloneCount;
    qint64 entityType = 1;
    bool entityVerified = false;
    std::optional<Json> entityBadge;
    std::optional<QString> entityLine;  // "0": none bound
    QString entityLabelMask;
    qint64 entityState = 0;

    static ShopManage fromJson(const Json& value);
    QString displayName(const QString& langCode) const { return name.pick(langCode, lang); }
    bool locked() const { return state == 0 || state == 3 || state == 4; }
    bool ownerEntity() const { return my.owner() && entityLine.has_value(); }
};

struct ShopMineItem {
    QString merchantid;
    bool official = false;
    QString name;
    std::optional<ShopMedia> logoMedia;
    qint64 state = 0;
    QString stateReason;
    qint64 rel = 1;
    QStringList roles;
    ShopOpenState open;
    QString cloneJob;
    std::optional<Json> entityBadge;
    static ShopMineItem fromJson(const Json& value);
};

struct ShopInviteItem {
    QString merchantid, name;
    std::optional<ShopMedia> logoMedia;
    QString inviterName, inviterSn;
    QString scope = QStringLiteral("all");
    QStringList roles;
    qint64 expireMs = 0;
    static ShopInviteItem fromJson(const Json& value);
};

struct ShopTransferItem {
    QString merchantid, name, fromName, fromSn;
    qint64 expireMs = 0;
    static ShopTransferItem fromJson(const Json& value);
};

struct ShopMine {
    QList<ShopMineItem> stores, closed;
    QList<ShopInviteItem> invites;
    QList<ShopTransferItem> transfers;
    static ShopMine fromJson(const Json& value);
    bool isEmpty() const { return stores.isEmpty() && invites.isEmpty() && transfers.isEmpty() && closed.isEmpty(); }
};

struct ShopGroupChoice {
    QString groupid, name, avatar;
    qint64 role = 0;  // the user's role in the chat group
    bool hasStore = false;
    static ShopGroupChoice fromJson(const Json& value);
};

struct ShopEntityOption {
    qint64 kind = 0;
    QString kindName;
    QString lineid = QStringLiteral("0");
    bool verified = false;
    bool allowed = false;
    QString need;
    QString labelMask;  // name · registration number tail
    std::optional<ShopQuota> quota;

    static ShopEntityOption fromJson(const Json& value);
    Json toJson() const;
    bool line() const { return verified && shopIdOk(lineid); }
    // The line id of a verified entity, else "p:<kind>".
    QString value() const;
    QString nameMask() const;
    QString regTail() const;
    bool operator==(const ShopEntityOption&) const = default;
};

struct ShopEntities {
    QList<ShopEntityOption> options;
    qint64 defaultIndex = -1;

    static std::optional<ShopEntities> fromJsonOrNull(const Json& value);
    Json toJson() const;
    QList<ShopEntityOption> allowed() const;
    QList<ShopEntityOption> blocked() const;
    // Only an allowed option answers.
    std::optional<ShopEntityOption> byValue(const QString& value) const;
    QString defaultValue() const;
};

struct ShopOpenCheck {
    ShopQuota quota;
    ShopKyc kyc;
    QList<ShopGroupChoice> groups;
    QString tzDevice;
    Json industries = Json::array();  // briefs of the catalogue area, as sent
    std::optional<ShopEntities> entities;
    static ShopOpenCheck fromJson(const Json& value);
};

struct ShopSection {
    QString sectionid;
    QString parentid = QStringLiteral("0");  // "0": top level
    ShopLabels name;
    qint64 state = 1;
    qint64 seq = 0;
    static ShopSection fromJson(const Json& value);
};

struct ShopOplog {
    QString logid, actorSn, actorName;
    qint64 action = 0;
    qint64 createMs = 0;
    static ShopOplog fromJson(const Json& value);
};

// A picture picked for upload as a store's logo or cover.
struct ShopImageFile {
    QByteArray bytes;
    QString name;
};

struct ShopOplogPage {
    QList<ShopOplog> logs;
    bool more = false;
    static ShopOplogPage fromJson(const Json& value);
};

}  // namespace zk
