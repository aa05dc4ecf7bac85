// A store's staff, the persons it may add, its roles and the permission codes
// roles are made of. Some codes need others; the two closure operations keep a
// role's codes consistent while it is edited.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopStaff {
    QString userid;
    QString sn;
    QString name;
    QString locationid = QStringLiteral("0");  // "0": every location
    QStringList roles;
    qint64 state = 2;  // 1 invited, 2 active
    qint64 expireMs = 0;
    QString resourceid = QStringLiteral("0");
    bool bookable = false;

    static ShopStaff fromJson(const Json& value);
};

struct ShopPerson {
    QString userid;
    QString sn;
    QString name;
    QString avatar;
    QString resourceid = QStringLiteral("0");
    bool bookable = false;

    static ShopPerson fromJson(const Json& value);
    ShopStaff asStaff() const;
};

struct ShopStaffList {
    QList<ShopStaff> staff;
    ShopPerson owner;

    static ShopStaffList fromJson(const Json& value);
};

struct ShopRole {
    QString roleid;
    QString name;  // empty when the server sends the name in three languages
    ShopLabels names;
    QString preset;
    bool customName = false;
    QStringList perms;  // no repeats, in the server's order
    qint64 state = 1;
    qint64 seq = 0;
    QString version;
    qint64 inUse = 0;

    static ShopRole fromJson(const Json& value);
};

struct ShopPermDef {
    QString code;
    QString name;
    QStringList deps;

    // Without "deps" the built-in requirements apply; an empty list needs nothing.
    static ShopPermDef fromJson(const Json& value);
};

// What a code needs when no definition names it.
QStringList shopPermBuiltinDeps(const QString& code);

// The codes plus code and, depth first, everything it needs; codes keeps its order.
QStringList shopPermsCheck(const QStringList& codes, const QString& code, const QList<ShopPermDef>& defs);
// The codes without code and without every code that can no longer stand.
QStringList shopPermsUncheck(const QStringList& codes, const QString& code, const QList<ShopPermDef>& defs);

}  // namespace zk
