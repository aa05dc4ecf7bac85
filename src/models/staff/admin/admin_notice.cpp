/*
 * Turns a notice from JSON into AdminNotice, composes its subtitle and builds the body that saves
 * a draft. A number of the wrong type rejects the notice, while a time that cannot be read is
 * merely treated as absent. Going out, a draft's absent times become 0.
 */
#include "models/staff/admin/admin_notice.h"

#include "core/translator.h"
#include "models/flow/common/flow_read.h"

#include <QStringList>

namespace zk {

namespace admin_notice_detail {

// A number truncated, 0 when missing or null; none for anything else.
std::optional<qint64> number(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return 0;
    if (!it->is_number()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    const double d = it->get<double>();
    // Written as a negated range so that NaN is refused too, since both comparisons are false for
    // it. The bound lies a little below 2^63, about 9.22e18, which keeps the cast defined; -2.9
    // becomes -2.
    if (!(d > -9.2e18 && d < 9.2e18)) return std::nullopt;
    return static_cast<qint64>(d);
}

QString text(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? QString() : flow_read::textOf(*it);
}

std::optional<QDateTime> isoTime(const Json& map, const char* key) {
    const QString t = text(map, key);
    if (t.isEmpty()) return std::nullopt;
    QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    // The form with milliseconds is tried first, then the plain ISO form. Text that fits neither
    // gives no time, the same as a missing key.
    if (!at.isValid()) at = QDateTime::fromString(t, Qt::ISODate);
    if (!at.isValid()) return std::nullopt;
    return at.toLocalTime();
}

qint64 msOr0(const std::optional<QDateTime>& at) { return at && at->isValid() ? at->toMSecsSinceEpoch() : 0; }

}  // namespace admin_notice_detail

std::optional<AdminNotice> AdminNotice::fromMap(const Json& map) {
    namespace d = admin_notice_detail;
    if (!map.is_object()) return std::nullopt;
    const auto id = d::number(map, "noticeid");
    const auto level = d::number(map, "level");
    const auto state = d::number(map, "state");
    // Missing or null numbers have already become 0 and pass; a text such as "3" does not, and the
    // notice is refused.
    if (!id || !level || !state) return std::nullopt;
    AdminNotice n;
    n.noticeid = *id;
    n.level = *level;
    n.lang = d::text(map, "lang");
    n.title = d::text(map, "title");
    n.content = d::text(map, "content");
    n.publishtime = d::isoTime(map, "publishtime");
    n.expiretime = d::isoTime(map, "expiretime");
    n.on = *state == 1;
    return n;
}

QString adminNoticeSubtitle(const AdminNotice& notice, const TimeBasis& basis) {
    // Parts are collected before joining, so one that is left out leaves no stray separator. Level
    // 2 with no publish time and a past expiry gives the level 2 text, " · " and the expired text.
    QStringList parts;
    if (notice.level > 0) parts << zk::tr(QStringLiteral("admin_notice_level_") + QString::number(notice.level));
    const QString when = relativeTime(notice.publishtime, basis);
    if (!when.isEmpty()) parts << when;
    if (notice.expired(basis.now)) parts << zk::tr(QStringLiteral("admin_notice_expired"));
    return parts.join(QStringLiteral(" · "));
}

Json adminNoticeSaveBody(const AdminNoticeDraft& draft) {
    namespace d = admin_notice_detail;
    Json body = Json::object();
    body["noticeid"] = draft.noticeid;
    body["kind"] = draft.kind;
    body["level"] = draft.level;
    body["lang"] = draft.lang.toStdString();
    body["title"] = draft.title.trimmed().toStdString();
    body["content"] = draft.content.trimmed().toStdString();
    // The milliseconds count from the UTC epoch, so the time zone a draft's time is held in does
    // not change the instant saved.
    body["publishat"] = d::msOr0(draft.publish);
    body["expireat"] = d::msOr0(draft.expire);
    return body;
}

}  // namespace zk
