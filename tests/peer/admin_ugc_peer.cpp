/*
 * Answers the moderators' console calls by reading and changing the posts that UgcPeer holds, so a
 * decision here shows at once in what UgcPeer has. Requests enter through answer, which records
 * the body, checks staff and role, and then hands over to the queue, judgement, pin, evidence or
 * takedown code. Post states drive it: 1 published, 2 waiting for review, 3 removed, 6 rejected, 7
 * purged, 8 taken down. Call install, or at least hook, before users post, since the hold-back
 * that fills the review queue is set there. Takedown jobs have no timer: a job's posts go down
 * when its state is read.
 */
#include "peer/admin_ugc_peer.h"

#include "peer/admin_peer.h"
#include "peer/ugc_peer.h"

#include <algorithm>

namespace zk::peer {

namespace admin_ugc_peer_detail {

// Roles admitted to the console. kEvidence must stay a subset of this set, because answer checks
// kModerators first and a role missing here never reaches the stricter check.
const QSet<int> kModerators{1, 2, 10, 13};
const QSet<int> kEvidence{1, 13};

std::string s(const QString& v) { return v.toStdString(); }

// A missing key and a null both read as empty text, so callers can compare or test for emptiness
// without looking for the key first.
QString textAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    return jsonText(*it);
}

// Takes numbers and numeric text alike. A fraction is cut toward zero (2.9 gives 2), while text
// that is not a whole number, such as "2.9", gives the fallback.
qint64 intAt(const Json& body, const char* key, qint64 fallback = 0) {
    const auto it = body.find(key);
    if (it == body.end()) return fallback;
    if (it->is_number()) return it->is_number_integer() ? it->get<qint64>() : qint64(it->get<double>());
    bool ok = false;
    const qint64 n = jsonText(*it).toLongLong(&ok);
    return ok ? n : fallback;
}

// Strict on purpose of the switches it reads: only a JSON true counts, so 1 or "true" is off.
bool flagAt(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

SealedReply fail(const char* key, const char* message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(message));
}

bool anyOf(const QList<int>& roles, const QSet<int>& set) {
    return std::any_of(roles.begin(), roles.end(), [&set](int r) { return set.contains(r); });
}

// Compares with ASCII '0' to '9', since QChar::isDigit would also accept digits of other scripts.
// It checks the shape only; ids stay text and are not converted, so 20 digits need not fit a
// qint64.
bool digits(const QString& id) {
    return !id.isEmpty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Maps a post's form number to the key its settings have in a type's ceiling and current, so
// several forms can share one block: 5 and 6 both read "qa". A number not listed falls to
// "comment".
QString formKey(int form) {
    if (form == 3 || form == 7) return QStringLiteral("review");
    if (form == 4) return QStringLiteral("note");
    if (form == 5 || form == 6) return QStringLiteral("qa");
    return QStringLiteral("comment");
}

// Reads a setting as a switch: true or a number above zero. A null, which capOf returns for a
// missing setting, is therefore off, and so is a maximum of 0.
bool on(const Json& v) { return (v.is_boolean() && v.get<bool>()) || (v.is_number() && v.get<double>() > 0); }

// Walks the settings one key at a time and gives null as soon as a step is missing or not an
// object. With the news settings below, form "comment" and path pin, max give 1; for "note", which
// has no "pin", the result is null.
Json capOf(const Json& current, const QString& form, std::initializer_list<const char*> path) {
    const auto f = current.find(s(form));
    if (f == current.end()) return Json();
    const Json* v = &*f;
    for (const char* step : path) {
        if (!v->is_object() || !v->contains(step)) return Json();
        v = &(*v)[step];
    }
    return *v;
}

}  // namespace admin_ugc_peer_detail

bool AdminUgcPeer::moderates(const QList<int>& roles) {
    return admin_ugc_peer_detail::anyOf(roles, admin_ugc_peer_detail::kModerators);
}

// Sets up three content types. Staff rights are decided from current; ceiling is only reported by
// the types call, so a change to what staff may do belongs in current, kept within the ceiling
// (300 of 500 characters for news comments).
AdminUgcPeer::AdminUgcPeer(UgcPeer* ugc, AdminPeer* staff) : m_ugc(ugc), m_staff(staff) {
    Type news;
    news.code = UgcPeer::kNewsType;
    news.name = QStringLiteral("news");
    news.label = QStringLiteral("News");
    news.domain = QStringLiteral("news");
    news.ceiling = Json::parse(R"({"comment":{"text_max":500,"media":{"image":true,"video":false},
        "pin":{"ops":true,"max":3},"feature":true},"note":{"text_max":2000,"vote":true}})");
    news.current = Json::parse(R"({"comment":{"text_max":300,"media":{"image":true,"video":false},
        "pin":{"ops":true,"max":1},"feature":false},"note":{"text_max":1000,"vote":true}})");
    Type store;
    store.code = UgcPeer::kStoreType;
    store.name = QStringLiteral("store");
    store.label = QStringLiteral("Stores");
    store.domain = QStringLiteral("shop");
    store.ceiling = Json::parse(R"({"review":{"pin":{"ops":true,"max":5},"feature":true,"stars":true}})");
    // With "ops" false and "max" 0 staff cannot pin store reviews, though they can feature them,
    // so this type exercises the refusal of a pin.
    store.current = Json::parse(R"({"review":{"pin":{"ops":false,"max":0},"feature":true,"stars":true}})");
    Type product;
    product.code = UgcPeer::kProductType;
    product.name = QStringLiteral("product");
    product.label = QStringLiteral("Products");
    product.domain = QStringLiteral("shop");
    product.ceiling = Json::parse(R"({"review":{"pin":{"ops":true,"max":3},"feature":true,
        "media":{"image":true,"video":true,"default_off":true}},"qa":{"text_max":300},"rant":{"reasons":[1,2,3]}})");
    product.current = Json::parse(R"({"review":{"pin":{"ops":true,"max":3},"feature":true,
        "media":{"image":true,"video":false,"default_off":true}},"qa":{"text_max":200}})");
    product.roles = {1, 2, 10};
    types = {news, store, product};
}

// The pointer leads into types, so it must not be kept across a change to that list.
const AdminUgcPeer::Type* AdminUgcPeer::typeOf(int code) const {
    for (const Type& t : types) {
        if (t.code == code) return &t;
    }
    return nullptr;
}

bool AdminUgcPeer::holdsWord(const QString& content) const {
    for (const QString& w : holdWords) {
        // An empty word must be skipped, because contains finds an empty string in any text and
        // would hold back every post.
        if (!w.isEmpty() && content.contains(w, Qt::CaseInsensitive)) return true;
    }
    // wordLevel is optional. Only level 3 exactly holds a post, so another level, higher or lower,
    // passes here.
    return wordLevel && wordLevel(content) == 3;
}

void AdminUgcPeer::hook() {
    // UgcPeer asks this about a new post, and true keeps the post back for review. The lambda
    // captures this, so the object must outlive UgcPeer's use of it.
    m_ugc->holdBack = [this](const UgcPeer::Post& p) {
        const bool word = holdsWord(p.content);
        // Works only while p itself is not yet in posts; otherwise the author would already match
        // and no post would count as a first one. Deleted posts count as earlier posts too.
        const bool first = holdFirstPosts && std::none_of(m_ugc->posts.begin(), m_ugc->posts.end(),
                                                           [&p](const UgcPeer::Post& x) { return x.authorSn == p.authorSn; });
        if (!word && !first) return false;
        // A word outranks a first post when both apply, so the queue shows one source. The flag
        // bits are added separately: 0x1 for the word and 0x2 for media, so a held post with both
        // carries 0x3.
        sources.insert(p.postid, word ? QStringLiteral("word") : QStringLiteral("first_post"));
        if (word) flags[p.postid] |= 0x1;
        if (!p.media.empty()) flags[p.postid] |= 0x2;
        return true;
    };
    // Reading this count is not passive: runningJobs moves the jobs up to the clock and takes down
    // the posts that are due. The argument is ignored, so the number is the same for whoever asks.
    m_staff->setLiveCount(QStringLiteral("ugc_emergency"), [this](const QString&) { return runningJobs(); });
}

void AdminUgcPeer::install(TestPeer& api) {
    hook();
    for (const char* path : {"/admin/ugc/types", "/admin/ugc/queue", "/admin/ugc/post", "/admin/ugc/judge",
                             "/admin/ugc/feature", "/admin/ugc/pin", "/admin/ugc/evidence", "/admin/ugc/emergency",
                             "/admin/ugc/emergency/get"}) {
        const QString p = QString::fromLatin1(path);
        // The handler keeps its own copy of p, the path without "/api/v1", which is the form
        // answer compares and the key bodies uses.
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p](const SealedCall& call) { return answer(p, call.body, call.session.sn); });
    }
}

// Builds the moderators' view of a post: UgcPeer's staff fields first, then what this class knows
// of it. A missing post gives an empty object, so callers that must report it as gone check before
// they call.
Json AdminUgcPeer::itemJson(const QString& postid) const {
    namespace d = admin_ugc_peer_detail;
    UgcPeer::Post* p = m_ugc->find(postid);
    if (!p) return Json::object();
    Json j = m_ugc->staffJson(*p);
    const Type* t = typeOf(p->type);
    j["type_name"] = t ? d::s(t->name) : "";
    j["type_label"] = t ? d::s(t->label) : "";
    j["media_base"] = "";
    // A recorded source wins over the sample mark, so a post once held for a word still shows
    // "word" when it is later drawn as a sample.
    const QString source = sources.value(postid, sampled.contains(postid) ? QStringLiteral("sample") : QString());
    j["source_ref"] = d::s(source);
    j["source_sub"] = source == QLatin1String("word") ? "review word" : "";
    const auto reports = std::count_if(m_ugc->reports.begin(), m_ugc->reports.end(), [&postid](const Json& r) {
        return d::textAt(r, "targetid") == postid;
    });
    j["reports"] = qint64(reports);
    // Each report adds half a point to a base of 1, so three reports give 2.5.
    j["weight"] = 1.0 + 0.5 * double(reports);
    j["flags"] = flags.value(postid);
    return j;
}

// Builds the filtered list anew on each call and returns one page of it. The cursor is an offset
// into that list, sent as text, not a post id.
SealedReply AdminUgcPeer::queue(const Json& body) const {
    namespace d = admin_ugc_peer_detail;
    const bool sample = d::textAt(body, "kind") == QLatin1String("sample");
    const qint64 type = d::intAt(body, "type");
    const qint64 form = d::intAt(body, "form");
    // A limit outside 1 to 50 is pulled to the nearer end and a missing one is 20; the line below
    // does the same for a negative cursor, so the loop never indexes before the list.
    const qint64 limit = std::clamp<qint64>(d::intAt(body, "limit", 20), 1, 50);
    const qint64 from = std::max<qint64>(0, d::intAt(body, "cursor"));
    QList<const UgcPeer::Post*> all;
    for (const UgcPeer::Post& p : m_ugc->posts) {
        if (p.deleted) continue;
        // The sample queue shows drawn posts only while they are still published; the review queue
        // shows state 2, whatever held the post back.
        if (sample ? !(sampled.contains(p.postid) && p.state == 1) : p.state != 2) continue;
        if ((type > 0 && p.type != type) || (form > 0 && p.form != form)) continue;
        all << &p;
    }
    // Oldest first. The stable sort keeps posts of the same millisecond in UgcPeer's order, so
    // pages do not reshuffle between calls.
    std::stable_sort(all.begin(), all.end(),
                     [](const UgcPeer::Post* a, const UgcPeer::Post* b) { return a->createMs < b->createMs; });
    Json items = Json::array();
    for (qint64 i = from; i < std::min<qint64>(all.size(), from + limit); ++i) items.push_back(itemJson(all[int(i)]->postid));
    // An empty cursor marks the last page. With 45 posts and a limit of 20 the cursors are "20",
    // "40" and then empty, as 40 + 20 is not below 45.
    const QString next = from + limit < all.size() ? QString::number(from + limit) : QString();
    return SealedReply::success(Json{{"media_base", ""}, {"items", items}, {"cursor", d::s(next)}});
}

// Applies one decision as a change of state: approve 2 to 1, reject 2 to 6, remove 1 to 3, restore
// 3 to 1, purge to 7. The state a decision needs is checked first, which is how a second moderator
// learns that the post was decided meanwhile.
SealedReply AdminUgcPeer::judge(const Json& body, const QString& sn) {
    namespace d = admin_ugc_peer_detail;
    UgcPeer::Post* p = m_ugc->find(d::textAt(body, "postid"));
    if (!p || p->deleted || p->state == 7) return d::fail("ugc.gone", "This post is gone.");
    // The caller must name the type and target the post really has, so a stale or mixed-up request
    // cannot decide some other post by its id alone.
    if (d::intAt(body, "type") != p->type || d::textAt(body, "target") != p->target)
        return d::fail("ugc.bad_request", "The post is not under that target.");
    const QString action = d::textAt(body, "action");
    const QString reason = d::textAt(body, "reason").trimmed();
    // Approve and restore may come without a reason; the log then holds an empty one.
    const bool needsReason = action == QLatin1String("reject") || action == QLatin1String("remove") ||
                             action == QLatin1String("purge");
    if (needsReason && reason.isEmpty()) return d::fail("ugc.bad_reason", "Give a reason.");
    if (d::flagAt(body, "misleading") && (action != QLatin1String("approve") || p->form != 4))
        return d::fail("ugc.bad_request", "Only a note is approved as misleading.");
    const auto handled = [] { return d::fail("ugc.already_handled", "Another moderator decided this post."); };
    int log = 0;
    if (action == QLatin1String("approve")) {
        if (p->state == 2) {
            p->state = 1;
        } else if (p->state == 1 && sampled.contains(p->postid)) {
            sampled.remove(p->postid);
        } else {
            return handled();
        }
        if (d::flagAt(body, "misleading")) flags[p->postid] |= 0x4;
        log = 1;
    } else if (action == QLatin1String("reject")) {
        if (p->state != 2) return handled();
        p->state = 6;
        log = 2;
    } else if (action == QLatin1String("remove")) {
        if (p->state != 1) return handled();
        p->state = 3;
        // Without this the sample mark would outlive the removal, and the post would return to the
        // sample queue once restored.
        sampled.remove(p->postid);
        log = 3;
    } else if (action == QLatin1String("restore")) {
        if (p->state != 3) return handled();
        p->state = 1;
        log = 4;
    } else if (action == QLatin1String("purge")) {
        p->state = 7;
        p->deleted = true;
        sampled.remove(p->postid);
        log = 5;
    } else {
        return d::fail("ugc.bad_request", "No such decision.");
    }
    // Reached only by a decision that took effect, since the refusals return earlier; log holds
    // the action number described at Log.
    logs[p->postid].append({log, m_ugc->clock(), sn, reason});
    return SealedReply::success(Json::object());
}

// Pins and features share their checks: the post must be published, be a top post rather than a
// reply, and belong to a type whose current settings allow the act. The settings are checked when
// switching off as well.
SealedReply AdminUgcPeer::pinOrFeature(bool pin, const Json& body, const QString& sn) {
    namespace d = admin_ugc_peer_detail;
    UgcPeer::Post* p = m_ugc->find(d::textAt(body, "postid"));
    if (!p || p->deleted || p->state == 7) return d::fail("ugc.gone", "This post is gone.");
    if (p->state != 1) return d::fail("ugc.already_handled", "This post is not published.");
    const Type* t = typeOf(p->type);
    const QString form = d::formKey(p->form);
    const bool wants = d::flagAt(body, "on");
    if (!t || !p->root.isEmpty()) return d::fail("ugc.not_allowed", "Only a top post of a moderated type.");
    if (pin) {
        // capOf gives null for a missing maximum. The test with on comes before get<double> below,
        // which would throw on a null.
        const Json max = d::capOf(t->current, form, {"pin", "max"});
        if (!d::on(d::capOf(t->current, form, {"pin", "ops"})) || !d::on(max))
            return d::fail("ugc.not_allowed", "Staff may not pin this type's posts.");
        // Counts staff pins (value 2) on the same target without this post, so pinning a pinned
        // post again is not refused. With a maximum of 3, three other pins refuse a fourth, while
        // unpinning skips the limit.
        const auto pinned = std::count_if(m_ugc->posts.begin(), m_ugc->posts.end(), [p](const UgcPeer::Post& x) {
            return x.type == p->type && x.target == p->target && x.pinned == 2 && x.postid != p->postid;
        });
        if (wants && double(pinned) >= max.get<double>()) return d::fail("ugc.pin_full", "Unpin another post first.");
        p->pinned = wants ? 2 : 0;
    } else {
        if (!d::on(d::capOf(t->current, form, {"feature"})))
            return d::fail("ugc.not_allowed", "Staff may not feature this type's posts.");
        p->featured = wants;
    }
    // The log does not tell on from off: unpinning is also 8 and unfeaturing also 9.
    logs[p->postid].append({pin ? 8 : 9, m_ugc->clock(), sn, {}});
    return SealedReply::success(Json::object());
}

// Gathers what is known of a post: its earlier versions numbered from 1, the reports against it
// and the decisions logged here. State 7 is not refused, so a purged post that UgcPeer still finds
// keeps its evidence.
SealedReply AdminUgcPeer::evidence(const Json& body) {
    namespace d = admin_ugc_peer_detail;
    // The switch clears itself, so exactly one read fails and a retry by the client succeeds.
    if (busyOnce) {
        busyOnce = false;
        return d::fail("system.busy", "The server is busy.");
    }
    const QString postid = d::textAt(body, "postid");
    UgcPeer::Post* p = m_ugc->find(postid);
    if (!p) return d::fail("ugc.evidence_none", "No evidence is kept for this post.");
    Json edits = Json::array();
    for (int i = 0; i < p->history.size(); ++i) {
        const UgcPeer::Edit& e = p->history[i];
        edits.push_back({{"seq", i + 1}, {"stars", e.stars}, {"edit_ms", e.editMs}, {"content", d::s(e.content)}});
    }
    Json reports = Json::array();
    for (const Json& r : m_ugc->reports) {
        if (d::textAt(r, "targetid") != postid) continue;
        reports.push_back({{"reason", d::intAt(r, "reason")},
                           {"state", 1},
                           {"at_ms", d::intAt(r, "at_ms", m_ugc->clock())},
                           {"detail", d::s(d::textAt(r, "detail"))},
                           {"evidence_url", d::s(d::textAt(r, "evidence_url"))},
                           {"reporter_sn", d::s(d::textAt(r, "sn"))}});
    }
    Json logList = Json::array();
    for (const Log& l : logs.value(postid)) {
        Json entry{{"action", l.action}, {"at_ms", l.atMs}, {"operator_sn", d::s(l.operatorSn)}, {"reason", d::s(l.reason)}};
        // Only takedown entries (10) carry the content; for the others the field is present but
        // null.
        entry["evidence"] = l.action == 10 ? Json{{"content", d::s(p->content)}} : Json();
        logList.push_back(entry);
    }
    return SealedReply::success(
        Json{{"postid", d::s(postid)}, {"post", itemJson(postid)}, {"edits", edits}, {"reports", reports}, {"logs", logList}});
}

// Does nothing to a post already taken down, purged or deleted, so it can be repeated without a
// second log entry. jobJson depends on that, as it goes through a job's posts from the first one
// at each read.
void AdminUgcPeer::takeDown(const QString& postid, const QString& sn, const QString& reason) {
    UgcPeer::Post* p = m_ugc->find(postid);
    if (!p || p->deleted || p->state == 7 || p->state == 8) return;
    p->state = 8;
    sampled.remove(postid);
    logs[postid].append({10, m_ugc->clock(), sn, reason});
}

// Runs in two phases: the request is checked in full and the posts are collected, and only then
// are quota spent and posts touched. Posts named by id go down within the call; replies and the
// posts of a target or author are left to a job.
SealedReply AdminUgcPeer::emergency(const Json& body, const QString& sn) {
    namespace d = admin_ugc_peer_detail;
    const QString mode = d::textAt(body, "mode");
    // Checked before the reason and the quota, so a moderator without the higher role gets the
    // refusal whatever else the request holds.
    if (mode == QLatin1String("author") && !d::anyOf(m_staff->rolesOf(sn), d::kEvidence))
        return d::fail("system.permission_denied", "Takedowns by author need a higher role.");
    const QString reason = d::textAt(body, "reason").trimmed();
    // toUcs4 counts code points, so an emoji stored as two UTF-16 units counts as one character
    // toward the 500.
    if (reason.isEmpty() || reason.toUcs4().size() > 500) return d::fail("ugc.bad_reason", "Give a reason of up to 500 characters.");
    if (quota <= 0) return d::fail("ugc.emergency_quota", "No takedowns are left for today.");
    QStringList now, later;
    qint64 done = 0, failed = 0;
    bool media = false;
    // Despite its name it returns replies: the posts whose root is one of the given ids, leaving
    // out those already deleted or taken down.
    const auto roots = [this](const QStringList& ids) {
        QStringList out;
        for (const UgcPeer::Post& p : m_ugc->posts) {
            if (!p.root.isEmpty() && ids.contains(p.root) && !p.deleted && p.state != 8) out << p.postid;
        }
        return out;
    };
    if (mode == QLatin1String("post")) {
        const auto list = body.find("postids");
        if (list == body.end() || !list->is_array() || list->empty() || list->size() > 100)
            return d::fail("ugc.bad_request", "Name 1 to 100 posts.");
        for (const Json& id : *list) {
            const QString postid = jsonText(id);
            if (!d::digits(postid)) return d::fail("ugc.bad_request", "A post id is not a number.");
            now << postid;
        }
        if (d::flagAt(body, "with_replies")) later = roots(now);
    } else if (mode == QLatin1String("target")) {
        const qint64 type = d::intAt(body, "type");
        const QString target = d::textAt(body, "target");
        // A known type and a numeric target are enough. A target without posts is accepted and
        // gives a job with nothing to do.
        if (!typeOf(int(type)) || !d::digits(target)) return d::fail("ugc.bad_request", "Name a type and a target.");
        for (const UgcPeer::Post& p : m_ugc->posts) {
            if (p.type == type && p.target == target && !p.deleted && p.state != 8) later << p.postid;
        }
    } else if (mode == QLatin1String("author")) {
        const QString author = d::textAt(body, "sn");
        // An author is known here only by having a post, deleted or not, as there is no account
        // list to ask.
        const bool known = std::any_of(m_ugc->posts.begin(), m_ugc->posts.end(),
                                       [&author](const UgcPeer::Post& p) { return p.authorSn == author; });
        if (!d::digits(author) || !known) return d::fail("ugc.account_none", "No such account.");
        for (const UgcPeer::Post& p : m_ugc->posts) {
            if (p.authorSn == author && !p.deleted && p.state != 8) later << p.postid;
        }
    } else {
        return d::fail("ugc.bad_request", "No such mode.");
    }
    // Spent once per accepted request, however many posts it names; the refusals above cost
    // nothing.
    --quota;
    for (const QString& id : now) {
        UgcPeer::Post* p = m_ugc->find(id);
        // Unknown, deleted and purged posts count as failed without stopping the rest. A post
        // already taken down counts as done, though takeDown leaves it as it is.
        if (!p || p->deleted || p->state == 7) {
            ++failed;
            continue;
        }
        media = media || !p->media.empty();
        takeDown(id, sn, reason);
        ++done;
    }
    Json reply{{"done", done}, {"failed", failed}, {"media_later", media}};
    // Takedowns by id without replies are complete at this point, so their reply has no "jobid" to
    // ask about.
    const bool jobbed = mode != QLatin1String("post") || d::flagAt(body, "with_replies");
    if (jobbed) {
        Job job;
        job.jobid = QString::number(m_nextJob++);
        job.ownerSn = sn;
        job.postids = later;
        job.startMs = m_ugc->clock();
        job.end = nextJobEnd;
        // The chosen ending serves one job; later ones finish normally unless it is set again.
        nextJobEnd = JobEnd::finish;
        m_reason = reason;
        jobs.append(job);
        reply["jobid"] = d::s(job.jobid);
        // With no posts left there is nothing to wait for, so the client need not poll for the
        // state.
        reply["finished"] = later.isEmpty() && job.end == JobEnd::finish;
    }
    return SealedReply::success(reply);
}

// Works the state out from the time since the start. With three posts, 12 s in gives state 1 with
// two done. At 15 s a normal job is state 2; a retrying one is state 3 with two done and one
// failed until 45 s, then 2; a manual one stays at 4.
Json AdminUgcPeer::jobJson(Job& job) {
    // Kept at zero or more, so a clock set back before the start does not give negative counts.
    const qint64 elapsed = std::max<qint64>(0, m_ugc->clock() - job.startMs);
    const qint64 n = job.postids.size();
    const qint64 handled = std::min<qint64>(n, elapsed / kStepMs);
    for (qint64 i = 0; i < handled; ++i) takeDown(job.postids[int(i)], job.ownerSn, m_reason);
    const qint64 doneAt = n * kStepMs;
    qint64 state = 1, doneN = handled, failN = 0, update = job.startMs + handled * kStepMs;
    if (handled >= n) {
        // A job without posts has nothing that could fail, so it finishes whatever ending was
        // chosen.
        const bool failing = job.end != JobEnd::finish && n > 0;
        if (!failing || (job.end == JobEnd::retryThenFinish && elapsed >= doneAt + kRetryMs)) {
            state = 2;
            update = job.startMs + (failing ? doneAt + kRetryMs : doneAt);
        } else {
            state = job.end == JobEnd::manual ? 4 : 3;
            doneN = n - 1;
            failN = 1;
        }
    }
    job.failN = int(failN);
    return Json{{"state", state}, {"done_n", doneN}, {"fail_n", failN}, {"update_ms", update}};
}

int AdminUgcPeer::runningJobs() {
    int n = 0;
    for (Job& job : jobs) {
        const qint64 state = jobJson(job).value("state", 0);
        // A retrying job (3) still counts as running; one left for manual handling (4) does not,
        // so it leaves the pending count.
        if (state == 1 || state == 3) ++n;
    }
    return n;
}

SealedReply AdminUgcPeer::answer(const QString& path, const Json& raw, const QString& sn) {
    namespace d = admin_ugc_peer_detail;
    // A body that is not an object becomes an empty one, so the helpers' find works and missing
    // fields meet the normal refusals.
    const Json body = raw.is_object() ? raw : Json::object();
    // Recorded before any check, so refused requests appear in bodies too.
    bodies[path].append(body);
    PeerSession session;
    session.sn = sn;
    // The general staff check comes before the role check, so its refusal is the one a caller sees
    // when both would fail.
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (!m_staff || !d::anyOf(m_staff->rolesOf(sn), d::kModerators))
        return d::fail("system.permission_denied", "Content moderation needs a moderator's role.");
    if (path == QLatin1String("/admin/ugc/types")) {
        Json items = Json::array();
        for (const Type& t : types) {
            Json roles = Json::array();
            for (int r : t.roles) roles.push_back(r);
            items.push_back({{"code", t.code},
                             {"name", d::s(t.name)},
                             {"label", d::s(t.label)},
                             {"domain", d::s(t.domain)},
                             {"mode", d::s(t.mode)},
                             {"ceiling", t.ceiling},
                             {"current", t.current},
                             {"roles", roles}});
        }
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/ugc/queue")) return queue(body);
    if (path == QLatin1String("/admin/ugc/post")) {
        const QString postid = d::textAt(body, "postid");
        const UgcPeer::Post* p = m_ugc->find(postid);
        // Only state 7 is refused here; unlike in judge, the deleted mark by itself does not hide
        // the post.
        if (!p || p->state == 7) return d::fail("ugc.gone", "This post is gone.");
        return SealedReply::success(itemJson(postid));
    }
    if (path == QLatin1String("/admin/ugc/judge")) return judge(body, sn);
    if (path == QLatin1String("/admin/ugc/pin")) return pinOrFeature(true, body, sn);
    if (path == QLatin1String("/admin/ugc/feature")) return pinOrFeature(false, body, sn);
    if (path == QLatin1String("/admin/ugc/evidence")) {
        if (!d::anyOf(m_staff->rolesOf(sn), d::kEvidence))
            return d::fail("system.permission_denied", "Evidence needs a higher role.");
        return evidence(body);
    }
    if (path == QLatin1String("/admin/ugc/emergency")) return emergency(body, sn);
    if (path == QLatin1String("/admin/ugc/emergency/get")) {
        const QString jobid = d::textAt(body, "jobid");
        for (Job& job : jobs) {
            // Reading a job also carries it forward, so polling this call is enough to take its
            // posts down.
            if (job.jobid == jobid) return SealedReply::success(jobJson(job));
        }
        return d::fail("ugc.not_allowed", "No such job.");
    }
    return d::fail("system.not_found", "Unknown call.");
}

void AdminUgcPeer::seedDemo() {
    int drawn = 0;
    for (const UgcPeer::Post& p : m_ugc->posts) {
        // Draws at most four published top posts; replies and held posts are passed over without
        // using up a place.
        if (drawn >= 4 || p.deleted || p.state != 1 || !p.root.isEmpty()) continue;
        sampled.insert(p.postid);
        // The flags alternate so that the demo shows both kinds: the first and third get 0x1, the
        // second and fourth 0x10. Media adds 0x2, so a second post with a picture has 0x12.
        // Assigning replaces flags set earlier.
        int f = drawn % 2 == 0 ? 0x1 : 0x10;
        if (!p.media.empty()) f |= 0x2;
        flags[p.postid] = f;
        ++drawn;
    }
}

}  // namespace zk::peer
