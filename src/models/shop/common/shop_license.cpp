/*
 * Builds licences, licence kinds and a store's licence list from JSON, and answers how many days a
 * licence has left and whether a kind is approved or waiting. ShopLicenseList::fromJson calls the
 * other two readers. Texts pass through one trimming helper, so a kind still matches when the
 * reply carries stray blanks around it.
 */
#include "models/shop/common/shop_license.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

namespace zk {

namespace shop_license_detail {

QString text(const Json& value) {
    return shop_read::str(value).trimmed();
}

}  // namespace shop_license_detail

QString ShopLicenseState::labelKey(qint64 state) {
    // Relies on the states being consecutive from pending (1) to expired (4); a state added after
    // them needs a wider range here, or it gets the label of state 0.
    if (state >= pending && state <= expired) return QStringLiteral("shoplic_state_") + QString::number(state);
    return QStringLiteral("shoplic_state_0");
}

QString ShopLicenseState::label(qint64 state) {
    return zk::tr(labelKey(state));
}

QString shopLicenseRejectLabel(qint64 code) {
    if (code >= 1 && code <= 4) return zk::tr(QStringLiteral("shoplic_reject_") + QString::number(code));
    return QString::number(code);
}

ShopLicense ShopLicense::fromJson(const Json& value) {
    namespace d = shop_license_detail;
    const Json& m = shop_read::map(value);
    ShopLicense l;
    l.licid = d::text(shop_read::at(m, "licid"));
    l.kind = d::text(shop_read::at(m, "kind"));
    l.licnoMask = d::text(shop_read::at(m, "licno_mask"));
    l.state = shop_read::integer(shop_read::at(m, "state"));
    l.expireMs = msOf(shop_read::at(m, "expire_ms"));
    l.rejectCode = shop_read::integer(shop_read::at(m, "reject_code"));
    return l;
}

std::optional<qint64> ShopLicense::daysLeft(const QDateTime& now) const {
    if (expireMs < 1) return std::nullopt;
    // Both dates must be taken in the same zone. With now at 23:30 on 1 March and the expiry at
    // 00:30 on 2 March the result is 1, though only an hour remains.
    const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(expireMs).toTimeZone(now.timeZone());
    return now.date().daysTo(expiry.date());
}

bool ShopLicense::expiringAt(const QDateTime& now) const {
    if (state != ShopLicenseState::approved) return false;
    const std::optional<qint64> days = daysLeft(now);
    // Day 0, the expiry day itself, still counts as expiring. A licence without an expiry has no
    // days and never does.
    return days && *days >= 0 && *days <= 30;
}

ShopLicenseKinds ShopLicenseKinds::fromJson(const Json& value) {
    namespace d = shop_license_detail;
    ShopLicenseKinds k;
    for (const Json& item : shop_read::list(value)) {
        const Json& m = shop_read::map(item);
        const QString code = d::text(shop_read::at(m, "code"));
        // Skipping repeats keeps the list and the hash on the same set of codes, with the first
        // name sent for a code.
        if (code.isEmpty() || k.m_names.contains(code)) continue;
        k.m_codes.append(code);
        k.m_names.insert(code, d::text(shop_read::at(m, "name")));
    }
    return k;
}

QString ShopLicenseKinds::name(const QString& code) const {
    // An unknown code and a code sent with an empty name both give "" here, so one test covers the
    // two.
    const QString named = m_names.value(code);
    return named.isEmpty() ? code : named;
}

ShopLicenseList ShopLicenseList::fromJson(const Json& value) {
    namespace d = shop_license_detail;
    const Json& m = shop_read::map(value);
    ShopLicenseList l;
    for (const Json& code : shop_read::list(shop_read::at(m, "required"))) l.required.append(d::text(code));
    l.licenses = shop_read::listOf<ShopLicense>(shop_read::at(m, "licenses"), &ShopLicense::fromJson);
    l.kinds = ShopLicenseKinds::fromJson(shop_read::at(m, "kinds"));
    return l;
}

// One approved licence is enough; a rejected or waiting one of the same kind doesn't take that
// away.
bool ShopLicenseList::covered(const QString& kind) const {
    for (const ShopLicense& l : licenses)
        if (l.kind == kind && l.state == ShopLicenseState::approved) return true;
    return false;
}

bool ShopLicenseList::pending(const QString& kind) const {
    for (const ShopLicense& l : licenses)
        if (l.kind == kind && l.state == ShopLicenseState::pending) return true;
    return false;
}

QString ShopLicenseImage::contentType() const {
    return name.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

QString shopLicenseDateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace zk
