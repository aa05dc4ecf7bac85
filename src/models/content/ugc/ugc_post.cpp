/*
 * Turns server JSON into post, page, relation and statistics values, and derives new values from
 * them. Parsing goes through the ugc_read helpers, and the numbers with a fixed scale are clamped
 * on the way in, so code that uses a parsed post can rely on ranges such as 0..5 for stars.
 * UgcPost::fromJson calls itself for the posts nested in a post. Changes are made on copies:
 * copyWith applies chosen members, and edited merges the reply to an edit into the post already
 * held.
 */
#include "models/content/ugc/ugc_post.h"

#include "models/content/ugc/ugc_read.h"

#include <algorithm>
#include <climits>

namespace zk {

namespace ugc_post_detail {

namespace rd = ugc_read;

// Texts where the server writes 0 for "none".
QString idOrEmpty(const Json& v) {
    QString s = rd::str(v);
    return s == QLatin1String("0") ? QString() : s;
}

int clamped(const Json& v, int lo, int hi) {
    // int32 saturates first, so a huge number still ends at the right bound: 10000000000 with
    // bounds 0 and 5 gives 5.
    return std::clamp(rd::int32(v), lo, hi);
}

bool mediaKind(const QString& kind) {
    return kind == QLatin1String("image") || kind == QLatin1String("video") || kind == QLatin1String("voice");
}

std::optional<qint64> totalOf(const Json& m, const char* key) {
    return rd::intOrNull(rd::at(m, key));
}

QList<UgcStatDist> distsOf(const Json& v) {
    return rd::records<UgcStatDist>(v, &UgcStatDist::fromJson);
}

}  // namespace ugc_post_detail

QString ugcKindOfForm(int form) {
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

UgcAuthor UgcAuthor::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcAuthor a;
    a.userid = rd::str(m, "userid");
    a.sn = rd::str(m, "sn");
    a.name = rd::str(m, "name");
    a.avatar = rd::str(m, "avatar");
    a.anon = rd::boolean(m, "anon");
    a.gone = rd::boolean(m, "gone");
    a.account = rd::str(m, "account");
    return a;
}

UgcMedia UgcMedia::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcMedia x;
    x.kind = rd::str(m, "kind");
    x.key = rd::str(m, "key");
    x.url = rd::str(m, "url");
    x.thumb = rd::str(m, "thumb");
    x.w = rd::int32(m, "w");
    x.h = rd::int32(m, "h");
    x.sec = rd::int32(m, "sec");
    x.bytes = rd::integer(m, "bytes");
    // Levels outside the byte range are pulled in rather than dropped, so the clip keeps its
    // number of samples: 300 becomes 255.
    for (const Json& e : rd::list(rd::at(m, "wave"))) x.wave.append(std::clamp(rd::int32(e), 0, 255));
    return x;
}

Json UgcMedia::toRequest() const {
    Json j = Json::object();
    j["kind"] = toStd(kind);
    j["key"] = toStd(key);
    if (!thumb.isEmpty()) j["thumb"] = toStd(thumb);
    // A size, length or byte count of 0 means unknown and is left out instead of being sent as a
    // real measure.
    if (w > 0) j["w"] = w;
    if (h > 0) j["h"] = h;
    if (sec > 0) j["sec"] = sec;
    if (bytes > 0) j["bytes"] = bytes;
    if (!wave.isEmpty()) {
        Json l = Json::array();
        for (int v : wave) l.push_back(v);
        j["wave"] = std::move(l);
    }
    return j;
}

UgcRichSeg UgcRichSeg::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcRichSeg s;
    s.t = rd::str(m, "t");
    // The -1 default keeps a range without a start apart from one that starts at the first
    // character.
    s.at = rd::int32(m, "at", -1);
    s.len = rd::int32(m, "len");
    s.uid = rd::str(m, "uid");
    s.url = rd::str(m, "url");
    return s;
}

// Covers the same five members as the defaulted equality. Equal ranges must hash alike, so nothing
// that equality ignores may be added here.
size_t qHash(const UgcRichSeg& seg, size_t seed) noexcept {
    return qHashMulti(seed, seg.t, seg.at, seg.len, seg.uid, seg.url);
}

Json ugcMentionSegments(const QList<UgcRichSeg>& rich) {
    Json out = Json::array();
    for (const UgcRichSeg& s : rich) {
        // Links are skipped, so the result may be an empty array even when rich is not empty.
        if (!s.isMention()) continue;
        Json j = Json::object();
        j["t"] = toStd(s.t);
        j["at"] = s.at;
        j["len"] = s.len;
        j["uid"] = toStd(s.uid);
        out.push_back(std::move(j));
    }
    return out;
}

UgcQuote UgcQuote::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcQuote q;
    q.postid = rd::str(m, "postid");
    q.name = rd::str(m, "name");
    q.text = rd::str(m, "text");
    q.anon = rd::boolean(m, "anon");
    q.gone = rd::boolean(m, "gone");
    q.deleted = rd::boolean(m, "deleted");
    q.muted = rd::boolean(m, "muted");
    return q;
}

// The quote carries no userid, so the author built here has an empty one and cannot serve to
// identify the account.
UgcAuthor UgcQuote::author() const {
    UgcAuthor a;
    a.name = name;
    a.anon = anon;
    a.gone = gone;
    return a;
}

UgcPost UgcPost::fromJson(const Json& m) {
    namespace rd = ugc_read;
    namespace d = ugc_post_detail;
    UgcPost p;
    p.postid = rd::str(m, "postid");
    p.type = rd::int32(m, "type");
    p.target = rd::str(m, "target");
    p.form = rd::int32(m, "form", 1);
    p.root = d::idOrEmpty(rd::at(m, "root"));
    p.replyTo = d::idOrEmpty(rd::at(m, "reply_to"));
    p.replyName = rd::str(m, "reply_name");
    p.author = UgcAuthor::fromJson(rd::map(m, "author"));
    p.byOwner = rd::boolean(m, "by_owner");
    p.content = rd::str(m, "content");
    for (const Json& e : rd::list(rd::at(m, "media"))) {
        // The kind is tested before the element is parsed, so an entry of another kind, or one
        // that is not an object, is left out and the rest keep their order.
        if (d::mediaKind(rd::str(rd::at(e, "kind")))) p.media.append(UgcMedia::fromJson(e));
    }
    p.stars = d::clamped(rd::at(m, "stars"), 0, 5);
    const Json& dims = rd::map(m, "dims");
    for (auto it = dims.begin(); it != dims.end(); ++it)
        p.dims.insert(toQString(it.key()), d::clamped(it.value(), 0, 5));
    p.tags = rd::records<UgcTag>(rd::at(m, "tags"), &UgcTag::fromJson);
    const Json& attrs = rd::map(m, "attrs");
    for (auto it = attrs.begin(); it != attrs.end(); ++it) p.attrs.insert(toQString(it.key()), rd::str(it.value()));
    p.likes = rd::int32(m, "likes");
    p.dislikes = rd::int32(m, "dislikes");
    p.liked = rd::boolean(m, "liked");
    p.vote = d::clamped(rd::at(m, "vote"), -1, 1);
    p.replies = rd::int32(m, "replies");
    // Previewed replies are read by this same function, so they may hold previews, follow-ups and
    // quotes of their own.
    p.preview = rd::records<UgcPost>(rd::at(m, "preview"), &UgcPost::fromJson);
    p.pinned = d::clamped(rd::at(m, "pinned"), 0, 2);
    p.featured = rd::boolean(m, "featured");
    const Json& followup = rd::at(m, "followup");
    // Stays a null pointer when the reply has no object here, so callers must test it before use.
    // The pointer breaks the recursion of the type, and copies of the post share the one constant
    // nested post.
    if (followup.is_object()) p.followup = std::make_shared<const UgcPost>(fromJson(followup));
    const Json& ownerReply = rd::at(m, "owner_reply");
    if (ownerReply.is_object()) p.ownerReply = std::make_shared<const UgcPost>(fromJson(ownerReply));
    const Json& quote = rd::at(m, "quote");
    if (quote.is_object()) p.quote = UgcQuote::fromJson(quote);
    p.rich = rd::mapRecords<UgcRichSeg>(rd::at(m, "rich"), &UgcRichSeg::fromJson);
    p.editCount = rd::int32(m, "edit_count");
    p.editedMs = rd::integer(m, "edited_ms");
    p.createMs = rd::integer(m, "create_ms");
    p.deleted = rd::boolean(m, "deleted");
    p.mine = rd::boolean(m, "mine");
    p.state = rd::int32(m, "state");
    return p;
}

// Replaces just the members that are set. A follow-up or owner reply can be added or replaced this
// way but not removed, because an unset member means "keep". The new nested post gets its own
// allocation, so other copies of this post still see the old one.
UgcPost UgcPost::copyWith(const UgcPostChange& c) const {
    UgcPost p = *this;
    if (c.content) p.content = *c.content;
    if (c.deleted) p.deleted = *c.deleted;
    if (c.dislikes) p.dislikes = *c.dislikes;
    if (c.followup) p.followup = std::make_shared<const UgcPost>(*c.followup);
    if (c.liked) p.liked = *c.liked;
    if (c.likes) p.likes = *c.likes;
    if (c.media) p.media = *c.media;
    if (c.ownerReply) p.ownerReply = std::make_shared<const UgcPost>(*c.ownerReply);
    if (c.replies) p.replies = *c.replies;
    if (c.vote) p.vote = *c.vote;
    return p;
}

UgcPost UgcPost::edited(const UgcPost& newer) const {
    UgcPost p = *this;
    // Text and ranges must be taken together, because the ranges are offsets into this text. Media
    // is taken even when empty, which is how removed attachments disappear.
    p.content = newer.content;
    p.media = newer.media;
    p.rich = newer.rich;
    // Stars of 0 mean the newer post carries no rating, so the old one stays.
    if (newer.stars >= 1) p.stars = newer.stars;
    if (newer.editedMs >= 1) p.editedMs = newer.editedMs;
    // Makes the count rise with each edit even if the newer post does not report it: 2 with a
    // newer 0 or 2 gives 3, and 2 with a newer 5 gives 5. At INT_MAX it stays put, since adding
    // one would overflow.
    p.editCount = newer.editCount > editCount ? newer.editCount : (editCount < INT_MAX ? editCount + 1 : editCount);
    return p;
}

std::optional<QDateTime> UgcPost::createTime() const {
    // 0 is the unset value and must not be shown as a date in 1970.
    if (createMs < 1) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(createMs).toLocalTime();
}

UgcPage UgcPage::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcPage pg;
    pg.items = rd::records<UgcPost>(rd::at(m, "items"), &UgcPost::fromJson);
    pg.cursor = rd::str(m, "cursor");
    pg.sort = rd::str(m, "sort");
    const Json& area = rd::at(m, "area");
    if (area.is_object()) pg.area = UgcAreaData::fromJson(area);
    return pg;
}

UgcRelItem UgcRelItem::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcRelItem r;
    r.userid = rd::str(m, "userid");
    r.sn = rd::str(m, "sn");
    r.name = rd::str(m, "name");
    r.avatar = rd::str(m, "avatar");
    r.gone = rd::boolean(m, "gone");
    r.ref = rd::str(m, "ref");
    return r;
}

QString UgcRelItem::id() const {
    // The prefix keeps gone accounts apart from ordinary ids: ref "12" gives "ref:12", which
    // cannot be confused with userid "12".
    return gone ? QStringLiteral("ref:") + ref : userid;
}

UgcAuthor UgcRelItem::author() const {
    UgcAuthor a;
    a.userid = userid;
    a.sn = sn;
    a.name = name;
    a.avatar = avatar;
    a.gone = gone;
    return a;
}

UgcRelPage UgcRelPage::fromJson(const Json& m) {
    namespace rd = ugc_read;
    return {rd::records<UgcRelItem>(rd::at(m, "items"), &UgcRelItem::fromJson), rd::str(m, "cursor")};
}

UgcHistoryEntry UgcHistoryEntry::fromJson(const Json& m) {
    namespace rd = ugc_read;
    return {rd::str(m, "content"), rd::int32(m, "stars"), rd::integer(m, "edit_ms")};
}

UgcMentionCandidate UgcMentionCandidate::fromJson(const Json& m) {
    namespace rd = ugc_read;
    // Filled by position. All four members are QString, so reordering them in the struct would
    // still compile but swap their values.
    return {rd::str(m, "userid"), rd::str(m, "sn"), rd::str(m, "name"), rd::str(m, "avatar")};
}

UgcAuthor UgcMentionCandidate::author() const {
    UgcAuthor a;
    a.userid = userid;
    a.sn = sn;
    a.name = name;
    a.avatar = avatar;
    return a;
}

UgcStatDist UgcStatDist::fromJson(const Json& m) {
    namespace rd = ugc_read;
    return {rd::str(m, "id"), rd::str(m, "name"), rd::int32(m, "count")};
}

UgcStatPoint UgcStatPoint::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcStatPoint p;
    p.dayMs = rd::integer(m, "day_ms");
    p.posts = rd::intOrNull(rd::at(m, "posts"));
    p.avg = rd::str(m, "avg");
    p.smoothed = rd::str(m, "smoothed");
    return p;
}

// A smoothed text that is set but not a number gives none; it does not fall back to avg. With
// smoothed "" and avg "4.2" the result is 4.2, and with both empty it is none.
std::optional<double> UgcStatPoint::score() const {
    bool ok = false;
    const double v = (smoothed.isEmpty() ? avg : smoothed).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

UgcStats UgcStats::fromJson(const Json& m) {
    namespace rd = ugc_read;
    namespace d = ugc_post_detail;
    UgcStats s;
    s.series = rd::records<UgcStatPoint>(rd::at(m, "series"), &UgcStatPoint::fromJson);
    // Without a totals object this is an empty map, so each total read from it stays none and the
    // rating stays unset.
    const Json& totals = rd::map(m, "totals");
    s.comments = d::totalOf(totals, "comments");
    s.reviews = d::totalOf(totals, "reviews");
    s.followups = d::totalOf(totals, "followups");
    s.notes = d::totalOf(totals, "notes");
    s.rants = d::totalOf(totals, "rants");
    const Json& rating = rd::at(totals, "rating");
    if (rating.is_object()) s.rating = UgcRating::fromJson(rating);
    s.tags = d::distsOf(rd::at(m, "tags"));
    s.rantReasons = d::distsOf(rd::at(m, "rant_reasons"));
    const Json& window = rd::map(m, "window");
    s.windowPosts = d::totalOf(window, "posts");
    s.windowReviews = d::totalOf(window, "reviews");
    s.windowRants = d::totalOf(window, "rants");
    return s;
}

}  // namespace zk
