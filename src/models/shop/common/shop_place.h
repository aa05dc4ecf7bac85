// Where a store is: postal places, its locations (branches) and who may see
// the store or one of its locations.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopPlace {
    QString country;
    QString region1;  // largest region first
    QString region2;
    QString region3;
    QString address;
    QString postcode;
    QString lat;  // decimal texts, empty when unknown
    QString lon;
    QString region1Id;  // empty for the server's "0"

    static ShopPlace fromJson(const Json& value);
    Json toJson() const;
    // Address and regions, smallest first, joined with ", "; no country or postcode.
    QString line() const;
    bool hasCoord() const { return !lat.isEmpty() && !lon.isEmpty(); }
    bool operator==(const ShopPlace&) const = default;
};

struct ShopLocation {
    QString locationid;
    qint64 kind = 1;  // 1 to 3; personal stores do not choose it
    ShopLabels name;
    QString phone;
    QString phoneCc;
    ShopPlace place;  // from "place", else from the location's own keys
    qint64 blur = 0;
    QString tz;
    bool hasVenue = false;
    qint64 vis = 0;  // 0 as the store, 1 its own audience
    qint64 state = 1;
    qint64 seq = 0;
    QString version;

    static ShopLocation fromJson(const Json& value);
};

struct ShopVisAccount {
    QString sn;
    QString name;

    static ShopVisAccount fromJson(const Json& value);
    bool operator==(const ShopVisAccount&) const = default;
};

struct ShopVisGroup {
    QString groupid;
    QString name;
    bool gone = false;  // the chat group no longer exists

    static ShopVisGroup fromJson(const Json& value);
    bool operator==(const ShopVisGroup&) const = default;
};

struct ShopVisTier {
    qint64 type = 0;     // user type 0 to 4
    qint64 rankMin = 0;  // 0 to 10; 0 is no bound
    qint64 rankMax = 0;

    static ShopVisTier fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopVisTier&) const = default;
};

struct ShopVisibility {
    qint64 vis = 0;  // 0 open, 1 only the audiences below
    QList<ShopVisAccount> accounts;
    QList<ShopVisGroup> groups;
    QList<ShopVisTier> tiers;
    bool locked = false;

    static ShopVisibility fromJson(const Json& value);
};

}  // namespace zk
