/*
 * Converts between the moderation server's JSON and the console's records, in both directions. The
 * readers go through at, text and adminUgcNum, so absent or odd members end as defaults instead of
 * exceptions. Typed id lists are cut up by AdminUgcPostIds::parse, and adminUgcNormId gives each
 * piece one canonical spelling so that equal ids compare equal as text. The body builders do not
 * check ids or reason length, so ok() and adminUgcReasonOk have to be asked before an emergency
 * body is built.
 */
#include "models/staff/admin/admin_ugc_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace admin_ugc_records_detail {

const Json& nullJson() {
    // Static, because at hands out references to it.
    static const Json n;
    return n;
}

const Json& at(const Json& m, const char* key) {
    if (!m.is_object()) return nullJson();
    const auto it = m.find(key);
    return it == m.end() ? nullJson() : *it;
}

QString text(const Json& m, const char* key) {
    const Json& v = at(m, key);
    return v.is_null() ? QString() : jsonText(v);
}

// Only the entries whose values are maps.
Json forms(const Json& v) {
    // Dropping other values here lets forms() and currentCap take each remaining entry for a
    // settings map.
    Json out = Json::object();
    if (!v.is_object()) return out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.value().is_object()) out[it.key()] = it.value();
    }
    return out;
}

int formRank(const QString& key) {
    static const QStringList order{QStringLiteral("comment"), QStringLiteral("review"), QStringLiteral("note"),
                                   QStringLiteral("qa"), QStringLiteral("rant")};
    const qsizetype i = order.indexOf(key);
    // Unknown keys share rank 5, behind the five known ones, and are then told apart by their
    // text.
    return i < 0 ? 5 : int(i);
}

bool isSeparator(char32_t c) {
    // 0xFEFF, the byte order mark, can ride along with pasted text and is not white space to
    // QChar::isSpace, so it is named here.
    if (c == U',' || c == U';' || c == 0xFF0C || c == 0x3001 || c == 0xFF1B || c == 0xFEFF) return true;
    return QChar::isSpace(c);
}

}  // namespace admin_ugc_records_detail

std::optional<QString> adminUgcNormId(const QString& text) {
    // The limit of 40 covers the text with its leading zeros; the limit of 20 below applies once
    // they are gone.
    if (text.isEmpty() || text.size() > 40) return std::nullopt;
    for (const QChar c : text) {
        // Compared with '0' and '9' directly, since QChar::isDigit would also take the digits of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char('0')) ++start;
    const QString rest = text.mid(start);
    // All zeros leave nothing over, so "000" is refused, while "00042" gives "42".
    if (rest.isEmpty() || rest.size() > 20) return std::nullopt;
    // Digit strings of equal length sort as text just as they do as numbers, so the unsigned
    // 64-bit limit is checked without a conversion that could overflow: a last digit of 6 instead
    // of 5 is refused.
    if (rest.size() == 20 && rest > QLatin1String("18446744073709551615")) return std::nullopt;
    return rest;
}

qint64 adminUgcNum(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<quint64>();
            // Held at the largest qint64, as the cast would make a bigger value negative.
            return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // Cuts toward zero: -2.7 gives -2. NaN and the infinities give 0.
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d)) return 0;
        // Casting a double outside qint64's range is undefined behaviour, so the limits are
        // returned from 9.2e18 on, slightly inside the true bound of about 9.223e18.
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    bool ok = false;
    // Text has to be a whole number to count: "12" gives 12, but "12.5" gives 0 and is not
    // truncated.
    const qint64 n = jsonText(value).toLongLong(&ok);
    return ok ? n : 0;
}

AdminUgcItem AdminUgcItem::fromJson(const Json& m) {
    namespace d = admin_ugc_records_detail;
    AdminUgcItem item;
    // UgcPost::fromJson is handed a map in every case, an empty one when m is something else.
    item.post = UgcPost::fromJson(m.is_object() ? m : Json::object());
    item.typeName = d::text(m, "type_name");
    item.typeLabel = d::text(m, "type_label");
    item.mediaBase = d::text(m, "media_base");
    item.sourceRef = d::text(m, "source_ref");
    item.sourceSub = d::text(m, "source_sub");
    const Json& w = d::at(m, "weight");
    if (w.is_number()) {
        item.weight = w.get<double>();
    } else {
        bool ok = false;
        const double parsed = jsonText(w).toDouble(&ok);
        // Text that parses to infinity or NaN counts as 0, which keeps the weight finite on this
        // path.
        item.weight = ok && std::isfinite(parsed) ? parsed : 0;
    }
    item.flags = adminUgcNum(d::at(m, "flags"));
    item.reports = adminUgcNum(d::at(m, "reports"));
    return item;
}

AdminUgcType AdminUgcType::fromJson(const Json& m) {
    namespace d = admin_ugc_records_detail;
    AdminUgcType t;
    // A code past int's range is held at the limit; a plain cast could wrap it onto the code of
    // another type.
    t.code = int(std::clamp<qint64>(adminUgcNum(d::at(m, "code")), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max()));
    t.name = d::text(m, "name");
    t.label = d::text(m, "label");
    t.domain = d::text(m, "domain");
    const QString mode = d::text(m, "mode");
    // An absent or empty mode leaves the member's default in place.
    if (!mode.isEmpty()) t.mode = mode;
    t.ceiling = d::forms(d::at(m, "ceiling"));
    t.current = d::forms(d::at(m, "current"));
    const Json& roles = d::at(m, "roles");
    if (roles.is_array()) {
        for (const Json& r : roles) {
            if (!r.is_number()) continue;
            // A role id past int's range is none of the roles, never the one it would wrap to.
            const qint64 role = adminUgcNum(r);
            if (role >= std::numeric_limits<int>::min() && role <= std::numeric_limits<int>::max()) t.roles.append(int(role));
        }
    }
    return t;
}

QStringList AdminUgcType::forms() const {
    namespace d = admin_ugc_records_detail;
    QStringList keys;
    // Both sides are walked because a form may have settings in just one of them.
    for (const Json* side : {&ceiling, &current}) {
        for (auto it = side->begin(); it != side->end(); ++it) {
            const QString k = toQString(it.key());
            if (!keys.contains(k)) keys.append(k);
        }
    }
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const int ra = d::formRank(a);
        const int rb = d::formRank(b);
        // Rank first, text second: two unknown keys tie at 5 and still get a fixed order, which
        // std::sort needs to give the same result each time.
        return ra != rb ? ra < rb : a < b;
    });
    return keys;
}

Json AdminUgcType::currentCap(const QString& form, const QString& path) const {
    const auto formIt = current.find(toStd(form));
    if (formIt == current.end()) return Json();
    Json value = *formIt;
    // For "pin.max" the walk goes from the form's map to "pin" and then to "max"; a missing step,
    // or a step into something that is no map, ends it with null.
    for (const QString& step : path.split(QLatin1Char('.'))) {
        if (!value.is_object()) return Json();
        const auto it = value.find(toStd(step));
        if (it == value.end()) return Json();
        // The copy is needed: it points inside value, so value must not be overwritten until the
        // child has been taken out.
        Json next = *it;
        value = std::move(next);
    }
    return value;
}

AdminUgcJob AdminUgcJob::fromJson(const Json& m) {
    namespace d = admin_ugc_records_detail;
    // Filled by position, so the order must stay that of the struct's members.
    return AdminUgcJob{adminUgcNum(d::at(m, "state")), adminUgcNum(d::at(m, "done_n")), adminUgcNum(d::at(m, "fail_n")),
                       adminUgcNum(d::at(m, "update_ms"))};
}

Json adminUgcQueueBody(const QString& cursor, int form, bool sample, int type) {
    Json body = Json::object();
    body["kind"] = sample ? "sample" : "review";
    if (type > 0) body["type"] = type;
    if (form > 0) body["form"] = form;
    if (!cursor.isEmpty()) body["cursor"] = toStd(cursor);
    body["limit"] = 20;
    return body;
}

AdminUgcQueuePage adminUgcQueuePage(const Json& value) {
    namespace d = admin_ugc_records_detail;
    AdminUgcQueuePage page;
    const Json& base = d::at(value, "media_base");
    const Json& items = d::at(value, "items");
    if (items.is_array()) {
        for (const Json& e : items) {
            if (!e.is_object()) continue;
            Json m = Json::object();
            // Set before the item's own members are copied over it, so an item that carries
            // "media_base" replaces the reply's.
            m["media_base"] = base.is_null() ? Json("") : Json(toStd(jsonText(base)));
            for (auto it = e.begin(); it != e.end(); ++it) m[it.key()] = it.value();
            page.items.append(AdminUgcItem::fromJson(m));
        }
    }
    page.cursor = d::text(value, "cursor");
    return page;
}

Json adminUgcPostRef(const UgcPost& post) {
    Json body = Json::object();
    body["type"] = post.type;
    body["target"] = toStd(post.target);
    body["postid"] = toStd(post.postid);
    return body;
}

Json adminUgcEmergencyBody(const QString& mode, const QStringList& postIds, const QString& reason, const QString& sn,
                           const QString& target, int type, bool withReplies) {
    Json body = Json::object();
    body["mode"] = toStd(mode);
    // Only the chosen mode's keys are written; arguments that belong to another mode are ignored,
    // and an unknown mode sends just "mode" and "reason".
    if (mode == QLatin1String("post")) {
        Json ids = Json::array();
        for (const QString& id : postIds) ids.push_back(toStd(id));
        body["postids"] = std::move(ids);
        if (withReplies) body["with_replies"] = true;
    } else if (mode == QLatin1String("author")) {
        body["sn"] = toStd(sn);
    } else if (mode == QLatin1String("target")) {
        body["type"] = type;
        body["target"] = toStd(target);
    }
    body["reason"] = toStd(reason.trimmed());
    return body;
}

AdminUgcPostIds AdminUgcPostIds::parse(const QString& text) {
    namespace d = admin_ugc_records_detail;
    AdminUgcPostIds out;
    QStringList pieces;
    QString piece;
    // Walking code points keeps a character outside the basic plane whole, where UTF-16 units
    // would split it in two.
    const QList<uint> points = text.toUcs4();
    for (const uint c : points) {
        if (d::isSeparator(char32_t(c))) {
            // Runs of separators make no empty pieces: "1, 2" is two pieces, so positions count
            // what the user typed as ids.
            if (!piece.isEmpty()) pieces.append(piece);
            piece.clear();
        } else {
            const char32_t cp = char32_t(c);
            piece.append(QString::fromUcs4(&cp, 1));
        }
    }
    if (!piece.isEmpty()) pieces.append(piece);
    for (int i = 0; i < pieces.size(); ++i) {
        const std::optional<QString> id = adminUgcNormId(pieces[i]);
        // The first invalid piece discards the ids found so far: "12, 7x, 9" gives no ids and bad
        // 2.
        if (!id) return AdminUgcPostIds{{}, i + 1};
        // Compared after normalising, so "007 7" gives one id.
        if (!out.ids.contains(*id)) out.ids.append(*id);
    }
    return out;
}

// An emoji outside the basic plane counts as 1 here, while QString::size() would count 2.
int adminUgcReasonLength(const QString& reason) { return int(reason.trimmed().toUcs4().size()); }

AdminUgcEmergencyResult AdminUgcEmergencyResult::fromJson(const Json& m) {
    namespace d = admin_ugc_records_detail;
    AdminUgcEmergencyResult r;
    r.jobId = d::text(m, "jobid");
    r.done = adminUgcNum(d::at(m, "done"));
    r.failed = adminUgcNum(d::at(m, "failed"));
    const Json& later = d::at(m, "media_later");
    // Only a JSON true counts; the number 1 or the text "true" reads as false.
    r.mediaLater = later.is_boolean() && later.get<bool>();
    const Json& finished = d::at(m, "finished");
    r.finished = finished.is_boolean() && finished.get<bool>();
    return r;
}

}  // namespace zk
