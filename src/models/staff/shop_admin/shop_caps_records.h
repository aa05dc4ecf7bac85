// The platform-wide capability record: the switch-off rules (a capability off
// in some countries, or everywhere) and the review sampling, with its version.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace zk {

// A (code, name) pair of the platform's capability list.
using ShopCapName = std::pair<QString, QString>;
// Each element's "code" and "name" as text, in order.
QList<ShopCapName> shopCapNames(const Json& list);

struct AdminCapOff {
    QString cap;
    QStringList countries;  // upper-cased; empty means every country

    static AdminCapOff fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const AdminCapOff&) const = default;
};

struct AdminCapsReview {
    qint64 sampleBp = 0;  // basis points, 0 to 10000
    qint64 sampleDailyMax = 0;
    qint64 newStoreCount = 0;
    bool keywordReview = false;

    static AdminCapsReview fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const AdminCapsReview&) const = default;
};

struct AdminCaps {
    QList<AdminCapOff> off;
    AdminCapsReview review;
    QList<ShopCapName> caps;
    QString version;

    static AdminCaps fromJson(const Json& value);
};

}  // namespace zk
