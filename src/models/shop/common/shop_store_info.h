// A store's public profile as a buyer sees it on the store page, with its
// locations. Read from the store-info reply; every reader accepts any value.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_hours.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

struct ShopStoreLoc {
    QString locationId;
    QString name;  // may be empty: the page names the location by its kind
    QString phone;
    QString tz;
    QString phoneCc;
    qint64 kind = 1;
    qint64 blur = 0;  // 0 exact coordinates, 1 or more approximate
    ShopPlace place;  // read from the location's own map
    ShopHours hours;
    ShopOpenState open;
    std::optional<ShopDistance> distance;

    static ShopStoreLoc fromJson(const Json& value);
};

struct ShopStoreInfo {
    QString merchantId;
    QString name;
    QString intro;
    QString logo;
    QString cover;
    QString imageBase;
    QString lang;
    QString currency;
    QString country;
    // The owner's badge as sent, only with a non-empty text; the UI kit reads it (EntityBadge::fromJson).
    std::optional<Json> entityBadge;
    bool followed = false;
    std::optional<QString> followers;  // none when the reply has no count
    QString nearest;
    bool restricted = false;
    std::optional<ShopMedia> logoMedia;
    std::optional<ShopMedia> coverMedia;
    qint64 kind = 1;   // 1 personal, 2 a group's, 3 official
    qint64 modes = 1;  // bits: 1 online, 2 at a physical place
    qint64 state = 1;  // 1 the open state applies; 2 to 4 shown by their own texts
    bool official = false;
    bool isStaff = false;
    bool clonable = false;
    ShopOpenState open;
    // Shared between a profile and its follow copies; never changed after reading.
    std::shared_ptr<const QList<ShopStoreLoc>> locationList = std::make_shared<const QList<ShopStoreLoc>>();

    static ShopStoreInfo fromJson(const Json& value);
    const QList<ShopStoreLoc>& locations() const { return *locationList; }
    // The location with that id; none for an empty or unlisted id.
    const ShopStoreLoc* location(const QString& locationId) const;
    ShopStoreInfo withFollow(bool followed, std::optional<QString> followers) const;
};

// The same follow change on a profile as the cache holds it (its reply map).
Json shopStoreInfoWithFollow(Json profile, bool followed, const std::optional<QString>& followers);

}  // namespace zk
