// Bookable resources of a store: things or people a booking occupies, each at
// one location, of one kind, optionally in a group of the same kind and
// location, with a weekly schedule of its own or its location's hours. The
// records read the server's loosely typed JSON leniently; the rules here are
// pure (who may edit a kind, which staff a staff resource may name, the
// value a product attribute keeps of the resources it references).
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_staff.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// Kinds: 1 venue, 2 a staff member (one user, always one seat), 3 and 4 other.
struct ShopResKind {
    static constexpr qint64 kVenue = 1;
    static constexpr qint64 kStaff = 2;
    // The permission that guards a kind: "venue", "staff", else "settings".
    static QString permission(qint64 kind);
};

// How many products and stock records reference a resource.
struct ShopResInUse {
    qint64 products = 0;
    qint64 stocks = 0;

    static ShopResInUse fromJson(const Json& value);
    bool operator==(const ShopResInUse&) const = default;
};

struct ShopResource {
    QString resourceid = QStringLiteral("0");
    QString rgid = QStringLiteral("0");  // "0": no group
    qint64 kind = 1;
    QString locationid = QStringLiteral("0");
    ShopLabels name;
    QString nameText;                      // a plain display name the server may supply
    QString userid = QStringLiteral("0");  // the staff member of a kind 2 resource
    QString staffSn;
    QString staffName;
    qint64 seats = 1;
    Json attrs = Json::object();  // passed back unchanged on save
    qint64 state = 1;             // 1 on; the client writes 2 for off
    qint64 seq = 0;
    QString version = QStringLiteral("0");
    bool follow = true;  // follows its location's opening hours
    ShopResInUse inUse;

    // Accepts anything; a non-map reads as a record of defaults.
    static ShopResource fromJson(const Json& value);
    // A record never saved, as the add actions start it.
    static ShopResource fresh(qint64 kind, const QString& locationid, const QString& rgid = QStringLiteral("0"));

    bool isNew() const { return resourceid == QLatin1String("0"); }
    bool on() const { return state == 1; }
    // name_text when given, else the labels picked in lang with fallback.
    QString display(const QString& lang, const QString& fallback = {}) const;
    bool operator==(const ShopResource&) const = default;
};

// The editable fields of a resource, as an editor holds them.
struct ShopResEdits {
    ShopLabels name;
    QString rgid = QStringLiteral("0");
    QString userid = QStringLiteral("0");
    qint64 seats = 1;
    qint64 state = 1;

    static ShopResEdits of(const ShopResource& r);
    bool operator==(const ShopResEdits&) const = default;
};

// After a version conflict: every field the user changed since loading
// (base -> mine) keeps the user's value, every other one takes the stored
// record's (theirs); the result carries theirs' version and read-only fields.
ShopResource shopResRebase(const ShopResource& base, const ShopResEdits& mine, const ShopResource& theirs);

struct ShopResGroup {
    QString rgid = QStringLiteral("0");
    qint64 kind = 1;
    QString locationid = QStringLiteral("0");
    ShopLabels name;
    QString nameText;
    qint64 alloc = 1;  // allocation mode 1 to 3
    Json attrs = Json::object();
    qint64 state = 1;
    qint64 seq = 0;
    QString version = QStringLiteral("0");
    qint64 count = 0;  // member resources

    static ShopResGroup fromJson(const Json& value);
    static ShopResGroup fresh(qint64 kind, const QString& locationid);

    bool isNew() const { return rgid == QLatin1String("0"); }
    bool on() const { return state == 1; }
    QString display(const QString& lang, const QString& fallback = {}) const;
    bool operator==(const ShopResGroup&) const = default;
};

struct ShopResGroupEdits {
    ShopLabels name;
    qint64 alloc = 1;
    qint64 state = 1;

    static ShopResGroupEdits of(const ShopResGroup& g);
    bool operator==(const ShopResGroupEdits&) const = default;
};

// The group's counterpart of shopResRebase.
ShopResGroup shopResGroupRebase(const ShopResGroup& base, const ShopResGroupEdits& mine, const ShopResGroup& theirs);

// What one location and kind holds, each list by "seq" ascending.
struct ShopResBundle {
    QList<ShopResGroup> groups;
    QList<ShopResource> resources;

    // Both lists sorted by seq (equal seqs keep their relative order).
    static ShopResBundle of(QList<ShopResGroup> groups, QList<ShopResource> resources);
    // The resources of a group in the bundle's order; "0" gives the ungrouped ones.
    QList<ShopResource> inGroup(const QString& rgid) const;
    bool operator==(const ShopResBundle&) const = default;
};

// The value of a product attribute that references resources:
// {"groups": [rgid...], "ids": [resourceid...]}, null when it references none.
struct ShopResRefs {
    static constexpr int kMax = 50;

    QStringList groups;
    QStringList ids;

    // A map's "groups" and "ids" as texts; anything else gives two empty lists.
    static ShopResRefs of(const Json& value);
    qsizetype length() const { return groups.size() + ids.size(); }
    bool isEmpty() const { return groups.isEmpty() && ids.isEmpty(); }
    // Null when empty.
    Json toValue() const;
    // A pick value "g:<rgid>" goes to the groups, any other "x:<id>" to the ids.
    ShopResRefs withPick(const QString& pick) const;
    // Without the first occurrence of the id in the groups (group true) or the ids.
    ShopResRefs without(const QString& id, bool group) const;
    bool operator==(const ShopResRefs&) const = default;
};

// The members a kind 2 resource at locationid may name: the owner first (when
// a real user), then active members of the whole store or that location, each
// once, none bound to a resource other than resourceid.
QList<ShopStaff> shopResStaffChoices(const ShopStaffList& list, const QString& locationid, const QString& resourceid);

// Whether the store console shows the resources row.
bool shopResEntryVisible(const ShopMy& my);
// Whether the user may edit a resource of that kind at that location.
bool shopResCan(const ShopMy& my, const QString& locationid, qint64 kind);

}  // namespace zk
