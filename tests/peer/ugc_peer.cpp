/*
 * Plays the server side of user content: comments, replies, notes, reviews with follow-ups, rants,
 * mutes and blocks, all held in memory. install() registers the sealed calls, which pass through
 * answer() to one handler per path; the handlers check the request, change the shared lists and
 * render the result with postJson() or areaJson() for the account asking. Areas come into being
 * when first asked for. Unset hooks fall back to defaults, and settable fields force refusals,
 * delays and held posts. Call install() before seedDemo(), because the seeded pictures need its
 * base URL and its routes.
 */
#include "peer/ugc_peer.h"

#include "peer/data_peer.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace zk::peer {

namespace ugc_peer_detail {

constexpr qint64 kDayMs = 86'400'000;

// A missing key and a body that is no object both read as empty, so handlers need no separate
// check for absent fields.
QString text(const Json& m, const char* key) {
    if (!m.is_object()) return {};
    const auto it = m.find(key);
    return it == m.end() ? QString() : jsonText(*it);
}

// Accepts numbers sent as text too. A float is cut towards zero, 3.9 giving 3; text must parse as
// a whole, so "12" gives 12 while "12x" gives the default.
qint64 integer(const Json& m, const char* key, qint64 def = 0) {
    if (!m.is_object()) return def;
    const auto it = m.find(key);
    if (it == m.end()) return def;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) return static_cast<qint64>(it->get<double>());
    bool ok = false;
    const qint64 v = jsonText(*it).toLongLong(&ok);
    return ok ? v : def;
}

// Only a JSON true counts; 1 or "true" reads as off.
bool flag(const Json& m, const char* key) {
    if (!m.is_object()) return false;
    const auto it = m.find(key);
    return it != m.end() && it->is_boolean() && it->get<bool>();
}

// Returns a reference into m, or to one shared empty array, so m must outlive the use of the
// result. A value of another type reads as an empty list.
const Json& listAt(const Json& m, const char* key) {
    static const Json empty = Json::array();
    if (!m.is_object()) return empty;
    const auto it = m.find(key);
    return it != m.end() && it->is_array() ? *it : empty;
}

// Without a message of its own, the key is sent as the message too.
SealedReply failure(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

SealedReply ok(Json value = Json::object()) {
    return SealedReply::success(value);
}

// Also the start of each key in rants, which adds another bar and the account; the parts must be
// joined in the same way in both places.
QString areaKey(int type, const QString& target) {
    return QString::number(type) + QLatin1Char('|') + target;
}

// Cursors of offset paging are plain numbers in text. Anything unreadable, zero or negative starts
// at the first page.
int offsetOf(const QString& cursor) {
    bool ok = false;
    const int n = cursor.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

Json media(const char* kind, int maxCount) {
    return Json{{kind, {{"max_count", maxCount}, {"max_bytes", 20'971'520}}}};
}

// These limits are both sent to the app and used here: refusal() reads text_min, text_max and the
// reply's text_max, create() the reply mode, and edit() the minutes. A change therefore moves what
// the app is told and what the peer accepts together.
Json reviewCaps() {
    Json m = media("image", 9);
    m["video"] = {{"max_count", 1}, {"max_bytes", 104'857'600}, {"max_seconds", 60}};
    // Braces decide the JSON type. A list whose entries are all pairs starting with a string
    // becomes an object, so {{"max_pick", 3}} is an object with one member, while {"quality",
    // "service"} stays an array of two strings.
    return Json{{"text_min", 0},
                {"text_max", 500},
                {"reply", {{"mode", 2}, {"text_max", 300}}},
                {"anon", 1},
                {"stars", true},
                {"dims", {"quality", "service"}},
                {"media", m},
                {"tags", {{"max_pick", 3}}},
                {"like", {{"on", true}, {"label", "useful"}}},
                {"sorts", {"latest", "useful", "hot"}},
                {"filters", {"stars", "media:image", "media:video", "tag", "followup"}},
                {"followup", {{"on", true}, {"within_days", 90}, {"media", media("image", 3)}}},
                {"edit", {{"minutes", 30}, {"stars", true}}},
                {"delete", {{"self", true}, {"owner", false}, {"appeal", true}}},
                {"pin", {{"owner", true}, {"max", 3}}},
                {"public", true}};
}

// A comment needs at least one character of text even when it has pictures, unlike a review, whose
// text_min is 0.
Json commentCaps() {
    return Json{{"text_min", 1},
                {"text_max", 500},
                {"text_required", true},
                {"reply", {{"mode", 1}, {"text_max", 300}}},
                {"media", media("image", 3)},
                {"like", true},
                {"sorts", {"hot", "new"}},
                {"edit", {{"minutes", 10}}},
                {"delete", {{"self", true}, {"owner", true}}},
                {"pin", {{"owner", true}, {"max", 1}}},
                {"quote", true},
                {"mention", {{"on", true}, {"max", 5}}},
                {"links", {{"on", true}}}};
}

// No "reply" and no "media" entry here, so a note's length is checked against its own text_max
// alone.
Json noteCaps() {
    return Json{{"text_min", 10},
                {"text_max", 1000},
                {"text_required", true},
                {"like", {{"on", true}, {"label", "helpful"}, {"down", true}}},
                {"edit", {{"minutes", 30}}},
                {"delete", {{"self", true}, {"owner", true}}},
                {"links", {{"on", true}}}};
}

Json rantCaps() {
    return Json{{"reason_dict", UgcPeer::kReasonDict}};
}

// The reasons of a rant, by code.
const QList<std::pair<int, const char*>>& reasons() {
    // One list serves rant(), stats() and putReasons(), so a new reason shows up in all three.
    // Code 0 must stay free, because rant() takes it as withdrawing.
    static const QList<std::pair<int, const char*>> r = {
        {1, "Misleading"}, {2, "Clickbait"}, {3, "Outdated"}, {4, "Biased"}};
    return r;
}

// A small picture of a review or an avatar, drawn for the seed.
QByteArray picture(const QColor& colour, const QString& label, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour.lighter(140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.7, h * 0.35), w * 0.22, w * 0.22);
    p.setBrush(colour.darker(140));
    // The band starts at 70 percent of the height and is given the full height, so it runs past
    // the lower edge and is clipped there.
    p.drawRect(0, static_cast<int>(h * 0.7), w, h);
    p.setPen(Qt::white);
    // An avatar of 96 by 96 with one letter gets 96 / 2 = 48 pixels. A 480 by 360 photo labelled
    // "As described", 12 characters, gets the smaller of 360 / 6 = 60 and 960 / 36 = 26, so 26.
    // Nothing goes below 10, and an empty label cannot divide by zero.
    QFont f = p.font();
    // An avatar's initial fills the circle; a photo's caption stays inside the width.
    f.setPixelSize(
        std::max(10, label.size() <= 2 ? h / 2 : std::min(h / 6, 2 * w / (3 * std::max<int>(1, label.size())))));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, label);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The content type of a stored file by its first bytes.
QByteArray typeOf(const QByteArray& b) {
    if (b.startsWith("\x89PNG")) return "image/png";
    if (b.startsWith("\xFF\xD8")) return "image/jpeg";
    if (b.startsWith("GIF8")) return "image/gif";
    // In a RIFF file bytes 4 to 7 hold the size, so the format's name is looked for at byte 8.
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return "image/webp";
    if (b.mid(4, 4) == "ftyp") return "video/mp4";
    return "application/octet-stream";
}

}  // namespace ugc_peer_detail

namespace ud = ugc_peer_detail;

// m_context is the receiver of the timers set in scheduleAnswer(); when the peer goes, it goes
// too, and answers still waiting are dropped instead of running on a dead object.
UgcPeer::UgcPeer() : m_context(std::make_unique<QObject>()) {}
UgcPeer::~UgcPeer() = default;

// A test can set nowMs to steer time, which edit limits, sorting and the stats days depend on;
// otherwise the system clock is used.
qint64 UgcPeer::now() const {
    return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// The seeded authors come first, then the accounts() hook, then lookup(), so a seeded author wins
// over an account with the same number. No result means that the account is gone, which
// authorJson() and rels() show as such.
std::optional<UgcPeer::Account> UgcPeer::accountOf(const QString& sn) const {
    for (const Account& a : authors)
        if (a.sn == sn) return a;
    if (accounts)
        for (const Account& a : accounts())
            if (a.sn == sn) return a;
    return lookup ? lookup(sn) : std::nullopt;
}

// Points into posts, and an append may move the elements. Callers finish with the pointer before
// appending, or keep the postid and look it up again. An unknown or empty id gives null.
UgcPeer::Post* UgcPeer::post(const QString& postid) {
    for (Post& p : posts)
        if (p.postid == postid) return &p;
    return nullptr;
}

const UgcPeer::Post* UgcPeer::post(const QString& postid) const {
    for (const Post& p : posts)
        if (p.postid == postid) return &p;
    return nullptr;
}

// Turns a post's form into the kind under which areas keep states and limits. A review and its
// follow-up share "review"; forms 1 and 2 fall to "comment", so create() has to correct the kind
// of an answer under a review itself.
QString UgcPeer::kindOf(int form) const {
    switch (form) {
        case 3:
        case 7:
            return QStringLiteral("review");
        case 4:
            return QStringLiteral("note");
        case 5:
        case 6:
            return QStringLiteral("qa");
        default:
            return QStringLiteral("comment");
    }
}

// Finds the area or makes it on first use; an empty target or a type other than the three known
// gives null. The owner is asked from ownerOf only at that first use, so a later change of the
// hook does not reach areas already made.
UgcPeer::Area* UgcPeer::area(int type, const QString& target) {
    if (target.isEmpty() || (type != kNewsType && type != kStoreType && type != kProductType)) return nullptr;
    const QString key = ud::areaKey(type, target);
    auto it = areas.find(key);
    if (it == areas.end()) {
        Area a;
        a.type = type;
        a.target = target;
        a.ownerSn = ownerOf ? ownerOf(type, target) : QString();
        if (type == kNewsType) {
            // A kind missing from states counts as not open in create() and rant(), and
            // setSwitch() cannot turn it on.
            a.states = {{"comment", "open"}, {"note", "open"}, {"rant", "open"}};
            a.caps.insert(QStringLiteral("comment"), ud::commentCaps());
            a.caps.insert(QStringLiteral("note"), ud::noteCaps());
            a.caps.insert(QStringLiteral("rant"), ud::rantCaps());
        } else {
            a.states = {{"review", "open"}};
            a.caps.insert(QStringLiteral("review"), ud::reviewCaps());
        }
        it = areas.insert(key, a);
    }
    return &*it;
}

// An unknown kind gives an empty object, so the readers fall back to their own defaults, such as a
// longest text of 500.
Json UgcPeer::capsOf(const Area& a, const QString& kind) const {
    return a.caps.value(kind, Json::object());
}

// Mutes belong to the viewer and hide the author from that viewer alone; others still see the
// posts.
bool UgcPeer::muted(const QString& viewer, const QString& author) const {
    return std::any_of(mutes.begin(), mutes.end(),
                       [&](const Rel& r) { return r.ownerSn == viewer && r.userid == author; });
}

// A block is stored by owner, not by area, so it holds in every area of the same owner. An area
// without an owner blocks nobody.
bool UgcPeer::blocked(const Area& a, const QString& author) const {
    return !a.ownerSn.isEmpty() && std::any_of(blocks.begin(), blocks.end(), [&](const Rel& r) {
        return r.ownerSn == a.ownerSn && r.userid == author;
    });
}

// State 1 is shown to everyone and state 2 to its author. An author's own posts are never hidden
// by mutes, and an empty viewer, someone not signed in, has no mutes to apply.
bool UgcPeer::visible(const Post& p, const QString& viewer) const {
    if (p.deleted) return false;
    if (p.state == 2 && p.authorSn != viewer) return false;  // held for review: only its author sees it
    if (p.state != 1 && p.state != 2) return false;           // removed, rejected or taken down by staff
    return viewer.isEmpty() || p.authorSn == viewer || !muted(viewer, p.authorSn);
}

// Only posts that start a thread count. Replies and follow-ups have a root and are left out, as in
// list().
int UgcPeer::count(int type, const QString& target, const QString& kind, const QString& viewer) const {
    int n = 0;
    for (const Post& p : posts)
        if (p.type == type && p.target == target && p.root.isEmpty() && kindOf(p.form) == kind && visible(p, viewer))
            ++n;
    return n;
}

// Builds the area as one viewer sees it: state, counts and the right to post for each kind, then
// the limits, the rating for a review area, and the switches when the viewer owns it.
Json UgcPeer::areaJson(const Area& a, const QString& viewer) const {
    Json forms = Json::object();
    for (auto it = a.states.cbegin(); it != a.states.cend(); ++it) {
        const QString& kind = it.key();
        const int count = this->count(a.type, a.target, kind, viewer);
        int mine = 0;
        for (const Post& p : posts) {
            if (p.type != a.type || p.target != a.target || !p.root.isEmpty() || kindOf(p.form) != kind) continue;
            if (visible(p, viewer) && p.authorSn == viewer) ++mine;
        }
        const bool open = it.value() == QLatin1String("open");
        Json f{{"state", toStd(it.value())},
               {"reason", open ? "" : "ugc.closed_by_owner"},
               {"count", count},
               {"mine", mine}};
        bool canPost = open && !viewer.isEmpty() && !blocked(a, viewer);
        // The hint gives one reason, and later tests can replace it: signing in comes first, the
        // order rule fills in for reviews only when nothing is set yet, and a block overrides
        // both. For a kind merely closed the hint stays empty, as "reason" already tells it.
        QString hint = viewer.isEmpty() ? QStringLiteral("ugc.login_required") : QString();
        if (kind == QLatin1String("review")) {
            // Reviews come from delivered orders only; the host's order list decides.
            canPost = false;
            f["host_check"] = open && !viewer.isEmpty();
            if (hint.isEmpty()) hint = QStringLiteral("ugc.review_after_order");
        }
        if (blocked(a, viewer)) hint = QStringLiteral("ugc.blocked");
        // Rants are not posts, so the loop above cannot find one; the viewer's entry in the map
        // decides, giving 1 or 0.
        if (kind == QLatin1String("rant"))
            f["mine"] = rants.contains(ud::areaKey(a.type, a.target) + '|' + viewer) ? 1 : 0;
        f["can_post"] = canPost;
        f["post_hint"] = canPost ? "" : toStd(hint);
        forms[toStd(kind)] = f;
    }
    Json caps = Json::object();
    for (auto it = a.caps.cbegin(); it != a.caps.cend(); ++it) caps[toStd(it.key())] = it.value();
    Json out{{"type", a.type},
             {"target", toStd(a.target)},
             {"forms", forms},
             {"caps", caps},
             {"media_base", toStd(mediaBaseShown())}};
    if (a.states.contains(QStringLiteral("review"))) {
        Json dist = Json::array({0, 0, 0, 0, 0});
        qint64 sum = 0, n = 0;
        QMap<QString, std::pair<double, int>> dims;
        QMap<QString, int> tagCount;
        for (const Post& p : posts) {
            // The rating is the same for everyone: mutes do not change it, while deleted, held and
            // removed reviews and follow-ups are left out.
            if (p.type != a.type || p.target != a.target || p.form != 3 || p.deleted || p.state != 1) continue;
            // The stars become an index into the five slots just below, so any other value must be
            // skipped first.
            if (p.stars < 1 || p.stars > 5) continue;
            // Slot 0 counts one star and slot 4 five. Reviews of 5, 4 and 3 stars give
            // [0,0,1,1,1], a sum of 12 and an average of "4.0".
            dist[static_cast<std::size_t>(p.stars - 1)] = dist[static_cast<std::size_t>(p.stars - 1)].get<int>() + 1;
            sum += p.stars;
            ++n;
            for (auto it = p.dims.begin(); it != p.dims.end(); ++it) {
                // Each slot holds the sum and the number of values of one dimension, so a
                // dimension is averaged over the reviews that name it, not over all reviews.
                auto& slot = dims[toQString(it.key())];
                slot.first += it->is_number() ? it->get<double>() : 0;
                slot.second += 1;
            }
            for (const QString& t : p.tags) tagCount[t] += 1;
        }
        Json dimAvg = Json::object();
        for (auto it = dims.cbegin(); it != dims.cend(); ++it)
            dimAvg[toStd(it.key())] = toStd(QString::number(it->first / std::max(1, it->second), 'f', 1));
        Json hot = Json::array();
        for (auto it = tagCount.cbegin(); it != tagCount.cend(); ++it)
            hot.push_back({{"id", toStd(it.key())}, {"name", toStd(it.key())}, {"count", it.value()}});
        // Without a review the average is empty rather than "0.0". The smoothed value stays empty
        // too until there are three.
        const QString avg = n ? QString::number(double(sum) / n, 'f', 1) : QString();
        out["rating"] = {
            {"avg", toStd(avg)}, {"smoothed", n >= 3 ? toStd(avg) : ""}, {"n", n}, {"dist", dist}, {"dims", dimAvg},
            {"tags", hot}};
        // out already holds a copy of forms, so after the tags are added it has to be stored
        // again.
        forms["review"]["tags"] = hot;
        out["forms"] = forms;
    }
    // The test for an empty viewer matters: an area without an owner has an empty ownerSn, which
    // would otherwise match someone not signed in.
    if (!viewer.isEmpty() && viewer == a.ownerSn) {
        Json switches = Json::object();
        for (auto it = a.states.cbegin(); it != a.states.cend(); ++it)
            switches[toStd(it.key())] = it.value() == QLatin1String("open");
        out["owner"] = {{"perms", 63}, {"switches", switches}};
    }
    return out;
}

Json UgcPeer::authorJson(const Post& p, const QString& viewer) const {
    const auto a = accountOf(p.authorSn);
    if (!a) return Json{{"userid", toStd(p.authorSn)}, {"sn", ""}, {"name", ""}, {"gone", true}};
    // An anonymous post carries no id, name or picture. Its author alone gets the real name, in
    // "account", to recognise the post by.
    if (p.anon) {
        const bool self = viewer == p.authorSn;
        return Json{{"userid", ""}, {"sn", ""},     {"name", ""},
                    {"avatar", ""}, {"anon", true}, {"account", self ? toStd(a->name) : ""}};
    }
    return Json{{"userid", toStd(a->sn)}, {"sn", toStd(a->sn)}, {"name", toStd(a->name)}, {"avatar", toStd(a->avatar)}};
}

// Rendered for an empty viewer, so an anonymous post comes without its account; the name and
// number are then added here in the form "Name (sn)".
Json UgcPeer::staffJson(const Post& p) const {
    Json j = postJson(p, QString(), 0);
    if (p.anon) {
        if (const auto a = accountOf(p.authorSn)) j["author"]["account"] = toStd(a->name + QStringLiteral(" (") + a->sn + QLatin1Char(')'));
    }
    j["deleted"] = p.deleted;
    return j;
}

// Renders a post for one viewer, with up to preview replies inside it. Nested posts are rendered
// by the same method with a preview of 0, so replies inside replies are not spelled out.
Json UgcPeer::postJson(const Post& p, const QString& viewer, int preview) const {
    const auto found = areas.constFind(ud::areaKey(p.type, p.target));
    const Area* a = found == areas.constEnd() ? nullptr : &*found;
    Json j{{"postid", toStd(p.postid)},
           {"type", p.type},
           {"target", toStd(p.target)},
           {"form", p.form},
           {"root", p.root.isEmpty() ? "0" : toStd(p.root)},
           {"reply_to", p.replyTo.isEmpty() ? "0" : toStd(p.replyTo)}};
    // The name is given only when the answer is to another reply; an answer to the thread's first
    // post needs none.
    if (const Post* to = post(p.replyTo); to && to->postid != p.root)
        j["reply_name"] = authorJson(*to, viewer).value("name", "");
    j["author"] = authorJson(p, viewer);
    j["by_owner"] = a && !a->ownerSn.isEmpty() && a->ownerSn == p.authorSn;
    j["content"] = toStd(p.content);
    Json media = Json::array();
    // Each entry is taken as a copy, so the url added for the app does not end up in the stored
    // post.
    for (Json m : p.media) {
        const QString key = ud::text(m, "key");
        if (!m.contains("url") && !key.isEmpty()) m["url"] = toStd(mediaBaseShown() + key);
        media.push_back(m);
    }
    j["media"] = media;
    j["stars"] = p.stars;
    j["dims"] = p.dims;
    Json tags = Json::array();
    for (const QString& t : p.tags) tags.push_back({{"id", toStd(t)}, {"name", toStd(t)}});
    j["tags"] = tags;
    j["attrs"] = p.attrs;
    j["likes"] = p.likers.size();
    j["dislikes"] = p.dislikers.size();
    j["liked"] = p.likers.contains(viewer);
    j["vote"] = p.votes.value(viewer);
    int replies = 0;
    Json previews = Json::array();
    for (const Post& r : posts) {
        // The owner's answer is left out of both the count and the preview because it is sent on
        // its own as "owner_reply". Follow-ups have form 7 and are not counted either.
        if (r.root != p.postid || r.form != 2 || !visible(r, viewer) || r.postid == p.ownerReplyId) continue;
        ++replies;
        // All visible replies are counted, but only the first few rendered. A negative preview is
        // raised to 0 first, as turned into an unsigned size it would be huge.
        if (previews.size() < static_cast<std::size_t>(std::max(preview, 0)))
            previews.push_back(postJson(r, viewer, 0));
    }
    j["replies"] = replies;
    j["preview"] = previews;
    j["pinned"] = p.pinned;
    j["featured"] = p.featured;
    // A follow-up held for review is sent to its author alone, since visible() decides.
    if (const Post* f = post(p.followupId); f && visible(*f, viewer)) j["followup"] = postJson(*f, viewer, 0);
    if (const Post* o = post(p.ownerReplyId); o && !o->deleted) j["owner_reply"] = postJson(*o, viewer, 0);
    // A quoted post that was deleted keeps its place but loses its text. If the viewer muted its
    // author, the text is still sent and the flag leaves the hiding to the app.
    if (const Post* q = post(p.quoteId)) {
        const Json qa = authorJson(*q, viewer);
        j["quote"] = {{"postid", toStd(q->postid)},
                      {"name", qa.value("name", "")},
                      {"text", q->deleted ? "" : toStd(q->content)},
                      {"anon", q->anon},
                      {"gone", qa.value("gone", false)},
                      {"deleted", q->deleted},
                      {"muted", muted(viewer, q->authorSn)}};
    }
    j["rich"] = p.rich;
    j["edit_count"] = p.history.size();
    j["edited_ms"] = p.editedMs;
    j["create_ms"] = p.createMs;
    j["deleted"] = p.deleted;
    j["mine"] = !viewer.isEmpty() && p.authorSn == viewer;
    j["state"] = p.state;
    return j;
}

// Ids are growing numbers in text; list() relies on that to order posts of the same millisecond.
QString UgcPeer::newId() {
    return QString::number(++m_nextId);
}

// Returns the key of the first rule broken, or empty when the text and media may be stored. Length
// is tested first, then the sensitive word, then the media.
QString UgcPeer::refusal(const Area& a, const QString& kind, const QString& content, const Json& media, bool reply,
                         bool mayBeEmpty) const {
    const Json caps = capsOf(a, kind);
    const QString trimmed = content.trimmed();
    // Counts code points of the trimmed text, so an emoji that takes two UTF-16 units counts as
    // one character.
    const qint64 length = trimmed.toUcs4().size();
    const Json& replyCaps = caps.contains("reply") && caps["reply"].is_object() ? caps["reply"] : Json::object();
    // A reply has its own longest text where the limits name one: 300 under a comment, against 500
    // for the comment itself.
    const qint64 max = reply && replyCaps.contains("text_max") ? ud::integer(replyCaps, "text_max", 500)
                                                               : ud::integer(caps, "text_max", 500);
    if (length > max) return QStringLiteral("ugc.too_long");
    // With a text_min of 0, a review's empty text passes if there is media and is too short if
    // there is none. mayBeEmpty skips this for batch(), where the stars are enough.
    if (!mayBeEmpty && (length < ud::integer(caps, "text_min", 0) || (length == 0 && media.empty())))
        return QStringLiteral("ugc.too_short");
    if (!sensitiveWord.isEmpty() && content.contains(sensitiveWord, Qt::CaseInsensitive))
        return QStringLiteral("ugc.sensitive");
    if (!media.empty() && mediaLost) return QStringLiteral("ugc.media_lost");
    for (const Json& m : media) {
        const QString key = ud::text(m, "key");
        // Without the mediaExists hook any non-empty key is taken as present.
        if (key.isEmpty() || (mediaExists && !mediaExists(key))) return QStringLiteral("ugc.media_lost");
    }
    return {};
}

// Queues one automatic reply to a comment, written by answererSn or else by the first seeded
// author. A negative delay or no author at all turns it off.
void UgcPeer::scheduleAnswer(const QString& postid) {
    const QString who = !answererSn.isEmpty() ? answererSn : (authors.isEmpty() ? QString() : authors.first().sn);
    if (answerAfterMs < 0 || who.isEmpty()) return;
    QTimer::singleShot(answerAfterMs, m_context.get(), [this, postid, who] {
        // Looked up by id only when the timer fires, because by then the post may have been
        // deleted or moved in the list.
        const Post* to = post(postid);
        if (!to || to->deleted) return;
        Post r;
        r.postid = newId();
        r.type = to->type;
        r.target = to->target;
        r.form = 2;
        r.root = to->postid;
        r.replyTo = to->postid;
        r.authorSn = who;
        r.content = QStringLiteral("Thanks for the comment! What made you think so?");
        r.createMs = now();
        posts.append(r);
    });
}

// Calls.

SealedReply UgcPeer::areaCall(const Json& body, const QString& sn) {
    const int type = static_cast<int>(ud::integer(body, "type"));
    Json out = Json::array();
    for (const Json& t : ud::listAt(body, "targets")) {
        // Targets that cannot have an area are skipped, so the answer may hold fewer areas than
        // were asked for.
        if (const Area* a = area(type, jsonText(t))) out.push_back(areaJson(*a, sn));
    }
    return ud::ok(Json{{"areas", out}});
}

SealedReply UgcPeer::list(const Json& body, const QString& sn) {
    const Area* a = area(static_cast<int>(ud::integer(body, "type")), ud::text(body, "target"));
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    const QString kind = ud::text(body, "form");
    const QString sort = ud::text(body, "sort");
    const Json filter = body.value("filter", Json::object());
    QList<const Post*> shown;
    // Collects the matching thread starters as pointers into posts, which hold because nothing is
    // appended before the answer is built.
    for (const Post& p : posts) {
        if (p.type != a->type || p.target != a->target || !p.root.isEmpty() || kindOf(p.form) != kind) continue;
        if (!visible(p, sn)) continue;
        if (filter.is_object() && !filter.empty()) {
            const Json& stars = ud::listAt(filter, "stars");
            // The conditions of a filter all have to hold, but within stars any listed number is
            // enough. For media and tags each listed entry must be on the post.
            if (!stars.empty() && std::find(stars.begin(), stars.end(), Json(p.stars)) == stars.end()) continue;
            bool hasMedia = true;
            for (const Json& k : ud::listAt(filter, "media"))
                hasMedia = hasMedia && std::any_of(p.media.begin(), p.media.end(),
                                                   [&](const Json& m) { return ud::text(m, "kind") == jsonText(k); });
            if (!hasMedia) continue;
            bool hasTags = true;
            for (const Json& t : ud::listAt(filter, "tags")) hasTags = hasTags && p.tags.contains(jsonText(t));
            if (!hasTags) continue;
            if (ud::flag(filter, "followup") && p.followupId.isEmpty()) continue;
            if (ud::flag(filter, "featured") && !p.featured) continue;
        }
        shown.append(&p);
    }
    // Pinned posts lead in every order. "hot" and "useful" then compare likes, with time deciding
    // ties; every other sort goes by time alone, newest first.
    std::stable_sort(shown.begin(), shown.end(), [&](const Post* x, const Post* y) {
        if (x->pinned != y->pinned) return x->pinned > y->pinned;
        if ((sort == QLatin1String("hot") || sort == QLatin1String("useful")) && x->likers.size() != y->likers.size())
            return x->likers.size() > y->likers.size();
        // Two posts of the same millisecond: the later one first, as by time.
        if (x->createMs != y->createMs) return x->createMs > y->createMs;
        return x->postid.toLongLong() > y->postid.toLongLong();
    });
    // With 23 posts and a limit of 10 the pages start at 0, 10 and 20, with the cursors "10", "20"
    // and then empty. A limit outside 1 to 50 is pulled to the nearer end.
    const int from = ud::offsetOf(ud::text(body, "cursor"));
    const int limit = std::clamp(static_cast<int>(ud::integer(body, "limit", kPageSize)), 1, 50);
    const int preview = static_cast<int>(ud::integer(body, "preview", 2));
    Json items = Json::array();
    for (int i = from; i < shown.size() && i < from + limit; ++i) items.push_back(postJson(*shown[i], sn, preview));
    const bool more = from + limit < shown.size();
    Json out{{"items", items},
             {"cursor", more ? toStd(QString::number(from + limit)) : ""},
             {"sort", toStd(sort.isEmpty() ? (kind == QLatin1String("review") ? QStringLiteral("latest") : QStringLiteral("default")) : sort)}};
    // The area goes with the first page only; later pages add just items.
    if (from == 0) out["area"] = areaJson(*a, sn);
    return ud::ok(out);
}

// Pages through a thread in the order the replies were stored. Unlike list(), the cursor is the
// postid of the last reply sent, so replies arriving at the end do not shift the next page.
SealedReply UgcPeer::replies(const Json& body, const QString& sn) {
    const QString root = ud::text(body, "root");
    const Post* top = post(root);
    if (!top || top->deleted) return ud::failure(QStringLiteral("ugc.not_found"));
    const QString after = ud::text(body, "after");
    Json items = Json::array();
    bool passed = after.isEmpty(), more = false;
    for (const Post& r : posts) {
        if (r.root != root || r.form != 2 || !visible(r, sn) || r.postid == top->ownerReplyId) continue;
        if (!passed) {
            // Skips up to and including the reply named by the cursor, so the page starts with the
            // one after it.
            passed = r.postid == after;
            continue;
        }
        // One more visible reply beyond a full page is what proves that there is a next page; a
        // thread that ends exactly at the limit gets an empty cursor.
        if (items.size() >= static_cast<std::size_t>(kReplyPage)) {
            more = true;
            break;
        }
        items.push_back(postJson(r, sn, 0));
    }
    const QString last = items.empty() ? QString() : ud::text(items.back(), "postid");
    return ud::ok(Json{{"items", items}, {"cursor", more ? toStd(last) : ""}});
}

// Makes a comment, reply or note. Every check comes before the media is served and the post
// stored, so a refused call leaves no post behind.
SealedReply UgcPeer::create(const Json& body, const QString& sn) {
    Area* a = area(static_cast<int>(ud::integer(body, "type")), ud::text(body, "target"));
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    const int form = static_cast<int>(ud::integer(body, "form", 1));
    // Reviews are made by batch() and follow-ups by followup(), which check the order or the
    // review they belong to.
    if (form != 1 && form != 2 && form != 4) return ud::failure(QStringLiteral("ugc.not_allowed"));
    // A reply files under its root's kind: an answer to a review is the review's.
    const Post* to = form == 2 ? post(ud::text(body, "reply_to")) : nullptr;
    if (form == 2 && (!to || to->deleted || to->target != a->target))
        return ud::failure(QStringLiteral("ugc.not_found"));
    // The post that starts the thread, also when the answer is to a reply further down. It stays
    // null for a post that is no reply.
    const Post* top = to && !to->root.isEmpty() ? post(to->root) : to;
    const QString kind = top && top->form == 3 ? QStringLiteral("review") : kindOf(form);
    // remove() is true just once for each kind set, so the area closes at the very moment of
    // posting: the app saw it open and is now refused as closed.
    if (closeOnPost.remove(kind)) a->states[kind] = QStringLiteral("closed");
    if (a->states.value(kind) != QLatin1String("open")) return ud::failure(QStringLiteral("ugc.closed"));
    if (blocked(*a, sn)) return ud::failure(QStringLiteral("ugc.blocked"));
    // Reviews in reply mode 2 take one answer, from the target's owner.
    if (kind == QLatin1String("review") && form == 2) {
        const Json caps = capsOf(*a, kind);
        const Json& reply = caps.contains("reply") && caps["reply"].is_object() ? caps["reply"] : Json::object();
        // Anyone but the owner is refused, and so is the owner once an answer is recorded.
        if (ud::integer(reply, "mode", 0) == 2 && (sn != a->ownerSn || !top->ownerReplyId.isEmpty()))
            return ud::failure(QStringLiteral("ugc.not_allowed"));
    }
    Post p;
    if (form == 2) {
        // Threads are flat: root is always the first post, and replyTo the one answered. Answering
        // reply 12 in thread 10 stores root 10 and replyTo 12.
        p.root = to->root.isEmpty() ? to->postid : to->root;
        p.replyTo = to->postid;
    }
    const Json media = ud::listAt(body, "media");
    if (const QString why = refusal(*a, kind, ud::text(body, "content"), media, form == 2); !why.isEmpty())
        return ud::failure(why);
    const QString quote = ud::text(body, "quote_id");
    if (!quote.isEmpty() && !post(quote)) return ud::failure(QStringLiteral("ugc.not_found"));
    serveMedia(media);
    p.postid = newId();
    p.type = a->type;
    p.target = a->target;
    p.form = form;
    p.authorSn = sn;
    p.content = ud::text(body, "content").trimmed();
    p.media = media;
    p.quoteId = quote;
    // Only mention segments are kept; anything else in the rich list is dropped without an error.
    for (const Json& seg : ud::listAt(body, "rich"))
        if (ud::text(seg, "t") == QLatin1String("mention")) p.rich.push_back(seg);
    if (body.contains("attrs") && body["attrs"].is_object()) p.attrs = body["attrs"];
    p.createMs = now();
    // The hook sees the finished post. A held one is stored and returned to its author, but
    // visible() hides it from everyone else.
    if (holdBack && holdBack(p)) p.state = 2;
    posts.append(p);
    // Holds only until the next append. The automatic answer comes from a timer, so it cannot
    // append before the reply below is built.
    const Post& stored = posts.last();
    // An owner's answer to a review is its reply.
    if (form == 2 && sn == a->ownerSn)
        if (Post* top = post(stored.root); top && top->form == 3 && top->ownerReplyId.isEmpty())
            top->ownerReplyId = stored.postid;
    // Only a thread's first comment under news draws an automatic answer, and never one the
    // answerer wrote.
    if (form == 1 && a->type == kNewsType && sn != answererSn) scheduleAnswer(stored.postid);
    return ud::ok(postJson(stored, sn, 0));
}

SealedReply UgcPeer::edit(const Json& body, const QString& sn) {
    Post* p = post(ud::text(body, "postid"));
    if (!p || p->deleted) return ud::failure(QStringLiteral("ugc.not_found"));
    if (p->authorSn != sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    Area* a = area(p->type, p->target);
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    const Json caps = capsOf(*a, kindOf(p->form));
    // Limits without an edit entry give 0 minutes, which closes editing as soon as time has moved
    // on.
    const qint64 minutes = ud::integer(caps.value("edit", Json::object()), "minutes");
    // A comment may be edited for 10 minutes, so 600,000 ms after its creation is still in time
    // and 600,001 is too late. Time runs from the creation, not from the last edit.
    if (now() - p->createMs > minutes * 60'000) return ud::failure(QStringLiteral("ugc.edit_expired"));
    // An edit changes the text only, so it is checked against the media the post already has.
    if (const QString why = refusal(*a, kindOf(p->form), ud::text(body, "content"), p->media, p->form == 2);
        !why.isEmpty())
        return ud::failure(why);
    // Keeps the version being replaced, with the time it was written. Created at 1000 and edited
    // at 5000 and 9000, a post has a history of 1000 and 5000 and an editedMs of 9000.
    p->history.append({p->content, p->stars, p->editedMs ? p->editedMs : p->createMs});
    p->content = ud::text(body, "content").trimmed();
    p->rich = Json::array();
    for (const Json& seg : ud::listAt(body, "rich"))
        if (ud::text(seg, "t") == QLatin1String("mention")) p->rich.push_back(seg);
    p->editedMs = now();
    return ud::ok(postJson(*p, sn, 0));
}

// Only the review's author may add to it, and only once: followupId is checked, and it stays set
// when the follow-up is deleted.
SealedReply UgcPeer::followup(const Json& body, const QString& sn) {
    Post* root = post(ud::text(body, "root"));
    if (!root || root->deleted || root->form != 3) return ud::failure(QStringLiteral("ugc.not_found"));
    if (root->authorSn != sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    if (!root->followupId.isEmpty()) return ud::failure(QStringLiteral("ugc.followup_exists"));
    const Area* a = area(root->type, root->target);
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    const Json media = ud::listAt(body, "media");
    if (const QString why = refusal(*a, QStringLiteral("review"), ud::text(body, "content"), media, false);
        !why.isEmpty())
        return ud::failure(why);
    serveMedia(media);
    Post f;
    f.postid = newId();
    f.type = root->type;
    f.target = root->target;
    f.form = 7;
    f.root = root->postid;
    f.authorSn = sn;
    f.content = ud::text(body, "content").trimmed();
    f.media = media;
    f.createMs = now();
    f.state = holdFollowups ? 2 : 1;
    // Set before the append below, after which root may no longer point at the review.
    root->followupId = f.postid;
    posts.append(f);
    return ud::ok(postJson(posts.last(), sn, 0));
}

// The author or the area's owner may delete. The post is only marked, so replies and quotes that
// name it can still be resolved.
SealedReply UgcPeer::remove(const Json& body, const QString& sn) {
    Post* p = post(ud::text(body, "postid"));
    if (!p || p->deleted) return ud::failure(QStringLiteral("ugc.not_found"));
    const Area* a = area(p->type, p->target);
    if (p->authorSn != sn && !(a && a->ownerSn == sn)) return ud::failure(QStringLiteral("ugc.not_allowed"));
    p->deleted = true;
    return ud::ok();
}

// Likers are a set, so liking twice counts once and taking back a like that was never given
// changes nothing.
SealedReply UgcPeer::like(const Json& body, const QString& sn) {
    Post* p = post(ud::text(body, "postid"));
    if (!p || p->deleted) return ud::failure(QStringLiteral("ugc.not_found"));
    if (ud::flag(body, "on")) {
        p->likers.insert(sn);
    } else {
        p->likers.remove(sn);
    }
    return ud::ok(Json{{"likes", p->likers.size()}});
}

SealedReply UgcPeer::vote(const Json& body, const QString& sn) {
    Post* p = post(ud::text(body, "postid"));
    if (!p || p->deleted || p->form != 4) return ud::failure(QStringLiteral("ugc.not_found"));
    // Larger values are pulled into -1 to 1, so 5 counts as a plain up vote and 0 takes the vote
    // back.
    const int v = static_cast<int>(std::clamp<qint64>(ud::integer(body, "vote"), -1, 1));
    // Taken out of both sets first, so that a changed vote moves from one side to the other and
    // never counts on both.
    p->likers.remove(sn);
    p->dislikers.remove(sn);
    if (v > 0) p->likers.insert(sn);
    if (v < 0) p->dislikers.insert(sn);
    p->votes.insert(sn, v);
    return ud::ok(Json{{"likes", p->likers.size()}, {"dislikes", p->dislikers.size()}});
}

// Only the area's owner may pin, the author included only if they are that owner. list() puts
// pinned posts first.
SealedReply UgcPeer::pin(const Json& body, const QString& sn) {
    Post* p = post(ud::text(body, "postid"));
    if (!p || p->deleted) return ud::failure(QStringLiteral("ugc.not_found"));
    const Area* a = area(p->type, p->target);
    if (!a || a->ownerSn != sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    p->pinned = ud::flag(body, "on") ? 1 : 0;
    return ud::ok();
}

SealedReply UgcPeer::report(const Json& body, const QString& sn) {
    if (!post(ud::text(body, "targetid"))) return ud::failure(QStringLiteral("ugc.not_found"));
    // Stored as it was sent, with the reporter's account added, for a test to look at.
    Json r = body;
    r["sn"] = toStd(sn);
    reports.append(r);
    return ud::ok();
}

// Adds a mute or a block. The person is named by one of their posts, so an anonymous author can be
// muted without the app ever learning who it is. Blocking needs the owner of the post's area;
// muting is open to anyone but the author.
SealedReply UgcPeer::addRel(bool block, const Json& body, const QString& sn) {
    const Post* p = post(ud::text(body, "postid"));
    if (!p) return ud::failure(QStringLiteral("ugc.not_found"));
    if (p->authorSn == sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    if (block) {
        const Area* a = area(p->type, p->target);
        if (!a || a->ownerSn != sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    }
    QList<Rel>& list = block ? blocks : mutes;
    const QString who = p->authorSn;
    // A repeated call succeeds but adds nothing, so delRel() and the lists see each person once,
    // with the first time kept.
    if (std::none_of(list.begin(), list.end(), [&](const Rel& r) { return r.ownerSn == sn && r.userid == who; }))
        list.append({sn, who, now()});
    return ud::ok();
}

SealedReply UgcPeer::delRel(bool block, const Json& body, const QString& sn) {
    QList<Rel>& list = block ? blocks : mutes;
    QString who = ud::text(body, "userid");
    const QString ref = ud::text(body, "ref");
    if (who.isEmpty() && !ref.isEmpty()) who = ref;  // a gone account is named by its reference
    const auto before = list.size();
    list.removeIf([&](const Rel& r) { return r.ownerSn == sn && r.userid == who; });
    // Nothing removed means that there was no such entry, which is answered as not found.
    if (list.size() == before) return ud::failure(QStringLiteral("ugc.not_found"));
    return ud::ok();
}

SealedReply UgcPeer::rels(bool block, const Json& body, const QString& sn) const {
    QList<const Rel*> mine;
    // Entries are stored oldest first; prepending turns them round, so the latest mute or block
    // heads the first page.
    for (const Rel& r : block ? blocks : mutes)
        if (r.ownerSn == sn) mine.prepend(&r);
    const int from = ud::offsetOf(ud::text(body, "cursor"));
    Json items = Json::array();
    for (int i = from; i < mine.size() && i < from + kPageSize; ++i) {
        const Rel& r = *mine[i];
        const auto a = accountOf(r.userid);
        if (a) {
            items.push_back({{"userid", toStd(a->sn)},
                             {"sn", toStd(a->sn)},
                             {"name", toStd(a->name)},
                             {"avatar", toStd(a->avatar)},
                             {"gone", false},
                             {"ref", ""},
                             {"at_ms", r.atMs}});
        } else {
            // An account no longer found has no id or name to show. Its stored id goes into "ref",
            // the value delRel() accepts to remove it.
            items.push_back({{"userid", ""},
                             {"sn", ""},
                             {"name", ""},
                             {"avatar", ""},
                             {"gone", true},
                             {"ref", toStd(r.userid)},
                             {"at_ms", r.atMs}});
        }
    }
    const bool more = from + kPageSize < mine.size();
    return ud::ok(Json{{"items", items}, {"cursor", more ? toStd(QString::number(from + kPageSize)) : ""}});
}

// Matches any part of the name, ignoring case, or the beginning of the account number. An empty
// query lists people too, ten at most, seeded authors first and never the one asking.
SealedReply UgcPeer::mentions(const Json& body, const QString& sn) const {
    const QString q = ud::text(body, "q").trimmed();
    QList<Account> all = authors;
    if (accounts) all += accounts();
    Json items = Json::array();
    QSet<QString> seen;
    for (const Account& a : all) {
        // A person may be both a seeded author and an account; the first one found is kept.
        if (a.sn == sn || seen.contains(a.sn)) continue;
        if (!q.isEmpty() && !a.name.contains(q, Qt::CaseInsensitive) && !a.sn.startsWith(q)) continue;
        seen.insert(a.sn);
        items.push_back(
            {{"userid", toStd(a.sn)}, {"sn", toStd(a.sn)}, {"name", toStd(a.name)}, {"avatar", toStd(a.avatar)}});
        if (items.size() >= 10) break;
    }
    return ud::ok(Json{{"items", items}});
}

SealedReply UgcPeer::tags(const Json& body) const {
    const qint64 type = ud::integer(body, "type");
    Json items = Json::array();
    // Only stores and products have tags to pick; any other type gets an empty list, not an error.
    if (type == kStoreType || type == kProductType) {
        for (const char* t : {"Good value", "Fast delivery", "As described", "Well packed", "Friendly seller"})
            items.push_back({{"id", t}, {"name", t}});
    }
    return ud::ok(Json{{"items", items}});
}

// Lists the earlier versions, oldest first with seq from 1. The current text is not among them, so
// a post never edited gives an empty list.
SealedReply UgcPeer::history(const Json& body) const {
    const Post* p = post(ud::text(body, "postid"));
    if (!p) return ud::failure(QStringLiteral("ugc.not_found"));
    Json items = Json::array();
    int seq = 0;
    for (const Edit& e : p->history)
        items.push_back({{"content", toStd(e.content)}, {"stars", e.stars}, {"edit_ms", e.editMs}, {"seq", ++seq}});
    return ud::ok(Json{{"items", items}});
}

// Keeps one reason per account and target: a second rant replaces the first, and reason 0
// withdraws it. The answer is the number of accounts that now have one.
SealedReply UgcPeer::rant(const Json& body, const QString& sn) {
    const Area* a = area(static_cast<int>(ud::integer(body, "type")), ud::text(body, "target"));
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    if (a->states.value(QStringLiteral("rant")) != QLatin1String("open"))
        return ud::failure(QStringLiteral("ugc.closed"));
    const int reason = static_cast<int>(ud::integer(body, "reason"));
    const QString key = ud::areaKey(a->type, a->target) + QLatin1Char('|') + sn;
    if (reason == 0) {
        rants.remove(key);
    } else {
        const auto& known = ud::reasons();
        if (std::none_of(known.begin(), known.end(), [&](const auto& r) { return r.first == reason; }))
            return ud::failure(QStringLiteral("ugc.bad_reason"));
        rants.insert(key, reason);
    }
    // The closing bar keeps targets apart: without it, the prefix for target 12 would also match
    // the keys of target 123.
    const QString prefix = ud::areaKey(a->type, a->target) + QLatin1Char('|');
    int count = 0;
    for (auto it = rants.cbegin(); it != rants.cend(); ++it)
        if (it.key().startsWith(prefix)) ++count;
    return ud::ok(Json{{"count", count}});
}

SealedReply UgcPeer::setSwitch(const Json& body, const QString& sn) {
    Area* a = area(static_cast<int>(ud::integer(body, "type")), ud::text(body, "target"));
    if (!a) return ud::failure(QStringLiteral("ugc.not_found"));
    // An area without an owner has nobody who may switch it, so the empty owner is refused first.
    if (a->ownerSn.isEmpty() || a->ownerSn != sn) return ud::failure(QStringLiteral("ugc.not_allowed"));
    const QString kind = ud::text(body, "form");
    if (!a->states.contains(kind)) return ud::failure(QStringLiteral("ugc.not_found"));
    a->states[kind] = ud::flag(body, "on") ? QStringLiteral("open") : QStringLiteral("closed");
    return ud::ok(Json{{"area", areaJson(*a, sn)}});
}

// Mixes real posts and rants with filler computed from the target, so that a chart has something
// to draw without any activity.
SealedReply UgcPeer::stats(const Json& body) const {
    if (ud::integer(body, "type") != kNewsType) return ud::failure(QStringLiteral("ugc.not_found"));
    const QString target = ud::text(body, "target");
    const qint64 days = ud::integer(body, "days", 7);
    if (days != 7 && days != 30 && days != 90) return ud::failure(QStringLiteral("ugc.bad_days"));
    // Whole-number division drops the time of day, leaving midnight UTC of the current day.
    const qint64 today = now() / ud::kDayMs * ud::kDayMs;
    // The filler depends only on the target and the day's place in the window, so asking twice
    // gives the same figures.
    const uint seed = qHash(target);
    Json series = Json::array();
    qint64 windowPosts = 0;
    // Counts down so that the oldest day comes first and today, i = 0, last.
    for (qint64 i = days - 1; i >= 0; --i) {
        const qint64 day = today - i * ud::kDayMs;
        // Always 0 to 8. With a seed of 100, today gives 100 / 3 = 33 and 33 % 9 = 6, and six days
        // back gives 100 / 9 + 42 = 53 and 53 % 9 = 8.
        const int n = static_cast<int>((seed / (i + 3) + static_cast<uint>(i) * 7u) % 9u);
        int real = 0;
        for (const Post& p : posts)
            if (p.type == kNewsType && p.target == target && !p.deleted && p.createMs >= day &&
                p.createMs < day + ud::kDayMs)
                ++real;
        Json point{{"day_ms", day}, {"posts", n + real}, {"reviews", 0}, {"rants", n % 3}};
        // A day without filler posts has no average at all. Otherwise it lies between 3.0 and 4.6;
        // the 6 from the example gives 3.0 + 1 * 0.4 = "3.4".
        if (n > 0) point["avg"] = toStd(QString::number(3.0 + (n % 5) * 0.4, 'f', 1));
        windowPosts += n + real;
        series.push_back(point);
    }
    int comments = 0, notes = 0, rantCount = 0;
    QMap<int, int> byReason;
    // Everything under the target that is not a note counts as a comment, replies included.
    for (const Post& p : posts)
        if (p.type == kNewsType && p.target == target && !p.deleted) (p.form == 4 ? notes : comments) += 1;
    const QString prefix = ud::areaKey(kNewsType, target) + QLatin1Char('|');
    for (auto it = rants.cbegin(); it != rants.cend(); ++it)
        if (it.key().startsWith(prefix)) {
            ++rantCount;
            byReason[it.value()] += 1;
        }
    Json reasons = Json::array();
    // Each reason adds filler to the real count: with a seed of 100, reason 1 gets 100 % 3 = 1 and
    // reason 4 gets 100 % 6 = 4.
    for (const auto& [code, name] : ud::reasons())
        reasons.push_back({{"id", code}, {"name", name}, {"count", byReason.value(code) + (seed % (code + 2))}});
    return ud::ok(Json{
        {"tz", "UTC"},
        {"days", days},
        {"series", series},
        {"totals", {{"comments", comments}, {"notes", notes}, {"rants", rantCount}, {"reviews", 0}, {"followups", 0}}},
        {"tags", Json::array()},
        {"rant_reasons", reasons},
        {"window", {{"posts", windowPosts}, {"reviews", 0}, {"rants", rantCount}}}});
}

// Posts the reviews of one delivered order. Each item stands alone: a bad one is noted in failed
// and the rest still go through. postids keeps the order of the items, with 0 in the place of a
// failed one, so the app can match them by position.
SealedReply UgcPeer::batch(const Json& body, const QString& sn) {
    const QString ref = ud::text(body, "source_ref");
    const auto lines = deliveredLines ? deliveredLines(sn, ref) : std::nullopt;
    // Without the hook, or for an order it does not give lines for, the whole call is refused.
    if (!lines) return ud::failure(QStringLiteral("ugc.bad_source"));
    Json postids = Json::array(), failed = Json::array();
    int index = -1;
    for (const Json& item : ud::listAt(body, "items")) {
        // Raised before any check can skip the item, so the index in failed always matches the
        // list that was sent.
        ++index;
        const int type = static_cast<int>(ud::integer(item, "type"));
        const QString target = ud::text(item, "target");
        QString sub = ud::text(item, "source_sub");
        auto fail = [&](const char* key) {
            postids.push_back(0);
            failed.push_back({{"index", index}, {"key", key}});
        };
        // A store must be the seller of some line. A product must be on a line, and on the very
        // line named if the item names one.
        const bool known = std::any_of(lines->begin(), lines->end(), [&](const OrderLine& l) {
            if (type == kStoreType) return l.merchantid == target;
            return type == kProductType && l.productid == target &&
                   (sub.isEmpty() || sub == QStringLiteral("l:") + l.lineid);
        });
        // A product's review is of one order line: without the line named, the first line of that product.
        if (known && type == kProductType && sub.isEmpty())
            for (const OrderLine& l : *lines)
                if (l.productid == target) {
                    sub = QStringLiteral("l:") + l.lineid;
                    break;
                }
        Area* a = known ? area(type, target) : nullptr;
        if (!a) {
            fail("ugc.not_found");
            continue;
        }
        // Run for each item after the previous one was stored, so the same product line twice in
        // one call fails the second time. A deleted review may be written again.
        const bool again = std::any_of(posts.begin(), posts.end(), [&](const Post& p) {
            return p.form == 3 && !p.deleted && p.sourceRef == ref && p.type == type && p.target == target &&
                   p.sourceSub == sub;
        });
        if (again) {
            fail("ugc.already_posted");
            continue;
        }
        const int stars = static_cast<int>(ud::integer(item, "stars"));
        // areaJson() uses the stars as an index, and a review without them has no meaning here, so
        // 0 from a missing field is refused too.
        if (stars < 1 || stars > 5) {
            fail("ugc.bad_stars");
            continue;
        }
        const Json media = ud::listAt(item, "media");
        const QString content = ud::text(item, "content");
        // Stars alone make a review: no shortest text here.
        if (const QString why = refusal(*a, QStringLiteral("review"), content, media, false, true); !why.isEmpty()) {
            // The temporary string lives until the call ends, and fail() copies the text into the
            // JSON, so the pointer does not outlast it.
            fail(toStd(why).c_str());
            continue;
        }
        serveMedia(media);
        Post p;
        p.postid = newId();
        p.type = type;
        p.target = target;
        p.form = 3;
        p.authorSn = sn;
        p.anon = ud::flag(item, "anon");
        p.content = content.trimmed();
        p.media = media;
        p.stars = stars;
        if (item.contains("dims") && item["dims"].is_object()) p.dims = item["dims"];
        for (const Json& t : ud::listAt(item, "tags")) p.tags << jsonText(t);
        p.createMs = now();
        p.sourceRef = ref;
        p.sourceSub = sub;
        if (holdBack && holdBack(p)) p.state = 2;
        posts.append(p);
        postids.push_back(toStd(p.postid));
    }
    return ud::ok(Json{{"postids", postids}, {"failed", failed}});
}

// Tells which parts of each order have a review. Orders that the hook does not give lines for are
// left out of all three results.
SealedReply UgcPeer::reviewed(const Json& body, const QString& sn) const {
    Json items = Json::object(), done = Json::array(), pending = Json::array();
    for (const Json& r : ud::listAt(body, "source_refs")) {
        const QString ref = jsonText(r);
        const auto lines = deliveredLines ? deliveredLines(sn, ref) : std::nullopt;
        if (!lines) continue;
        Json list = Json::array();
        bool all = true;
        auto has = [&](int type, const QString& target, const QString& sub) {
            return std::any_of(posts.begin(), posts.end(), [&](const Post& p) {
                return p.form == 3 && !p.deleted && p.sourceRef == ref && p.type == type && p.target == target &&
                       p.sourceSub == sub;
            });
        };
        QSet<QString> stores;
        for (const OrderLine& l : *lines) {
            // The same "l:" form that batch() stores, so a review sent without a line is found
            // under the first line of its product.
            const QString sub = QStringLiteral("l:") + l.lineid;
            const bool got = has(kProductType, l.productid, sub);
            all = all && got;
            list.push_back({{"type", kProductType},
                            {"target", toStd(l.productid)},
                            {"source_sub", toStd(sub)},
                            {"reviewed", got}});
            // A set, because several lines may come from one store, which needs a single review.
            stores.insert(l.merchantid);
        }
        for (const QString& m : stores) {
            const bool got = has(kStoreType, m, QString());
            // An order is done only when every line and every store has its review: two products
            // of one store take three.
            all = all && got;
            list.push_back({{"type", kStoreType}, {"target", toStd(m)}, {"reviewed", got}});
        }
        items[toStd(ref)] = list;
        (all ? done : pending).push_back(toStd(ref));
    }
    return ud::ok(Json{{"items", items}, {"reviewed", done}, {"pending", pending}});
}

// The names are the same English ones for each language; only the dictionary's language differs.
// The ids are the codes that rant() accepts, as text.
void UgcPeer::putReasons(DataPeer& data) const {
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) {
        Json items = Json::array();
        for (const auto& [code, name] : ud::reasons())
            items.push_back({{"id", toStd(QString::number(code))}, {"name", name}});
        data.putDict(QString::fromLatin1(kReasonDict), QString::fromLatin1(lang),
                     Json{{"name", kReasonDict}, {"version", "1"}, {"maxdepth", 1}, {"items", items}});
    }
}

// Fills the peer with authors, reviews and news threads and returns a line describing them.
// Everything is computed from counters, so apart from the clock and the hooks each run gives the
// same content. Authors are replaced, but posts are added to those already there.
QStringList UgcPeer::seedDemo(const QString& store, const QStringList& products, const QStringList& newsTargets) {
    static const char* const names[] = {"Aisha Rahman", "Ben Carter",  "Chen Wei",
                                        "Dina Lopez",   "Eko Santoso", "Farah Idris"};
    static const QColor colours[] = {QColor(0xE5, 0x73, 0x73), QColor(0x64, 0xB5, 0xF6), QColor(0x81, 0xC7, 0x84),
                                     QColor(0xFF, 0xB7, 0x4D), QColor(0xBA, 0x68, 0xC8), QColor(0x4D, 0xB6, 0xAC)};
    authors.clear();
    for (int i = 0; i < 6; ++i) {
        // The numbers run from 77001 to 77006.
        const QString sn = QStringLiteral("7700%1").arg(i + 1);
        // An author's picture is an account picture, where the app's avatars come from.
        const QString initial = QString::fromUtf8(names[i]).left(1);
        const QString avatar = keepAvatar ? keepAvatar(sn, ud::picture(colours[i], initial, 96, 96)) : QString();
        authors.append({sn, QString::fromUtf8(names[i]), avatar});
    }
    const qint64 t0 = now();
    // Returns the id rather than a pointer, because the next post added may move the ones before
    // it.
    auto add = [&](Post p) {
        p.postid = newId();
        posts.append(p);
        return p.postid;
    };
    static const char* const texts[] = {
        "Exactly as described and it arrived two days early. Would buy again.",
        "Good quality for the price. The colour is a little darker than the photos.",
        "Packed very well, nothing was damaged. Friendly seller too.",
        "Okay overall, but the size runs small. Order one up.",
        "Really happy with this one, my family loves it!",
        "Decent, though delivery took longer than promised.",
    };
    static const char* const tagSets[][2] = {{"As described", "Fast delivery"},  {"Good value", ""},
                                             {"Well packed", "Friendly seller"}, {"", ""},
                                             {"Good value", "As described"},     {"Fast delivery", ""}};
    // Runs on over all targets while i starts anew for each, so that two targets do not get the
    // same reviews.
    int n = 0;
    QStringList targets = products.mid(0, 4);
    auto seedReviews = [&](int type, const QString& target) {
        // Called for its effect: the area and its owner exist even before the app asks for them.
        area(type, target);
        for (int i = 0; i < 6; ++i, ++n) {
            Post p;
            p.type = type;
            p.target = target;
            p.form = 3;
            p.authorSn = authors[(i + n) % 6].sn;
            p.anon = i == 3;
            p.content = QString::fromUtf8(texts[(i + n) % 6]);
            // For the first target, with n from 0 to 5, this gives 5, 2, 4, 5, 3 and 2 stars. At
            // most 3 is taken off, so the result stays within 2 to 5.
            p.stars = 5 - ((i * 2 + n) % 4 == 3 ? 3 : (i + n) % 3);
            // Every second review rates the quality one below its stars, but never under 1, so the
            // averages of the two dimensions differ.
            p.dims = Json{{"quality", std::max(1, p.stars - (i % 2))}, {"service", p.stars}};
            for (const char* t : tagSets[(i + n) % 6])
                if (*t) p.tags << QString::fromUtf8(t);
            if (i % 2 == 0) {
                // Reviews 0, 2 and 4 get 1, 3 and 2 pictures; the odd ones have none, which leaves
                // the media filter something to exclude.
                for (int k = 0; k < 1 + i % 3; ++k) {
                    const QString key = QStringLiteral("r%1_%2.png").arg(n).arg(k);
                    // Served under "media/" plus the key, the path that mediaBaseShown() and the
                    // key give when no other base is set.
                    servePicture(QStringLiteral("media/") + key, colours[(n + k) % 6],
                                 p.tags.value(0, QStringLiteral("Photo")), 480, 360);
                    p.media.push_back({{"kind", "image"},
                                       {"key", toStd(key)},
                                       {"thumb", toStd(mediaBaseShown() + key)},
                                       {"w", 480},
                                       {"h", 360}});
                }
            }
            p.featured = i == 0;
            // Each review is three days older than the one before, less n hours on top: the first
            // target starts with 3 days, then 6 days and 1 hour. The review with i = 0 is thus a
            // target's newest.
            p.createMs = t0 - (i + 1) * 3 * ud::kDayMs - n * 3'600'000;
            const QString id = add(p);
            // Gives 2, 1, 0, 3, 2 and 1 likes, so sorting by "useful" differs from sorting by
            // time.
            for (int k = 0; k < (6 - i) % 4; ++k) post(id)->likers.insert(authors[k].sn);
        }
    };
    if (!store.isEmpty()) {
        seedReviews(kStoreType, store);
        // The store's newest review has its owner's answer, the next one its author's follow-up and an edit.
        const Area* a = area(kStoreType, store);
        QList<Post*> latest;
        for (Post& p : posts)
            if (p.type == kStoreType && p.target == store && p.form == 3) latest.append(&p);
        if (latest.size() >= 2) {
            // The ids are copied because add() below may move the posts that latest points at.
            const QString first = latest[0]->postid, second = latest[1]->postid;
            if (a && !a->ownerSn.isEmpty()) {
                Post reply;
                reply.type = kStoreType;
                reply.target = store;
                reply.form = 2;
                reply.root = reply.replyTo = first;
                reply.authorSn = a->ownerSn;
                reply.content = QStringLiteral("Thank you! Glad it arrived early, see you next time.");
                reply.createMs = post(first)->createMs + 3'600'000;
                const QString id = add(reply);
                // The link marks the reply as the owner's answer, so postJson() sends it apart
                // from the other replies, and create() refuses a second one.
                post(first)->ownerReplyId = id;
            }
            Post f;
            f.type = kStoreType;
            f.target = store;
            f.form = 7;
            f.root = second;
            f.authorSn = post(second)->authorSn;
            f.content = QStringLiteral("Two weeks on: still holding up well after daily use.");
            f.createMs = post(second)->createMs + 2 * ud::kDayMs;
            const QString fid = add(f);
            // Looked up again, since adding the follow-up may have moved the review.
            Post* reviewed = post(second);
            reviewed->followupId = fid;
            reviewed->editedMs = reviewed->createMs + 600'000;
            // Recorded as an edit ten minutes after posting, with the original time on the earlier
            // version, the same shape that edit() leaves.
            reviewed->history.append({reviewed->content, reviewed->stars, reviewed->createMs});
        }
    }
    for (const QString& pid : targets) seedReviews(kProductType, pid);
    for (const QString& target : newsTargets) {
        area(kNewsType, target);
        // Comment i gets i replies, so each target has threads of 0 to 3 replies, and with the
        // note 4 + 6 + 1 = 11 posts. The comments are 4, 3, 2 and 1 hours old.
        for (int i = 0; i < 4; ++i) {
            Post c;
            c.type = kNewsType;
            c.target = target;
            c.form = 1;
            c.authorSn = authors[i].sn;
            c.content = i == 1 ? QStringLiteral("Interesting read, thanks @%1!").arg(authors[0].name)
                               : QString::fromUtf8(texts[i]).section(QLatin1Char('.'), 0, 0) + QLatin1Char('.');
            if (i == 1)
                c.rich = Json::array({{{"t", "mention"},
                                       {"at", 22},
                                       {"len", authors[0].name.size() + 1},
                                       {"uid", toStd(authors[0].sn)}}});
            c.createMs = t0 - (4 - i) * 3'600'000;
            const QString root = add(c);
            for (int k = 0; k < i; ++k) {
                Post r;
                r.type = kNewsType;
                r.target = target;
                r.form = 2;
                r.root = root;
                // The first reply answers the comment and each later one the reply before it,
                // which is the last post added. That gives replies with a reply_name to show.
                r.replyTo = k == 0 ? root : posts.last().postid;
                // k is at most 2, so the shift of 1 to 3 never lands on the comment's own author.
                r.authorSn = authors[(i + k + 1) % 6].sn;
                r.content = k == 0 ? QStringLiteral("Agreed.") : QStringLiteral("Not sure about that part.");
                r.createMs = c.createMs + (k + 1) * 600'000;
                add(r);
            }
        }
        Post note;
        note.type = kNewsType;
        note.target = target;
        note.form = 4;
        note.authorSn = authors[4].sn;
        note.content = QStringLiteral("Context: the figures quoted here are from last year's report.");
        note.attrs = {{"source_url", "https://example.org/report"}};
        note.createMs = t0 - 7'200'000;
        add(note);
    }
    return {QStringLiteral("ugc: %1 authors; reviews with stars, tags and pictures on store %2 and %3 of its products;"
                           " threads under news %4; every new account has muted %5 and %6")
                .arg(authors.size())
                .arg(store)
                .arg(targets.size())
                .arg(newsTargets.join(QLatin1Char(',')))
                .arg(authors[4].name, authors[5].name)};
}

// Mutes the last two seeded authors for a new account, so its list of muted people is not empty.
// Running it again adds nothing, and before seedDemo() there are no authors to mute.
void UgcPeer::seedAccount(const QString& sn) {
    for (int i = 4; i < 6 && i < authors.size(); ++i) {
        const QString who = authors[i].sn;
        if (std::none_of(mutes.begin(), mutes.end(), [&](const Rel& r) { return r.ownerSn == sn && r.userid == who; }))
            mutes.append({sn, who, now() - (6 - i) * ud::kDayMs});
    }
}

SealedReply UgcPeer::answer(const QString& path, const SealedCall& call) {
    // Counted before anything can refuse, so a refused call is counted as well.
    m_posts[path] += 1;
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString sn = call.session.sn;
    if (refusePaths.contains(path)) return ud::failure(QStringLiteral("ugc.not_allowed"));
    if (path == QLatin1String("/ugc/area")) return areaCall(body, sn);
    if (path == QLatin1String("/ugc/list")) return list(body, sn);
    if (path == QLatin1String("/ugc/replies")) return replies(body, sn);
    if (path == QLatin1String("/ugc/tags")) return tags(body);
    if (path == QLatin1String("/ugc/history")) return history(body);
    if (path == QLatin1String("/ugc/stats")) return stats(body);
    // The calls above may be read without signing in; everything below needs an account. The
    // handlers rely on it: an empty account would equal the empty owner of an area that has none.
    if (sn.isEmpty()) return ud::failure(QStringLiteral("ugc.login_required"));
    if (path == QLatin1String("/ugc/post")) return create(body, sn);
    if (path == QLatin1String("/ugc/edit")) return edit(body, sn);
    if (path == QLatin1String("/ugc/followup")) return followup(body, sn);
    if (path == QLatin1String("/ugc/delete")) return remove(body, sn);
    if (path == QLatin1String("/ugc/like")) return like(body, sn);
    if (path == QLatin1String("/ugc/note/vote")) return vote(body, sn);
    if (path == QLatin1String("/ugc/pin")) return pin(body, sn);
    if (path == QLatin1String("/report")) return report(body, sn);
    if (path == QLatin1String("/ugc/block") || path == QLatin1String("/ugc/mute"))
        return addRel(path == QLatin1String("/ugc/block"), body, sn);
    if (path == QLatin1String("/ugc/unblock") || path == QLatin1String("/ugc/unmute"))
        return delRel(path == QLatin1String("/ugc/unblock"), body, sn);
    if (path == QLatin1String("/ugc/blocks") || path == QLatin1String("/ugc/mutes"))
        return rels(path == QLatin1String("/ugc/blocks"), body, sn);
    if (path == QLatin1String("/ugc/mention/search")) return mentions(body, sn);
    if (path == QLatin1String("/ugc/rant")) return rant(body, sn);
    if (path == QLatin1String("/ugc/target/switch")) return setSwitch(body, sn);
    if (path == QLatin1String("/ugc/post/batch")) return batch(body, sn);
    // Any path not matched above ends here, not only "/ugc/reviewed", so a path added to install()
    // needs its own line before this one.
    return reviewed(body, sn);
}

QString UgcPeer::mediaBaseShown() const {
    return mediaBase.isEmpty() ? m_base + QStringLiteral("/dev/ugc/media/") : mediaBase;
}

// The handlers keep a pointer to this object, so it must live as long as the api can receive
// calls.
void UgcPeer::install(TestPeer& api) {
    m_base = api.baseUrl().toString();
    static const char* const paths[] = {"/ugc/area",      "/ugc/list",       "/ugc/replies",  "/ugc/post",
                                        "/ugc/edit",      "/ugc/followup",   "/ugc/delete",   "/ugc/like",
                                        "/ugc/note/vote", "/ugc/pin",        "/ugc/block",    "/ugc/mute",
                                        "/ugc/unblock",   "/ugc/unmute",     "/ugc/blocks",   "/ugc/mutes",
                                        "/ugc/tags",      "/ugc/history",    "/ugc/rant",     "/ugc/target/switch",
                                        "/ugc/stats",     "/ugc/post/batch", "/ugc/reviewed", "/ugc/mention/search"};
    for (const char* p : paths) {
        const QString path = QString::fromLatin1(p);
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            SealedReply reply = answer(path, call);
            // Read on each call, so a change of latencyMs takes effect on the next one.
            reply.holdMs = latencyMs;
            return reply;
        });
    }
    // Reports of posts are ours; every other target type goes on to the handler before.
    const QString report = QStringLiteral("/api/v1/report");
    // The earlier handler is fetched before it is replaced, so whoever else answers reports must
    // be registered before this runs. Without one, other target types get not found.
    api.onSealedCall(report, [this, next = api.sealedHandlerOf(report)](const SealedCall& call) {
        if (call.body.is_object() && ud::integer(call.body, "targettype") == 2) {
            SealedReply reply = answer(QStringLiteral("/report"), call);
            reply.holdMs = latencyMs;
            return reply;
        }
        return next ? next(call) : ud::failure(QStringLiteral("system.not_found"));
    });
    m_api = &api;
}

// Opens a route for each key and thumb of the media in a post. Before install(), or without the
// mediaBytes hook, it does nothing.
void UgcPeer::serveMedia(const Json& media) {
    if (!m_api || !mediaBytes) return;
    for (const Json& m : media) {
        for (const char* field : {"key", "thumb"}) {
            const QString key = ud::text(m, field);
            // A thumb may already be a whole URL, which has its own server and needs no route
            // here.
            if (key.isEmpty() || key.contains(QLatin1String("://"))) continue;
            m_api->on(QStringLiteral("/dev/ugc/media/") + key, [this, key](const PeerRequest&) {
                // The bytes are fetched on each request, not kept, so a file that disappears later
                // gives 404.
                const auto bytes = mediaBytes(key);
                return bytes ? PeerReply::bytes(*bytes, ud::typeOf(*bytes)) : PeerReply::json("{}", 404);
            });
        }
    }
}

void UgcPeer::servePicture(const QString& name, const QColor& colour, const QString& label, int w, int h) {
    const QByteArray png = ud::picture(colour, label, w, h);
    // Drops the 6 characters of "media/", so the picture is kept under the same key as in the
    // post's media. This happens without an api too, while the route needs one.
    if (name.startsWith(QLatin1String("media/"))) seededPictures.insert(name.mid(6), png);
    if (m_api) m_api->on(QStringLiteral("/dev/ugc/") + name, PeerReply::bytes(png, "image/png"));
}

}  // namespace zk::peer
