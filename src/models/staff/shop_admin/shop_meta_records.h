// What the operators keep per category of the shop's tree (status, icon,
// flags, minimum age, allowed forms, view mode, country bans) and the mall
// scope: the one category under which buyers see the tree. Immutable values
// read leniently; no reply shape makes a reader throw.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zk {

// The category status codes: 0 normal, 1 and 2 restrict the category.
struct ShopCatStatus {
    // The integer reading when it is 0, 1 or 2, else 0.
    static int of(const Json& value);
    static int of(qint64 code);
    // "shop_cat_status_" and the code (the key, not its text).
    static QString label(qint64 code);
};

// 0 inherit, 1 text, 2 thumbnails, 3 large pictures; anything else 0.
int shopViewModeValue(qint64 value);

struct ShopMeta {
    QString dictitem;
    QString image;     // stored file key, "" for none
    QString tmpl;      // the template in force, "" for none ("0" reads as none)
    QString version = QStringLiteral("0");
    QString capPack;   // kept as sent ("0" stays "0")
    int status = 0;
    int viewMode = 0;
    bool banned = false;
    bool sensitive = false;
    qint64 minAge = 0;
    QStringList forms;
    QStringList capsDeny;

    static ShopMeta fromJson(const Json& value);
    bool hasPack() const { return !capPack.isEmpty() && capPack != QLatin1String("0"); }
    // A new version and, each when given, the template, the denied capabilities and the pack.
    ShopMeta copyWith(QString newVersion, std::optional<QString> newTemplate = std::nullopt,
                      std::optional<QStringList> newCapsDeny = std::nullopt,
                      std::optional<QString> newCapPack = std::nullopt) const;
    // The metadata write's body, keys in the server's order; the status only when it changed.
    Json saveBody(bool statusChanged) const;

    bool operator==(const ShopMeta&) const = default;
};

struct ShopBan {
    QString country;
    qint64 side = 1;  // 1 the store side, 2 the buyer side

    static ShopBan fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopBan&) const = default;
};

size_t qHash(const ShopBan& ban, size_t seed = 0);

struct ShopMetaList {
    QString imageBase;
    QHash<QString, QList<ShopBan>> bans;

    static ShopMetaList fromJson(const Json& value);
    // As fromJson, but each category's metadata is read from the reply when first
    // asked for: a list of thousands shows a few. owner keeps value alive and unchanged.
    static ShopMetaList fromJsonShared(std::shared_ptr<const void> owner, const Json& value);
    // The stored metadata, or the defaults for that id.
    ShopMeta metaOf(const QString& id) const;
    // The stored metadata, none for the defaults; for reading thousands of rows without a copy each.
    // It lives as long as this list or a copy of it.
    const ShopMeta* find(const QString& id) const;
    QList<ShopBan> bansOf(const QString& id) const { return bans.value(id); }
    bool hasBans(const QString& id) const;

private:
    struct Entry {
        const Json* item = nullptr;  // not read yet
        std::shared_ptr<const ShopMeta> meta;
    };
    // Shared by the copies: what one reads, all have.
    struct Store {
        std::shared_ptr<const void> owner;
        QHash<QString, Entry> byId;
    };
    std::shared_ptr<Store> m_store;
};

struct ShopMallScope {
    QString rootCatid;  // "" the whole tree
    Json version;       // as the reply gave it, null when absent; sent back unchanged
    bool rootBanned = false;
    bool rootMissing = false;

    static ShopMallScope fromJson(const Json& value);
};

struct ShopScopeImpact {
    qint64 onSale = 0;
    std::optional<qint64> outCats;  // none when the server did not say
};

// None when the trimmed text is a whole number from 0 to 99 (an optional sign
// allowed), else "shop_err_min_age".
std::optional<QString> shopMinAgeError(const QString& text);

}  // namespace zk
