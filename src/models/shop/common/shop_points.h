// The platform's rules for paying stores with points: each names the points
// asset, the store kinds and the countries (none: every country) it applies
// to. Staff keep the whole list under one version; the server applies it.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopPointsRule {
    QString asset = QStringLiteral("PTS");
    QList<qint64> kinds;   // store kinds: 1 personal, 2 group, 3 official
    QStringList countries;  // region codes, upper case

    // A value that is no map reads as an empty one: asset "PTS", no kinds, every country.
    static ShopPointsRule fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopPointsRule&) const = default;
};

// The rules as last read, with the version a save must name.
struct ShopPointsRules {
    QList<ShopPointsRule> rules;
    QString version;
    // "rules" (none unless a list) and "version" of a reply's value.
    static ShopPointsRules fromJson(const Json& value);
};

// The label key of a store kind ("shoppay_store_kind_1" to "_3"); "" for any other kind.
QString shopKindLabelKey(qint64 kind);

}  // namespace zk
