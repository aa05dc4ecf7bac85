// A store's capabilities as "/shop/caps/get" answers them, the pack of its
// category it follows, the difference a newer pack would make, and the walks
// over their dependencies the capabilities page switches with. Every reader is
// lenient; every walk visits a code at most once, so a cycle in "deps" ends.
#pragma once

#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopCap {
    QString code;
    QString name;
    QString group = QStringLiteral("base");
    bool core = false;
    bool on = false;
    bool effective = false;
    QString why;  // a reason key ("dep", "category_must", ...) or ""
    QStringList deps;
    qint64 inUse = 0;
    bool locked = false;  // also whenever why is "category_must"

    static ShopCap fromJson(const Json& value);
    // Cannot be switched on: neither core, locked nor on, with a reason.
    bool unavailable() const { return !core && !locked && !on && !why.isEmpty(); }
};

struct ShopCapPackInfo {
    QString dictitem;  // the category; "0" reads as ""
    QString name;
    qint64 version = 0;
    QString packid;
    qint64 latest = 0;
    QString latestPackid;
    bool update = false;
    bool catChanged = false;

    static ShopCapPackInfo fromJson(const Json& value);
};

struct ShopCaps {
    QList<ShopCap> caps;  // in the server's order
    QString version = QStringLiteral("0");
    ShopCapPackInfo pack;

    static ShopCaps fromJson(const Json& value);
    const ShopCap* of(const QString& code) const;
};

struct ShopPackParamDiff {
    QString cap;
    QString key;
    QString name;
    Json oldValue;  // any JSON value, null for none
    Json newValue;

    static ShopPackParamDiff fromJson(const Json& value);
};

struct ShopPackDiff {
    QString to;  // the pack to adopt
    qint64 toVersion = 0;
    QStringList capsOn;
    QList<ShopPackParamDiff> params;

    static ShopPackDiff fromJson(const Json& value);
    bool empty() const { return capsOn.isEmpty() && params.isEmpty(); }
};

// The codes on after switching code on or off; on keeps its order and is not
// changed. Switching on adds code and, depth first, every dependency that is
// not blocked (code itself is added even when blocked); switching off removes
// code and every capability that needs a removed one.
QStringList shopCapsToggle(const QList<ShopCap>& caps, const QStringList& on, const QString& code, bool turnOn,
                           const QSet<QString>& blocked);
// The blocked codes switching code on would need, directly or through
// dependencies that are not blocked, in the order first met.
QStringList shopCapsBlockedDeps(const QList<ShopCap>& caps, const QString& code, const QSet<QString>& blocked);
// The locked capabilities that need code, directly or through others, in list order.
QStringList shopCapsLockedNeeds(const QList<ShopCap>& caps, const QString& code);

}  // namespace zk
