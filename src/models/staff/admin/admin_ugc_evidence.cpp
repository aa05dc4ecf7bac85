/*
 * Turns an evidence reply into a typed record and its codes, times and authors into the lines
 * moderators read. fromJson reads through small helpers that treat an absent key and a parent that
 * is no map alike, as null, which then becomes empty text, 0 or an empty list. The wording
 * functions keep no state, and codes without a text of their own still appear by number.
 */
#include "models/staff/admin/admin_ugc_evidence.h"

#include "core/translator.h"
#include "models/staff/admin/admin_ugc_rules.h"

#include <QStringList>

#include <algorithm>

namespace zk {

namespace admin_ugc_evidence_detail {

const Json& at(const Json& m, const char* key) {
    // Shared null, static because the function returns a reference; the other results point into
    // m.
    static const Json none;
    if (!m.is_object()) return none;
    const auto it = m.find(key);
    return it == m.end() ? none : *it;
}

QString str(const Json& m, const char* key) {
    const Json& v = at(m, key);
    return v.is_null() ? QString() : jsonText(v);
}

qint64 num(const Json& m, const char* key) { return adminUgcNum(at(m, key)); }

// The map elements of a list, in order; anything else gives none.
QList<const Json*> maps(const Json& m, const char* key) {
    // The pointers lead to m's own elements, so they hold only while m lives unchanged.
    QList<const Json*> out;
    const Json& v = at(m, key);
    if (!v.is_array()) return out;
    for (const Json& e : v) {
        if (e.is_object()) out.append(&e);
    }
    return out;
}

QString hash(qint64 n) { return QLatin1Char('#') + QString::number(n); }

}  // namespace admin_ugc_evidence_detail

AdminUgcEvidence AdminUgcEvidence::fromJson(const Json& m) {
    namespace d = admin_ugc_evidence_detail;
    AdminUgcEvidence ev;
    ev.postId = d::str(m, "postid");
    const Json& post = d::at(m, "post");
    // Otherwise post stays unset, which keeps a missing post apart from one whose members are all
    // empty.
    if (post.is_object()) ev.post = AdminUgcItem::fromJson(post);
    // The braces fill the struct by position, so their order must follow its declaration; two
    // swapped integers would still compile. The same holds for reports and logs below.
    for (const Json* e : d::maps(m, "edits"))
        ev.edits.append({d::num(*e, "seq"), d::num(*e, "stars"), d::num(*e, "edit_ms"), d::str(*e, "content")});
    // Stable, so edits with equal seq keep the order of the reply, among them those whose seq
    // could not be read and became 0.
    std::stable_sort(ev.edits.begin(), ev.edits.end(),
                     [](const AdminUgcEvEdit& a, const AdminUgcEvEdit& b) { return a.seq < b.seq; });
    for (const Json* r : d::maps(m, "reports")) {
        ev.reports.append({d::num(*r, "reason"), d::num(*r, "state"), d::num(*r, "at_ms"), d::str(*r, "detail"),
                           d::str(*r, "evidence_url"), d::str(*r, "reporter_sn")});
    }
    for (const Json* l : d::maps(m, "logs")) {
        // The last member notes presence alone: an empty map counts as evidence, null or an absent
        // key does not.
        ev.logs.append({d::num(*l, "action"), d::num(*l, "at_ms"), d::str(*l, "operator_sn"), d::str(*l, "reason"),
                        !d::at(*l, "evidence").is_null()});
    }
    return ev;
}

QString adminUgcEvAuthor(const UgcAuthor& author) {
    // Gone outranks anonymous, and either one returns before the name and account number are
    // looked at.
    if (author.gone) return zk::tr(QStringLiteral("ugc_gone_user"));
    if (author.anon) {
        QString line = zk::tr(QStringLiteral("ugc_anon_name"));
        if (!author.account.isEmpty())
            line += zk::tr(QStringLiteral("ugc_anon_account"), {{QStringLiteral("n"), author.account}});
        return line;
    }
    // Collecting the parts first avoids a stray separator when one is empty; with neither, the
    // line is "".
    QStringList parts;
    if (!author.name.isEmpty()) parts << author.name;
    if (!author.sn.isEmpty()) parts << zk::tr(QStringLiteral("ugc_account_n"), {{QStringLiteral("n"), author.sn}});
    return parts.join(QStringLiteral(" · "));
}

QString adminUgcEvReason(qint64 code) {
    switch (code) {
        case 1: return zk::tr(QStringLiteral("report_reason_1"));
        case 2: return zk::tr(QStringLiteral("report_reason_2"));
        case 3: return zk::tr(QStringLiteral("report_reason_3"));
        case 4: return zk::tr(QStringLiteral("report_reason_4"));
        case 5: return zk::tr(QStringLiteral("report_reason_5"));
        case 6: return zk::tr(QStringLiteral("report_reason_6"));
        case 7: return zk::tr(QStringLiteral("report_reason_7"));
        case 8: return zk::tr(QStringLiteral("report_reason_8"));
        // A reason that could not be read arrives as 0 and shows as "#0".
        default: return admin_ugc_evidence_detail::hash(code);
    }
}

QString adminUgcEvReportState(qint64 state) {
    switch (state) {
        case 1: return zk::tr(QStringLiteral("admin_ugc_ev_rstate_1"));
        case 2: return zk::tr(QStringLiteral("admin_ugc_ev_rstate_2"));
        case 3: return zk::tr(QStringLiteral("admin_ugc_ev_rstate_3"));
        default: return admin_ugc_evidence_detail::hash(state);
    }
}

// The codes have gaps: 6, 7, 11 and 13 to 15 have no text of their own and take the numbered
// wording, as does anything above 16.
QString adminUgcEvAction(qint64 code) {
    switch (code) {
        case 1: return zk::tr(QStringLiteral("admin_ugc_ev_action_1"));
        case 2: return zk::tr(QStringLiteral("admin_ugc_ev_action_2"));
        case 3: return zk::tr(QStringLiteral("admin_ugc_ev_action_3"));
        case 4: return zk::tr(QStringLiteral("admin_ugc_ev_action_4"));
        case 5: return zk::tr(QStringLiteral("admin_ugc_ev_action_5"));
        case 8: return zk::tr(QStringLiteral("admin_ugc_ev_action_8"));
        case 9: return zk::tr(QStringLiteral("admin_ugc_ev_action_9"));
        case 10: return zk::tr(QStringLiteral("admin_ugc_ev_action_10"));
        case 12: return zk::tr(QStringLiteral("admin_ugc_ev_action_12"));
        case 16: return zk::tr(QStringLiteral("admin_ugc_ev_action_16"));
        default: return zk::tr(QStringLiteral("admin_ugc_ev_action_n"), {{QStringLiteral("n"), QString::number(code)}});
    }
}

QString adminUgcEvTime(qint64 ms, const TimeBasis& basis) {
    // An absent or unreadable time was read as 0, which would otherwise show as a moment in 1970.
    return ms < 1 ? kAdminUgcAbsent : localTimeText(ms, basis);
}

QString adminUgcEvMedia(const QList<UgcMedia>& media) {
    // The first test that holds decides, so an item is counted once at most; one that is no
    // picture, video or voice clip adds to none of the three.
    int images = 0, videos = 0, voices = 0;
    for (const UgcMedia& m : media) {
        if (m.isImage()) ++images;
        else if (m.isVideo()) ++videos;
        else if (m.isVoice()) ++voices;
    }
    return zk::tr(QStringLiteral("admin_ugc_ev_media_n"), {{QStringLiteral("i"), QString::number(images)},
                                                          {QStringLiteral("v"), QString::number(videos)},
                                                          {QStringLiteral("a"), QString::number(voices)}});
}

}  // namespace zk
