// Where a shop notice leads: the notice's key (else its landing kind) picks a
// rule of one table, and the rule checks the ids it needs; an order whose ids
// fail leads to the order list, anything else that fails to the shop home.
// Also reads the data of a pushed shop notice into a landing request.
#pragma once

#include "core/json.h"
#include "models/shop/shop_notice.h"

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
    QString route;
    QMap<QString, QString> parameters;
    bool operator==(const ShopNoticeTarget&) const = default;
};

ShopNoticeTarget shopNoticeTarget(const ShopNoticeLandReq& request);
// None unless the data has a valid "noticeid" and a known "cat".
std::optional<ShopNoticeLandReq> shopNoticeFromPush(const Json& data);
// Opens the target; completes when the page it opened is closed (at once when
// nothing could be opened).
QCoro::Task<> shopNoticeLand(ShopNoticeLandReq request);

}  // namespace zk
