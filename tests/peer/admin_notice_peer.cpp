/*
 * Lets staff list, write, switch and delete the notices that NoticePeer holds. install() binds
 * four paths to answer(), which records the body, turns away callers who are not staff and then
 * picks the action. Edits are made in place through the pointer findNotice() gives, and
 * changed(kind) follows them so that NoticePeer hears of the edit. Notices keep their times in
 * seconds, while save requests carry milliseconds.
 */
#include "peer/admin_notice_peer.h"

#include "peer/admin_peer.h"
#include "peer/notice_peer.h"

#include <QDateTime>
#include <QTimeZone>

namespace zk::peer {

namespace admin_notice_peer_detail {

constexpr const char* kPaths[] = {"/admin/notice/list", "/admin/notice/save", "/admin/notice/state",
                                  "/admin/notice/delete"};

SealedReply failure(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

// A missing or non-numeric field reads as 0, which the callers treat as "not given"; a fraction is
// cut off, so 2.9 reads as 2.
qint64 intAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return 0;
    return it->is_number_integer() ? it->get<qint64>() : static_cast<qint64>(it->get<double>());
}

QString textAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::string iso(qint64 sec) {
    return QDateTime::fromSecsSinceEpoch(sec, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
}

// "en_US" and "en" name the same list of texts.
QString codeOf(const QString& lang) { return lang.left(2).toLower(); }

}  // namespace admin_notice_peer_detail

// Gives one page of a kind, newest id first. The sort works on a local list, so the order inside
// NoticePeer stays as it was.
Json AdminNoticePeer::listOf(int kind, int page, int size) const {
    namespace d = admin_notice_peer_detail;
    QList<NoticePeer::Notice> all = m_notices->notices(kind);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    Json out = Json::array();
    // Pages count from 1: page 2 of size 20 covers indexes 20 to 39. A page past the end, or a
    // negative start, yields an empty array.
    const int from = (page - 1) * size;
    for (int i = from; i >= 0 && i < all.size() && i < from + size; ++i) {
        const NoticePeer::Notice& n = all[i];
        // A seeded notice has no language of its own: English, else the one it was written in.
        QString lang = n.lang;
        if (lang.isEmpty()) {
            QStringList codes = n.texts.keys();
            codes.sort();
            // Sorting the codes makes the fallback stable: texts in "fr" and "de" without "en"
            // give "de". With no texts at all it is "en" with an empty title.
            lang = n.texts.contains(QStringLiteral("en")) || codes.isEmpty() ? QStringLiteral("en") : codes.first();
        }
        const NoticePeer::Text t = n.texts.value(d::codeOf(lang));
        Json row{{"noticeid", n.id},   {"kind", kind},
                 {"level", n.level},   {"lang", lang.toStdString()},
                 {"title", t.title.toStdString()}, {"content", t.content.toStdString()},
                 {"publishtime", d::iso(n.at)}, {"state", n.on ? 1 : 0}};
        // An expiry of 0 means the notice never expires, which the client gets as null and not as
        // a date in 1970.
        row["expiretime"] = n.exp > 0 ? Json(d::iso(n.exp)) : Json();
        out.push_back(std::move(row));
    }
    return out;
}

// Creates a notice when noticeid is 0 or missing, otherwise edits that one. All fields are checked
// before anything is touched, so a refused save leaves the lists unchanged.
SealedReply AdminNoticePeer::save(const Json& body) {
    namespace d = admin_notice_peer_detail;
    const int kind = int(d::intAt(body, "kind"));
    const QString title = d::textAt(body, "title").trimmed();
    const QString lang = d::textAt(body, "lang");
    if ((kind != 1 && kind != 2) || title.isEmpty() || lang.isEmpty())
        return d::failure("system.bad_param", "A notice needs a kind, a language and a title.");
    const qint64 id = d::intAt(body, "noticeid");
    const NoticePeer::Text text{title, d::textAt(body, "content")};
    const qint64 publishMs = d::intAt(body, "publishat"), expireMs = d::intAt(body, "expireat");
    NoticePeer::Notice* n = nullptr;
    int held = kind;
    if (id > 0) {
        n = m_notices->findNotice(id, &held);
        // The kind in the request must match the list the notice is in; a save cannot move a
        // notice from one kind to the other.
        if (!n || held != kind) return d::failure("admin.notice_not_found", "No such notice.");
        // Only this language's text is replaced; the others stay. "en_US" is stored under "en", so
        // it overwrites an earlier "en" text.
        n->texts.insert(d::codeOf(lang), text);
    } else {
        const qint64 made = m_notices->addNotice(kind, 0, {{d::codeOf(lang), text}});
        n = m_notices->findNotice(made);
    }
    n->lang = lang;
    // For kind 2 the level is held to 0 to 2, so 7 becomes 2; for kind 1 it is stored as sent.
    n->level = kind == 2 ? std::clamp<qint64>(d::intAt(body, "level"), 0, 2) : d::intAt(body, "level");
    // Without a publish time the notice keeps the one it has, but a missing expiry clears the old
    // one. An editor must therefore send expireat again to keep it.
    if (publishMs > 0) n->at = publishMs / 1000;
    n->exp = expireMs > 0 ? expireMs / 1000 : 0;
    m_notices->changed(kind);
    return SealedReply::success(Json{{"noticeid", n->id}});
}

SealedReply AdminNoticePeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = admin_notice_peer_detail;
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before the staff check, so refused calls show up in bodies too.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path == QLatin1String("/admin/notice/list")) {
        const int kind = int(d::intAt(body, "kind"));
        const int page = std::max<int>(1, int(d::intAt(body, "page")));
        // A missing size reads as 0 and is raised to 1, so such a call gets a single row; 500 is
        // cut to 100.
        const int size = std::clamp<int>(int(d::intAt(body, "size")), 1, 100);
        if (kind != 1 && kind != 2) return d::failure("system.bad_param", "Unknown notice kind.");
        return SealedReply::success(listOf(kind, page, size));
    }
    if (path == QLatin1String("/admin/notice/save")) return save(body);
    int kind = 0;
    // State and delete send just an id, so findNotice() also reports the kind, which changed()
    // needs.
    NoticePeer::Notice* n = m_notices->findNotice(d::intAt(body, "noticeid"), &kind);
    if (!n) return d::failure("admin.notice_not_found", "No such notice.");
    if (path == QLatin1String("/admin/notice/state")) {
        const auto on = body.find("on");
        if (on == body.end() || !on->is_boolean()) return d::failure("system.bad_param", "\"on\" is a boolean.");
        n->on = on->get<bool>();
        m_notices->changed(kind);
        return SealedReply::success(Json());
    }
    // The paths handled above have all returned, so what reaches this point is the delete path.
    m_notices->removeNotice(n->id);
    return SealedReply::success(Json());
}

void AdminNoticePeer::install(TestPeer& api) {
    for (const char* path : admin_notice_peer_detail::kPaths) {
        const QString p = QString::fromLatin1(path);
        // The handler keeps a raw this, so this object must outlive its use by api. Bodies are
        // filed under the path without "/api/v1".
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

}  // namespace zk::peer
