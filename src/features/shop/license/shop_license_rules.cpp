/*
 * Turns licence data into what the page and the submission form show: badges, text lines, choices
 * and error messages. The functions keep no state and get the time as an argument, so one call
 * judges everything against the same moment. Texts come out in the language set at the time of the
 * call.
 */
#include "features/shop/license/shop_license_rules.h"

#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"

namespace zk {

BadgeTone shopLicenseTone(qint64 state) {
    switch (state) {
        case ShopLicenseState::pending:
            return BadgeTone::warn;
        case ShopLicenseState::approved:
            return BadgeTone::success;
        case ShopLicenseState::rejected:
        case ShopLicenseState::expired:
            return BadgeTone::critical;
        default:
            return BadgeTone::neutral;
    }
}

QStringList shopLicenseMissing(const ShopLicenseList& list) {
    QStringList out;
    for (const QString& code : list.required)
        if (!list.covered(code)) out.append(code);
    return out;
}

bool shopLicenseExpiringNotice(const ShopLicenseList& list, const QDateTime& now) {
    // A licence without a day count stands in as 999 and raises no notice. 30 days left raises it
    // and 31 does not; an approved licence already past its day, say at -2, raises it too.
    for (const ShopLicense& l : list.licenses)
        if (l.state == ShopLicenseState::approved && l.daysLeft(now).value_or(999) <= 30) return true;
    return false;
}

QList<ShopLicense> shopLicenseListed(const ShopLicenseList& list) {
    QList<ShopLicense> out;
    for (const ShopLicense& l : list.licenses)
        if (l.state != 0) out.append(l);
    return out;
}

ShopLicenseBadge shopLicenseRequiredBadge(const ShopLicenseList& list, const QString& code) {
    // Covered is tested first, so a kind with a valid licence and a renewal in review still shows
    // as approved.
    if (list.covered(code)) return {ShopLicenseState::label(ShopLicenseState::approved), BadgeTone::success};
    if (list.pending(code)) return {ShopLicenseState::label(ShopLicenseState::pending), BadgeTone::warn};
    return {zk::tr(QStringLiteral("shoplic_none")), BadgeTone::critical};
}

ShopLicenseBlock shopLicenseBlock(const ShopLicense& l, const ShopLicenseKinds& kinds, const QDateTime& now,
                                  bool owner) {
    ShopLicenseBlock b;
    b.licid = l.licid;
    b.name = kinds.name(l.kind);
    b.state = {ShopLicenseState::label(l.state), shopLicenseTone(l.state)};
    const std::optional<qint64> days = l.daysLeft(now);
    // The day count is below 0 only after the last day: -1 sets this badge, 0 does not. The state
    // badge above keeps saying approved.
    b.expiredBadge = l.state == ShopLicenseState::approved && days && *days < 0;
    // The text reads *days unchecked, so this relies on expiringAt being true only when daysLeft
    // has a value.
    if (l.expiringAt(now)) {
        b.expiring = ShopLicenseBadge{
            *days == 0 ? zk::tr(QStringLiteral("shoplic_expire_today"))
                       : zk::trCount(QStringLiteral("shoplic_expire_in"), *days),
            BadgeTone::warn};
    }
    if (!l.licnoMask.isEmpty()) b.number = zk::tr(QStringLiteral("shoplic_no")) + QStringLiteral("  ") + l.licnoMask;
    if (l.expireMs >= 1) {
        const QString when = localTimeText(l.expireMs, TimeBasis{now, now.timeZone()});
        // Keeps what stands before the first space, which drops a time that follows the date.
        b.expire =
            zk::tr(QStringLiteral("shoplic_expire")) + QStringLiteral("  ") + when.section(QLatin1Char(' '), 0, 0);
    }
    if (l.state == ShopLicenseState::rejected && l.rejectCode > 0)
        b.reject = zk::tr(QStringLiteral("shoplic_reject_reason")) + QStringLiteral("  ") +
                   shopLicenseRejectLabel(l.rejectCode);
    b.withdraw = owner && l.state == ShopLicenseState::pending;
    return b;
}

// Required kinds come first, then the rest, each once. With A and B required, B and C known and A
// in review, the choices are B as required and C as optional. A covered kind stays on offer, so it
// can be renewed.
QList<ShopLicenseKindChoice> shopLicenseKindChoices(const ShopLicenseList& list) {
    QList<ShopLicenseKindChoice> out;
    QStringList seen;
    const auto offer = [&](const QString& code, bool required) {
        if (code.isEmpty() || seen.contains(code) || list.pending(code)) return;
        seen.append(code);
        out.append({code, list.kinds.name(code), required});
    };
    for (const QString& code : list.required) offer(code, true);
    for (const QString& code : list.kinds.codes()) offer(code, false);
    return out;
}

// Every field is checked on its own, so the form can show all its errors at once.
ShopLicenseFormErrors shopLicenseFormErrors(const std::optional<QString>& kind, int photos, const QString& licno,
                                            const std::optional<QDate>& expire, const QDate& openedOn) {
    ShopLicenseFormErrors e;
    if (!kind || kind->isEmpty()) e.kind = zk::tr(QStringLiteral("shoplic_err_kind"));
    if (photos < 1) e.images = zk::tr(QStringLiteral("shoplic_err_images"));
    const QString number = licno.trimmed();
    // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts as
    // one of the 64.
    if (number.isEmpty() || number.toUcs4().size() > 64) e.licno = zk::tr(QStringLiteral("shoplic_err_no"));
    // The day the form was opened is itself refused; the next day is the earliest accepted.
    if (!expire || *expire <= openedOn) e.expire = zk::tr(QStringLiteral("shoplic_err_expire"));
    return e;
}

}  // namespace zk
