/*
 * Turns a group of reports into the texts, links and flags of its card, and sorts the outcome of a
 * decision into what happens to that card. adminReportCard() gathers the results of the chip, host
 * and detail functions, which in turn use the label functions. No state is kept between calls; the
 * wording comes from zk::tr.
 */
#include "page_parts/staff/admin_reports/admin_report_rules.h"

#include "core/translator.h"
#include "platform/oauth/external_launchers.h"

#include <QRegularExpression>

namespace zk {

QStringList adminDismissPresets() { return {zk::tr(QStringLiteral("admin_reason_no_violation"))}; }

QString adminReportTypeLabel(qint64 targettype) {
    switch (targettype) {
    case 1: return zk::tr(QStringLiteral("admin_type_news"));
    case 2: return zk::tr(QStringLiteral("admin_type_ugc"));
    case 3: return zk::tr(QStringLiteral("admin_type_note"));
    case 19: return zk::tr(QStringLiteral("admin_type_product"));
    case 21: return zk::tr(QStringLiteral("admin_type_catalog"));
    default: return zk::tr(QStringLiteral("admin_type_other"));
    }
}

QString adminUgcFormLabel(qint64 form) {
    // The number is part of the translation key, so only 1 to 7 may reach it. Any other form, say
    // 9, becomes "#9", and adminReportChipText() relies on that "#" to recognise a form without a
    // name.
    if (form >= 1 && form <= 7) return zk::tr(QStringLiteral("admin_ugc_form_") + QString::number(form));
    return QLatin1Char('#') + QString::number(form);
}

QString adminUgcTypeLabel(qint64 type, const QString& typeName, const QString& typeLabel) {
    if (!typeLabel.isEmpty()) return typeLabel;
    if (!typeName.isEmpty()) return typeName;
    return QLatin1Char('#') + QString::number(type);
}

QString adminReportDetailText(const QString& detail, bool appeal) {
    // For an appeal, "[sn:42] please look" is split into 42 for the translated line and "please
    // look", which follows in quotes. Without the prefix, or when appeal is false, the whole
    // detail is quoted as it stands.
    static const QRegularExpression head(QStringLiteral("^\\[sn:([0-9]+)\\] ?"));
    const QRegularExpressionMatch m = appeal ? head.match(detail) : QRegularExpressionMatch();
    if (!m.hasMatch()) return QStringLiteral("\u201C") + detail + QStringLiteral("\u201D");
    const QString by = zk::tr(QStringLiteral("ugc_appeal_by"), {{QStringLiteral("n"), m.captured(1)}});
    const QString rest = detail.mid(m.capturedLength());
    if (rest.isEmpty()) return by;
    return by + QStringLiteral(" \u00B7 \u201C") + rest + QStringLiteral("\u201D");
}

QString adminReportKey(const ReportGroup& group) {
    return QString::number(group.targettype) + QLatin1Char(':') + group.targetid;
}

QString adminReportObjectName(const ReportGroup& group) {
    return QStringLiteral("admin_report_") + QString::number(group.targettype) + QLatin1Char('_') + group.targetid;
}

QString adminReportChipText(const ReportGroup& group) {
    if (group.targettype != kReportUgcPost) return adminReportTypeLabel(group.targettype);
    // A known form's own label comes first, then the group's formLabel, then the general text.
    // Form 9 with the formLabel "Poll" shows "Poll".
    if (group.form >= 1) {
        const QString label = adminUgcFormLabel(group.form);
        if (!label.startsWith(QLatin1Char('#'))) return label;
    }
    return group.formLabel.isEmpty() ? zk::tr(QStringLiteral("admin_type_ugc")) : group.formLabel;
}

QString adminReportHostLine(const ReportGroup& group) {
    if (group.targettype != kReportUgcPost || group.type <= 0) return {};
    QStringList parts{adminUgcTypeLabel(group.type, group.typeName, group.typeLabel)};
    if (!group.hostTitle.isEmpty()) parts << group.hostTitle;
    return parts.join(QStringLiteral(" \u00B7 "));
}

AdminReportCard adminReportCard(const ReportGroup& group, bool postsOpen) {
    AdminReportCard card;
    card.chip = adminReportChipText(group);
    card.count = zk::tr(QStringLiteral("admin_report_count"), {{QStringLiteral("n"), QString::number(group.count)}});
    card.host = adminReportHostLine(group);
    card.canHandle = group.canHandle;
    // Filled whether or not the user can handle the group, like the chip, the count and the host
    // line.
    for (qint64 code : group.reasons) card.reasons << zk::tr(QStringLiteral("report_reason_") + QString::number(code));
    // Without canHandle the preview, details and links stay empty. Otherwise at most three details
    // and two links are taken; mid() simply returns fewer when the list is shorter.
    if (group.canHandle) {
        card.preview = group.preview.isEmpty() ? zk::tr(QStringLiteral("admin_report_no_preview")) : group.preview;
        // One appeal reason in the group makes every detail go through the prefix check.
        const bool appeal = group.reasons.contains(kReportAppealReason);
        for (const QString& d : group.details.mid(0, 3)) card.details << adminReportDetailText(d, appeal);
        for (const QString& url : group.evidence.mid(0, 2))
            card.links.append({url, ExternalBrowserLauncher::allowsExternal(url)});
    }
    card.tappable = group.targettype == kReportUgcPost && group.canHandle && postsOpen;
    return card;
}

AdminReportDecided adminReportDecided(bool ok, const QString& failKey) {
    // A report someone else has already handled counts like a success, as there is nothing left to
    // decide on it. Failures other than this one and the two refusals below keep the card.
    if (ok || failKey == QLatin1String("news.already_handled")) return AdminReportDecided::removed;
    if (failKey == QLatin1String("system.permission_denied") || failKey == QLatin1String("ugc.not_allowed"))
        return AdminReportDecided::denied;
    return AdminReportDecided::kept;
}

}  // namespace zk
