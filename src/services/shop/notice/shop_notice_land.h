// Where a shop notice leads: the notice's key (else its landing kind) picks a
// rule of one table, and the rule checks the ids it needs; an order whose ids
// fail leads to the order list, anything else that fails to the shop home.
// Also reads the data of a pushed shop notice into a landing request.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_notice.h"
#include "routing/app_pages.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct ShopNoticeLandReq {
    QString key;  // may be empty: the landing kind alone decides
    ShopNoticeLandTo land;
    QString noticeid;
};

struct ShopNoticeTarget {
    RouteId route = RouteId::shopHome;
    QMap<QString, QString> parameters;
    // The route's full path ("/shop/order").
    QString path() const { return routePath(route); }
    bool operator==(const ShopNoticeTarget&) const = default;
};

ShopNoticeTarget shopNoticeTarget(const ShopNoticeLandReq& request);
// None unless the data has a valid "noticeid" and a known "cat".
std::optional<ShopNoticeLandReq> shopNoticeFromPush(const Json& data);
// Opens the target; completes when the page it opened is closed (at once when
// nothing could be opened).
QCoro::Task<> shopNoticeLand(ShopNoticeLandReq request);

}  // namespace zk
