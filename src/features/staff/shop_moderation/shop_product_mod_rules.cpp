/*
 * Turns the numeric states of products, catalogue entries and revisions into badges, tones and
 * labels, and holds the list of ban reason codes. Apart from that fixed list the functions keep no
 * state, and their texts are translated at each call, so they follow the present language only
 * when called again.
 */
#include "features/staff/shop_moderation/shop_product_mod_rules.h"

#include "core/text/time_format.h"
#include "core/translator.h"

namespace zk {

// The state badge is always there and first; the others follow in a fixed order. State 2, audit 3,
// ban 2 and official give four badges: success, critical, warn, primary. Audit or ban values not
// named here add none.
QList<ShopAdmBadge> shopAdmStateBadges(qint64 audit, qint64 ban, qint64 hold, const std::optional<AdminAuditItem>& item,
                                       bool official, qint64 state) {
    QList<ShopAdmBadge> out;
    out.append({zk::tr(QStringLiteral("shopadm_state_") + QString::number(state)),
                state == 2 ? BadgeTone::success : BadgeTone::neutral});
    if (audit == 1) out.append({zk::tr(QStringLiteral("shopadm_audit_1")), BadgeTone::warn});
    if (audit == 3) out.append({zk::tr(QStringLiteral("shopadm_audit_3")), BadgeTone::critical});
    if (ban == 1) out.append({zk::tr(QStringLiteral("shopadm_ban_1")), BadgeTone::critical});
    if (ban == 2) out.append({zk::tr(QStringLiteral("shopadm_ban_2")), BadgeTone::warn});
    if (hold != 0) out.append({zk::tr(QStringLiteral("shopadm_hold")), BadgeTone::critical});
    if (official) out.append({zk::tr(QStringLiteral("shopm_official")), BadgeTone::primary});
    if (item) out.append({zk::tr(QStringLiteral("shopadm_queue_") + QString::number(item->source)), BadgeTone::primary});
    return out;
}

// These codes are sent to the server as they stand and are also what setReason() accepts, so a new
// reason must be added here first.
const QStringList& shopProductBanReasons() {
    static const QStringList reasons{QStringLiteral("fraud"),      QStringLiteral("prohibited"), QStringLiteral("counterfeit"),
                                     QStringLiteral("misleading"), QStringLiteral("ip"),         QStringLiteral("other")};
    return reasons;
}

QString shopAdmReportReason(qint64 reason) {
    const QString key = QStringLiteral("report_reason_") + QString::number(reason);
    const QString text = zk::tr(key);
    // A text equal to its key means there is no translation; a reason 42 without one shows as
    // "#42".
    return text == key ? QStringLiteral("#") + QString::number(reason) : text;
}

BadgeTone shopAdmCatalogStateTone(qint64 state) {
    switch (state) {
    case 2: return BadgeTone::success;
    case 3: return BadgeTone::critical;
    case 4: return BadgeTone::warn;
    default: return BadgeTone::neutral;
    }
}

QString shopAdmRevLabel(const AdminProductRev& r, qint64 liveRev) {
    QString label = zk::tr(QStringLiteral("shopadm_rev_v"), {{QStringLiteral("n"), QString::number(r.rev)}});
    // Either sign is enough: the revision's own flag or a match with liveRev.
    if (r.live || r.rev == liveRev) label += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopadm_rev_live"));
    return label;
}

QString shopAdmRevSecondary(const AdminProductRev& r) {
    QStringList parts;
    if (!r.actorName.isEmpty() || !r.actorSn.isEmpty())
        parts << (r.actorName + QLatin1Char(' ') + zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + r.actorSn).trimmed();
    // A time of 0 or below counts as unknown and is left out; with no actor either, the result is
    // "".
    if (r.createMs > 0) parts << localTimeText(r.createMs);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace zk
