// The reply values of the apps endpoints, read leniently: missing values take
// defaults, and a value that is not an object (or holds records of the wrong
// shape) reads as none, so nothing of it is applied.
#pragma once

#include "core/json.h"
#include "models/home/apps/public_app.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct AppsCatalogValue {
    QString support;      // "support"
    QStringList supports;  // "supports": texts, numbers by their decimal text; nulls and "" dropped
    bool unchanged = false;
    QString version;
    QList<ServiceSort> sorts;
};

struct AppsMineValue {
    QList<qint64> ids;
    qint64 fhidden = 0;  // 0 unless an integer of at least 1
    QList<MiniApp> apps;
};

struct AppsOpenValue {
    std::optional<MiniApp> app;  // none when "app" is missing or not a readable object
};

struct AppScore {
    double avg = 0;
    qint64 count = 0;
    qint64 mine = 0;  // the user's own score
    bool operator==(const AppScore&) const = default;
};

struct PublicAppsPage {
    QList<PublicApp> apps;
    qint64 total = 0;
};

struct PublicTopValue {
    QList<PublicApp> apps;
    qint64 ttl = 0;
};

struct AppIconUpload {
    QString icon;  // the reference create and update send
    QString url;   // where the picture shows
};

namespace apps_reply {

std::optional<AppsCatalogValue> readCatalog(const std::optional<Json>& value);
std::optional<AppsMineValue> readMine(const std::optional<Json>& value);
std::optional<AppsOpenValue> readOpen(const std::optional<Json>& value);
std::optional<AppScore> readScore(const std::optional<Json>& value);
std::optional<PublicAppsPage> readPublicPage(const std::optional<Json>& value);
std::optional<PublicTopValue> readPublicTop(const std::optional<Json>& value);
std::optional<QList<MiniApp>> readAppList(const std::optional<Json>& value);
std::optional<AppIconUpload> readIconUpload(const std::optional<Json>& value);
// Texts and numbers by their decimal text; nulls and empty texts dropped; none but a list gives none.
QStringList readSupports(const Json& list);
// Lists of records; a bad element throws ModelTypeError; anything but a list gives an empty list.
QList<ServiceSort> readSorts(const Json& list);
QList<PublicApp> readPublicApps(const Json& list);
QList<MiniApp> readMiniApps(const Json& list);

}  // namespace apps_reply

}  // namespace zk
