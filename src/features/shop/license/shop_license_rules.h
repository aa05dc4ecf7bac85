// What the licence pages show of a store's licences, as plain values: the
// notices, the required kinds' badges, one block per licence, the kinds a new
// submission may take and the submission form's checks.
#pragma once

#include "models/shop/common/shop_license.h"
#include "widgets/badge_tone.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The badge tone of a licence state wherever a licence is shown.
BadgeTone shopLicenseTone(qint64 state);

// The required kinds no approved licence covers, in required order.
QStringList shopLicenseMissing(const ShopLicenseList& list);
// Some approved licence has at most 30 days left (past expiries included; none counts as 999).
bool shopLicenseExpiringNotice(const ShopLicenseList& list, const QDateTime& now);
// Listed licences: every state but 0, in the server's order.
QList<ShopLicense> shopLicenseListed(const ShopLicenseList& list);

struct ShopLicenseBadge {
    QString text;
    BadgeTone tone = BadgeTone::neutral;
};
// A required kind: approved, else in review, else "shoplic_none".
ShopLicenseBadge shopLicenseRequiredBadge(const ShopLicenseList& list, const QString& code);

// One licence as its block shows it (texts translated).
struct ShopLicenseBlock {
    QString licid;
    QString name;
    ShopLicenseBadge state;
    bool expiredBadge = false;                 // approved, but its day has passed
    std::optional<ShopLicenseBadge> expiring;  // "shoplic_expire_today" or "shoplic_expire_in"
    QString number;                            // "" without a masked number
    QString expire;                            // "" without an expiry
    QString reject;                            // "" unless refused with a reason
    bool withdraw = false;
};
ShopLicenseBlock shopLicenseBlock(const ShopLicense& license, const ShopLicenseKinds& kinds, const QDateTime& now,
                                  bool owner);

struct ShopLicenseKindChoice {
    QString code;
    QString name;
    bool required = false;
};
// Required kinds first, then the other known kinds; none with a licence in review.
QList<ShopLicenseKindChoice> shopLicenseKindChoices(const ShopLicenseList& list);

struct ShopLicenseFormErrors {
    QString kind, images, licno, expire;  // translated; "" for none
    bool any() const { return !kind.isEmpty() || !images.isEmpty() || !licno.isEmpty() || !expire.isEmpty(); }
};
// Up to 64 code points after trimming; the date must fall after the opening day.
ShopLicenseFormErrors shopLicenseFormErrors(const std::optional<QString>& kind, int photos, const QString& licno,
                                            const std::optional<QDate>& expire, const QDate& openedOn);

}  // namespace zk
