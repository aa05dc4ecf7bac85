// What store cloning exchanges with the server, as read from its replies: a
// clone job and its report's issues, the pre-check's verdict, one page of a
// source's sections and products, the sources a user may clone from and the
// location entries of a check. Every factory takes any JSON value and never
// fails: what is missing or mistyped reads as its default.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopCloneJob {
    QString jobid;
    qint64 state = 0;
    qint64 mode = 1;  // 1 into a new store, 2 into an existing one
    QString sourceName;
    QString targetMerchantid;
    QString targetName;  // may be empty
    qint64 step = 0;
    QString stepName;  // the key of the present step in counts
    // Step name -> counter ("done", "total", "draft", "skipped") -> text.
    QMap<QString, QMap<QString, QString>> counts;
    qint64 issuesN = 0;
    bool canCancel = false;
    bool canRetry = false;
    bool canAbandon = false;
    qint64 createMs = 0;
    qint64 updateMs = 0;

    static ShopCloneJob fromJson(const Json& value);
    // Still working: the job pages poll it.
    bool active() const { return state == 1 || state == 2 || state == 7; }
    bool finished() const { return state == 3 || state == 4; }
    bool stopped() const { return state == 5 || state == 6; }
};

struct ShopCloneIssue {
    QString etype;
    QString title;
    QString key;
    QString text;
    qint64 level = 1;

    static ShopCloneIssue fromJson(const Json& value);
};

template <typename T>
struct ShopClonePage {
    QList<T> items;
    QString next;  // "" at the end
};

struct ShopCloneMsg {
    QString key;
    QString text;
    static ShopCloneMsg fromJson(const Json& value);
};

struct ShopCloneLicense {
    QString kind;
    QString name;
    QString products;
    static ShopCloneLicense fromJson(const Json& value);
};

struct ShopCloneOverwriteView {
    QString item;
    QString from;
    QString to;
    static ShopCloneOverwriteView fromJson(const Json& value);
    bool operator==(const ShopCloneOverwriteView&) const = default;
};

// A location entry of a check; only its name is kept.
struct ShopCloneSrcLoc {
    QString name;
    static ShopCloneSrcLoc fromJson(const Json& value);
};

struct ShopCloneCheck {
    bool ok = false;
    bool restricted = false;
    QList<ShopCloneMsg> blocks;
    QList<ShopCloneMsg> warnings;
    Json counts = Json::object();  // part -> a number or {"picked", "total"}, as sent
    Json limits = Json::object();  // part (and "stores") -> a number or {"used", "max"}, as sent
    QList<ShopCloneLicense> licences;
    QString ownerSn;
    QString ownerName;
    QString currency;  // the source store's
    QList<ShopCloneOverwriteView> overwriteView;

    static ShopCloneCheck fromJson(const Json& value);
    // A map entry as "used / max", else the entry's text; "" when absent.
    QString limitOf(const QString& part) const;
    // A map entry's "picked", its "total" when "picked" is null; "" when absent.
    QString countOf(const QString& part) const;
    QString productsPicked() const;
    // The whole number under "limits"."products"; 0 when absent or a map.
    qint64 productLimit() const;
};

struct ShopCloneTreeSection {
    QString key;
    QString parentKey;  // "" for a root
    QString name;
    qint64 count = 0;
    bool operator==(const ShopCloneTreeSection&) const = default;
};

struct ShopCloneTreeProduct {
    QString key;
    QString name;
    QString sectionKey;
    static ShopCloneTreeProduct fromJson(const Json& value);
    bool operator==(const ShopCloneTreeProduct&) const = default;
};

// A source's sections in the list's order; a section without a key is
// dropped, and one whose parent is "0", unknown or itself becomes a root.
QList<ShopCloneTreeSection> shopCloneTreeSections(const Json& list);

struct ShopCloneTree {
    QList<ShopCloneTreeSection> sections;
    QList<ShopCloneTreeProduct> products;
    QString next;  // "" at the end

    static ShopCloneTree fromJson(const Json& value);
    // After one more page: its new products behind these (the first of a key
    // wins), its sections when it has any, its cursor.
    ShopCloneTree append(const ShopCloneTree& more) const;
};

struct ShopCloneMine {
    QString merchantid;
    QString name;
    qint64 productsN = 0;
    QString role = QStringLiteral("owner");
    static ShopCloneMine fromJson(const Json& value);
};

struct ShopIndustryBrief {
    QString industryid;
    QString code;
    QString name;
    QString intro;
    QStringList categories;
    QString iconCategory;  // the first category when the reply names none
    QMap<QString, qint64> counts;

    static ShopIndustryBrief fromJson(const Json& value);
    qint64 count(const QString& kind) const { return counts.value(kind, 0); }
};

struct ShopCloneSources {
    QList<ShopCloneMine> mine;
    QList<ShopIndustryBrief> industries;
    static ShopCloneSources fromJson(const Json& value);
};

}  // namespace zk
