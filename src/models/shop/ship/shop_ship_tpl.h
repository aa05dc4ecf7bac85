// Shipping templates as the server exchanges them: express templates priced by
// item count or weight per region, local-delivery templates priced by distance
// bands from one store location, and the free-shipping, minimum-order and
// packing fields both carry. Readers never fail (a malformed part takes its
// default), the writer sends the save body in the server's key order, and the
// checks give the first problem before anything is sent. The server alone
// computes shipping amounts.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

// A fee that grows in steps: `fee` covers the first `first` units, every
// further `add` units cost `addFee`. Units are items or grams by the
// template's calc; amounts are minor units of the store's currency.
struct ShopShipFee {
    QString first = QStringLiteral("1");
    QString fee = QStringLiteral("0");
    QString add = QStringLiteral("1");
    QString addFee = QStringLiteral("0");

    static ShopShipFee fromJson(const Json& value);
    // "first", "fee", "add", "add_fee".
    Json toJson() const;
    bool operator==(const ShopShipFee&) const = default;
};

// A place a rule names, in one of three forms: a node of the region tree
// (`r`), a postcode range of a country (`c`, `zipFrom`, `zipTo`) or a whole
// country (`c`). Two regions are the same place when their ids are equal.
struct ShopShipRegion {
    QString c;  // upper-case country code; empty in the node form
    QString r;  // node id; empty unless the node form
    QString zipFrom;
    QString zipTo;

    static ShopShipRegion node(const QString& id);
    static ShopShipRegion country(const QString& code);
    static ShopShipRegion zip(const QString& code, const QString& from, const QString& to);

    // None for a map with neither a node id nor a country.
    static std::optional<ShopShipRegion> fromJson(const Json& value);
    // {"r"}, {"c", "z": [from, to]} or {"c"} by the form.
    Json toJson() const;
    // "r:" + r, "z:" + c + ":" + from + "-" + to, or "c:" + c.
    QString id() const;

    bool isNode() const { return !r.isEmpty(); }
    bool isZip() const { return r.isEmpty() && !zipFrom.isEmpty(); }
    bool isCountry() const { return r.isEmpty() && zipFrom.isEmpty(); }

    bool operator==(const ShopShipRegion& other) const { return id() == other.id(); }
};

size_t qHash(const ShopShipRegion& region, size_t seed = 0);

struct ShopShipRegionRule {
    QList<ShopShipRegion> match;
    ShopShipFee fee;

    // {"match", "first", "fee", "add", "add_fee"}.
    Json toJson() const;
    bool operator==(const ShopShipRegionRule&) const = default;
};

// Covers the distances above the previous tier's bound up to toM metres.
struct ShopShipTier {
    qint64 toM = 0;
    QString fee = QStringLiteral("0");

    // {"to_m", "fee"}.
    Json toJson() const;
    bool operator==(const ShopShipTier&) const = default;
};

// Free shipping when every given condition holds; no match means everywhere,
// an empty amount or qty means no such condition.
struct ShopShipFree {
    std::optional<QList<ShopShipRegion>> match;
    QString amount;
    QString qty;

    static ShopShipFree fromJson(const Json& value);
    // {"match": null or [...], "amount", "qty"}.
    Json toJson() const;
    bool operator==(const ShopShipFree&) const = default;
};

struct ShopShipLimits {
    static constexpr int kNameMax = 32;
    static constexpr int kFreeMax = 20;
    static constexpr int kTiersMax = 10;
    static constexpr qint64 kRadiusMin = 100;
    static constexpr qint64 kRadiusMax = 100000;
    // One postcode: 1 to 10 decimal digits.
    static const QRegularExpression& zipRe();
};

// What a failed template check found: a translation key and its parameters.
struct ShopShipIssue {
    QString key;
    QMap<QString, QString> params;

    // The key translated, parameters filled by name.
    QString text() const;
    bool operator==(const ShopShipIssue&) const = default;
};

// The fields copyWith may replace; each left empty keeps the current value.
struct ShopShipTplChange {
    std::optional<int> calc = std::nullopt;
    std::optional<QList<ShopShipRegion>> deny = std::nullopt;
    std::optional<ShopShipFee> dflt = std::nullopt;
    std::optional<QList<ShopShipFree>> free = std::nullopt;
    std::optional<QString> from = std::nullopt;
    std::optional<int> kind = std::nullopt;
    std::optional<QString> minOrder = std::nullopt;
    std::optional<QString> name = std::nullopt;
    std::optional<bool> only = std::nullopt;
    std::optional<QString> packFee = std::nullopt;
    std::optional<QString> packPer = std::nullopt;
    std::optional<qint64> radiusM = std::nullopt;
    std::optional<QList<ShopShipRegionRule>> regions = std::nullopt;
    std::optional<int> state = std::nullopt;
    std::optional<QList<ShopShipTier>> tiers = std::nullopt;
    std::optional<QString> version = std::nullopt;
};

struct ShopShipTpl {
    QString tplid = QStringLiteral("0");
    QString version = QStringLiteral("0");
    QString name;
    int kind = 1;      // 2 local delivery; anything else express
    int calc = 1;      // 1 by item count, 2 by weight in grams
    int state = 1;     // 1 on; anything else off
    qint64 inUse = 0;  // products using it; never sent
    // Express.
    ShopShipFee dflt;
    QList<ShopShipRegionRule> regions;
    QList<ShopShipRegion> deny;
    bool only = false;
    // Local delivery.
    QString from = QStringLiteral("0");
    qint64 radiusM = 5000;
    QList<ShopShipTier> tiers = {ShopShipTier{5000, QStringLiteral("0")}};
    // Both kinds.
    QList<ShopShipFree> free;
    QString minOrder = QStringLiteral("0");
    QString packPer;  // "", "item" or "order"
    QString packFee = QStringLiteral("0");

    bool isLocal() const { return kind == 2; }
    bool isOn() const { return state == 1; }

    static ShopShipTpl fromJson(const Json& value);
    // The save body for the store, keys in the server's order.
    Json toJson(const QString& merchantid) const;
    // tplid and inUse are always kept.
    ShopShipTpl copyWith(const ShopShipTplChange& change) const;

    // Whether a node id of the region tree is still known.
    using RegionStateOn = std::function<bool(const QString& nodeId)>;
    // The first problem of the template, or none; switched-off regions are
    // looked for only when stateOn is given.
    std::optional<ShopShipIssue> issue(const RegionStateOn& stateOn = {}) const;
    // The translation key of the first plain check that fails, or none.
    std::optional<QString> error() const;

    bool operator==(const ShopShipTpl&) const = default;
};

// What is wrong with a postcode range, or none; both bounds are trimmed first.
std::optional<QString> shopZipError(const QString& from, const QString& to);

// After a save met a newer version: every field the user changed since base
// (the record the editor loaded) keeps mine's value, every other field takes
// stored's, and the result carries stored's version, tplid and inUse.
ShopShipTpl shopShipRebase(const ShopShipTpl& base, const ShopShipTpl& mine, const ShopShipTpl& stored);

// The tiers after the tier sheet returned tier: a new one (index none) goes
// before the last, an edited one replaces its index; then every tier but the
// last is sorted by bound, the last staying last.
QList<ShopShipTier> shopShipTierPlace(const QList<ShopShipTier>& tiers, std::optional<qsizetype> index,
                                      const ShopShipTier& tier);
// The tiers with the last one ending at the radius (its fee kept); unchanged without tiers.
QList<ShopShipTier> shopShipTiersToRadius(const QList<ShopShipTier>& tiers, qint64 radiusM);

}  // namespace zk
