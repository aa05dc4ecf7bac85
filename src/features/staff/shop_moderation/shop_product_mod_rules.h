// What the product moderation shows of a product's codes: its badges, in the
// order the list rows and the detail header show them, and the ban reasons.
#pragma once

#include "models/staff/shop_admin/shop_product_mod_records.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopAdmBadge {
    QString text;  // translated
    BadgeTone tone = BadgeTone::neutral;
    bool operator==(const ShopAdmBadge&) const = default;
};

// State, audit, ban, hold, official and the queue item's source, in that order.
QList<ShopAdmBadge> shopAdmStateBadges(qint64 audit, qint64 ban, qint64 hold, const std::optional<AdminAuditItem>& item,
                                       bool official, qint64 state);

// The codes a product is banned with, in the order they are offered.
const QStringList& shopProductBanReasons();

// "report_reason_N" when it has a translation, else "#N".
QString shopAdmReportReason(qint64 reason);

// The badge tone of a catalogue entry's state: 2 success, 3 critical, 4 warning.
BadgeTone shopAdmCatalogStateTone(qint64 state);

// "Revision n", with " · live" for the revision marked live or equal to liveRev.
QString shopAdmRevLabel(const AdminProductRev& rev, qint64 liveRev);
// The actor ("name sn 42", trimmed, when either is known) and the time, joined by " · ".
QString shopAdmRevSecondary(const AdminProductRev& rev);

}  // namespace zk
