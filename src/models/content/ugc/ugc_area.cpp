/*
 * Builds the description of one target's user content from the server's JSON.
 * UgcAreaData::fromJson is the entry: it goes through "forms" and "caps" by kind key and hands
 * each part to the fromJson of its type, which reads it with the ugc_read helpers. tagsOf and
 * limitsOf serve the several places where tags and media limits occur. copyWith, forFollowup and
 * withForm return changed copies and leave their object as it was.
 */
#include "models/content/ugc/ugc_area.h"

#include "models/content/ugc/ugc_read.h"

namespace zk {

namespace ugc_area_detail {

namespace rd = ugc_read;

QList<UgcTag> tagsOf(const Json& v) {
    return rd::records<UgcTag>(v, &UgcTag::fromJson);
}

QMap<QString, UgcMediaLimit> limitsOf(const Json& v) {
    QMap<QString, UgcMediaLimit> out;
    const Json& m = rd::map(v);
    // Each key adds an entry, even with an empty map as its value. UgcCaps::hasMedia only asks
    // whether there are entries, so {"image": {}} already counts as having media.
    for (auto it = m.begin(); it != m.end(); ++it)
        out.insert(toQString(it.key()), UgcMediaLimit::fromJson(rd::map(it.value())));
    return out;
}

// A value that is either a flag or a map with its own settings.
bool isMap(const Json& v) {
    return v.is_object();
}

}  // namespace ugc_area_detail

UgcAreaState ugcAreaStateOf(const Json& value) {
    const QString s = ugc_read::str(value);
    if (s == QLatin1String("open")) return UgcAreaState::open;
    if (s == QLatin1String("closed")) return UgcAreaState::closed;
    return UgcAreaState::hidden;
}

UgcTag UgcTag::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcTag t;
    t.id = rd::str(m, "id");
    t.name = rd::str(m, "name");
    t.count = rd::has(m, "count") ? rd::int32(m, "count") : rd::int32(m, "n");
    return t;
}

UgcMediaLimit UgcMediaLimit::fromJson(const Json& m) {
    namespace rd = ugc_read;
    // The values are matched by position to maxCount, maxBytes and maxSeconds, so a new field
    // order in the struct needs the same change here. The byte limit is read as 64 bits because it
    // may exceed an int.
    return {rd::int32(m, "max_count"), rd::integer(m, "max_bytes"), rd::int32(m, "max_seconds")};
}

UgcRating UgcRating::fromJson(const Json& m) {
    namespace rd = ugc_read;
    namespace d = ugc_area_detail;
    UgcRating r;
    r.avg = rd::str(m, "avg");
    r.smoothed = rd::str(m, "smoothed");
    r.n = rd::int32(m, "n");
    const Json& dist = rd::at(m, "dist");
    // The list is taken whole or not at all: with four or six entries the five zeros stay, so dist
    // keeps its five elements and can be indexed by stars - 1.
    if (dist.is_array() && dist.size() == 5) {
        for (int i = 0; i < 5; ++i) r.dist[i] = rd::int32(dist[static_cast<std::size_t>(i)]);
    }
    const Json& dims = rd::map(m, "dims");
    for (auto it = dims.begin(); it != dims.end(); ++it) r.dims.insert(toQString(it.key()), rd::str(it.value()));
    r.tags = d::tagsOf(rd::at(m, "tags"));
    return r;
}

double UgcRating::value() const {
    bool ok = false;
    const double v = shown().toDouble(&ok);
    return ok ? v : 0.0;
}

UgcOwnerView UgcOwnerView::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcOwnerView o;
    o.perms = rd::int32(m, "perms");
    const Json& sw = rd::map(m, "switches");
    for (auto it = sw.begin(); it != sw.end(); ++it) o.switches.insert(toQString(it.key()), rd::boolean(it.value()));
    return o;
}

UgcFormArea UgcFormArea::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcFormArea f;
    f.state = ugcAreaStateOf(rd::at(m, "state"));
    f.reason = rd::str(m, "reason");
    f.canPost = rd::boolean(m, "can_post");
    f.postHint = rd::str(m, "post_hint");
    f.hostCheck = rd::boolean(m, "host_check");
    f.count = rd::int32(m, "count");
    // Separates a count of 0 that was sent from one that was not: both leave count at 0, but only
    // the first sets hasCount.
    f.hasCount = rd::has(m, "count");
    f.mine = rd::int32(m, "mine");
    f.tags = ugc_area_detail::tagsOf(rd::at(m, "tags"));
    return f;
}

UgcFormArea UgcFormArea::copyWith(int newCount, std::optional<int> newMine) const {
    UgcFormArea f = *this;
    f.count = newCount;
    // Without newMine the old value stays; passing 0 does set it to 0.
    if (newMine) f.mine = *newMine;
    return f;
}

UgcCaps UgcCaps::fromJson(const Json& m) {
    namespace rd = ugc_read;
    namespace d = ugc_area_detail;
    UgcCaps c;
    // These fallbacks overwrite the field initializers, so the 0 and 500 here must be kept equal
    // to those in the struct, or a default UgcCaps and one read from an empty map would differ.
    c.textMin = rd::int32(m, "text_min", 0);
    c.textMax = rd::int32(m, "text_max", 500);
    c.textRequired = rd::boolean(m, "text_required");
    const Json& reply = rd::at(m, "reply");
    // Two shapes are accepted. {"reply": {"mode": 1, "text_max": 200}} and {"reply": 1,
    // "reply_max": 200} both give replyMode 1 and replyMax 200.
    if (d::isMap(reply)) {
        c.replyMode = rd::int32(reply, "mode");
        c.replyMax = rd::int32(reply, "text_max");
    } else {
        c.replyMode = rd::int32(reply);
        c.replyMax = rd::int32(m, "reply_max");
    }
    c.anon = rd::int32(m, "anon");
    c.stars = rd::boolean(m, "stars");
    c.dims = rd::strs(rd::at(m, "dims"));
    c.media = d::limitsOf(rd::at(m, "media"));
    c.maxTags = rd::int32(rd::map(m, "tags"), "max_pick");
    const Json& like = rd::at(m, "like");
    if (d::isMap(like)) {
        c.like = rd::boolean(like, "on");
        const QString label = rd::str(like, "label");
        // An empty or missing label keeps the default "like". The bare flag form below sets
        // neither label nor likeDown, so both keep their defaults there.
        if (!label.isEmpty()) c.likeLabel = label;
        c.likeDown = rd::boolean(like, "down");
    } else {
        c.like = rd::boolean(like);
    }
    c.sorts = rd::strs(rd::at(m, "sorts"));
    c.filters = rd::strs(rd::at(m, "filters"));
    const Json& followup = rd::map(m, "followup");
    c.followup = rd::boolean(followup, "on");
    c.followupDays = rd::int32(followup, "within_days");
    // Kept apart from media, since a follow-up can have other limits than the post; forFollowup
    // swaps them in.
    c.followupMedia = d::limitsOf(rd::at(followup, "media"));
    const Json& edit = rd::map(m, "edit");
    c.editMinutes = rd::int32(edit, "minutes");
    c.editStars = rd::boolean(edit, "stars");
    const Json& del = rd::map(m, "delete");
    c.deleteSelf = rd::boolean(del, "self");
    c.deleteOwner = rd::boolean(del, "owner");
    c.deleteAppeal = rd::boolean(del, "appeal");
    const Json& pin = rd::map(m, "pin");
    c.pinOwner = rd::boolean(pin, "owner");
    c.pinMax = rd::int32(pin, "max");
    c.quote = rd::boolean(m, "quote");
    c.ownerClosable = rd::boolean(m, "owner_closable");
    const Json& mention = rd::map(m, "mention");
    c.mention = rd::boolean(mention, "on");
    c.mentionMax = rd::int32(mention, "max");
    const Json& emoji = rd::map(m, "emoji");
    // Emoji, like "public" below, is on unless the server says otherwise, hence the test for the
    // key first: {"emoji": {}} gives true, {"emoji": {"unicode": false}} gives false.
    c.emoji = rd::has(emoji, "unicode") ? rd::boolean(emoji, "unicode") : true;
    c.links = rd::boolean(rd::map(m, "links"), "on");
    c.isPublic = rd::has(m, "public") ? rd::boolean(m, "public") : true;
    c.reasonDict = rd::str(m, "reason_dict");
    c.who = rd::int32(m, "who");
    return c;
}

UgcCaps UgcCaps::forFollowup() const {
    UgcCaps c = *this;
    // On the copy, hasMedia answers for the follow-up, so code that takes a UgcCaps needs no
    // special case. Text limits and the rest remain the post's.
    c.media = followupMedia;
    return c;
}

UgcAreaData UgcAreaData::fromJson(const Json& m) {
    namespace rd = ugc_read;
    UgcAreaData a;
    a.type = rd::int32(m, "type");
    a.target = rd::str(m, "target");
    const Json& forms = rd::map(m, "forms");
    for (auto it = forms.begin(); it != forms.end(); ++it)
        a.forms.insert(toQString(it.key()), UgcFormArea::fromJson(rd::map(it.value())));
    const Json& rating = rd::at(m, "rating");
    // Anything but an object leaves the optional empty, which keeps "no rating" distinct from a
    // rating of zeros. The same goes for owner below, and isOwner is then false.
    if (rating.is_object()) a.rating = UgcRating::fromJson(rating);
    const Json& owner = rd::at(m, "owner");
    if (owner.is_object()) a.owner = UgcOwnerView::fromJson(owner);
    const Json& caps = rd::map(m, "caps");
    for (auto it = caps.begin(); it != caps.end(); ++it)
        a.caps.insert(toQString(it.key()), UgcCaps::fromJson(rd::map(it.value())));
    a.mediaBase = rd::str(m, "media_base");
    return a;
}

// With no forms and no caps, form() returns a hidden area that canEnter refuses, and capsOf()
// returns the default limits, for whatever kind is asked.
UgcAreaData UgcAreaData::hiddenOf(int type, QString target) {
    UgcAreaData a;
    a.type = type;
    a.target = std::move(target);
    return a;
}

UgcAreaData UgcAreaData::withForm(const QString& kind, UgcFormArea formArea) const {
    UgcAreaData a = *this;
    // Replaces the area already stored for this kind or adds a new one; other kinds, the rating
    // and the caps are carried over.
    a.forms.insert(kind, std::move(formArea));
    return a;
}

QList<UgcTag> UgcAreaData::hotTags(const QString& kind) const {
    const auto it = forms.constFind(kind);
    // The end check must come before the iterator is used, as the kind may be absent. An absent
    // kind and one without tags are treated alike; if there is no rating either, the list is
    // empty.
    if (it != forms.constEnd() && !it->tags.isEmpty()) return it->tags;
    return rating ? rating->tags : QList<UgcTag>{};
}

}  // namespace zk
