// The user-content records read tolerantly: wrong types fall back to their
// defaults, clamps hold, defaults of absent capabilities are the documented
// ones, and the bodies the records write have their keys in order and only
// the members that are set.
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_batch.h"
#include "models/content/ugc/ugc_filter.h"
#include "models/content/ugc/ugc_post.h"

#include <gtest/gtest.h>

namespace zk::ugc_records_test {

// A fixture goes in as a raw literal. QByteArray(text) copies up to the terminating NUL, so a
// fixture cannot hold a NUL byte of its own.
Json parsed(const char* text) {
    return parseJsonOrThrow(QByteArray(text));
}
// The dump has no spaces or line breaks, so comparing it with a literal checks key order and
// number format along with the values.
std::string dumped(const Json& j) {
    return j.dump();
}

TEST(UgcAreaRecordsTest, FormStatesCountsAndCapabilitiesReadByTheirRules) {
    // The rows look at different fields, so each one brings its own check instead of a shared set
    // of expected values.
    struct Case {
        const char* json;
        std::function<void(const UgcFormArea&, const UgcCaps&)> check;
    };
    // Both "form" and "caps" have to be in each row, empty if need be, because the loop reads both
    // keys whichever record the check looks at.
    const Case cases[] = {
        {R"({"form":{"state":"OPEN"},"caps":{}})",
         [](const UgcFormArea& f, const UgcCaps&) { EXPECT_EQ(f.state, UgcAreaState::hidden); }},
        {R"({"form":{"state":1},"caps":{}})",
         [](const UgcFormArea& f, const UgcCaps&) { EXPECT_EQ(f.state, UgcAreaState::hidden); }},
        {R"({"form":{"state":"closed","count":null},"caps":{}})",
         [](const UgcFormArea& f, const UgcCaps&) {
             // The state names match by exact case: "closed" is taken here, while "OPEN" in the
             // first row falls back to hidden, as the number 1 does in the second.
             EXPECT_EQ(f.state, UgcAreaState::closed);
             EXPECT_EQ(f.count, 0);
             // hasCount tells whether the key was there, not whether its value was usable: a null
             // count reads as 0 and still counts as given. The next row has no count key and
             // expects false.
             EXPECT_TRUE(f.hasCount);
         }},
        {R"({"form":{"state":"open","can_post":"1","host_check":"true"},"caps":{}})",
         [](const UgcFormArea& f, const UgcCaps&) {
             EXPECT_FALSE(f.hasCount);
             EXPECT_FALSE(f.canPost) << "only true, 1 and \"true\" are true";
             EXPECT_TRUE(f.hostCheck);
             // canEnter() holds while canPost is false, so the two must not be treated as one
             // permission.
             EXPECT_TRUE(f.canEnter());
         }},
        {R"({"form":{},"caps":{"text_max":"abc"}})",
         [](const UgcFormArea&, const UgcCaps& c) { EXPECT_EQ(c.textMax, 500); }},
        {R"({"form":{},"caps":{"text_max":120.9,"text_min":"7"}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // Fractions are cut off, not rounded: 120.9 gives 120. Numeric text is accepted, so
             // "7" gives 7, while "abc" in the row above leaves the default of 500.
             EXPECT_EQ(c.textMax, 120);
             EXPECT_EQ(c.textMin, 7);
         }},
        {R"({"form":{},"caps":{"like":true}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // A plain true is the short form of the like capability: it switches it on with the
             // default label and without the down vote.
             EXPECT_TRUE(c.like);
             EXPECT_EQ(c.likeLabel, "like");
             EXPECT_FALSE(c.likeDown);
         }},
        {R"({"form":{},"caps":{"like":{"on":1,"label":"useful","down":"true"}}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             EXPECT_TRUE(c.like);
             EXPECT_EQ(c.likeLabel, "useful");
             EXPECT_TRUE(c.likeDown);
         }},
        {R"({"form":{},"caps":{"like":{"label":""}}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // A like map has to say "on" itself; a label alone leaves the capability off. An
             // empty label counts as none and gives way to "like".
             EXPECT_FALSE(c.like);
             EXPECT_EQ(c.likeLabel, "like");
         }},
        {R"({"form":{},"caps":{"reply":2,"reply_max":80}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // A bare number is the reply mode, and the length limit then comes from the sibling
             // key reply_max.
             EXPECT_EQ(c.replyMode, 2);
             EXPECT_EQ(c.replyMax, 80);
         }},
        {R"({"form":{},"caps":{"reply":{"mode":2,"text_max":300},"reply_max":80}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // In the map form the inner text_max wins over the sibling reply_max, so the limit is
             // 300 and not 80.
             EXPECT_EQ(c.replyMode, 2);
             EXPECT_EQ(c.replyMax, 300);
         }},
        {R"({"form":{},"caps":{"emoji":{},"public":null}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             // An empty emoji map means on, the opposite of a like map without "on". A null
             // "public" reads as false, which differs from leaving the key out, as the next row
             // does.
             EXPECT_TRUE(c.emoji);
             EXPECT_FALSE(c.isPublic);
         }},
        {R"({"form":{},"caps":{"emoji":{"unicode":0}}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             EXPECT_FALSE(c.emoji);
             // With no "public" key at all the default is true.
             EXPECT_TRUE(c.isPublic);
         }},
        {R"({"form":{},"caps":{"followup":"yes","edit":[1],"media":{"image":{"max_count":"9"},"file":3},
             "tags":{"max_pick":3},"mention":{"on":true,"max":0},"dims":["taste",null,2]}})",
         [](const UgcFormArea&, const UgcCaps& c) {
             EXPECT_FALSE(c.followup) << "a nested value that is no map reads as an empty map";
             EXPECT_EQ(c.editMinutes, 0);
             // The size of 2 shows that "file":3 is not dropped: the kind stays in the map and
             // takes the default limit, while "image" reads its "9" as a number.
             ASSERT_EQ(c.media.size(), 2);
             EXPECT_EQ(c.media.value("image").maxCount, 9);
             EXPECT_EQ(c.media.value("file"), UgcMediaLimit{});
             EXPECT_EQ(c.maxTags, 3);
             // Mentions are switched on, but a maximum of 0 leaves none to make, so they do not
             // count as offered.
             EXPECT_FALSE(c.mentionsOffered());
             // Entries that are not text are turned into text rather than skipped: null becomes
             // "null" and 2 becomes "2", which keeps the positions in the list.
             EXPECT_EQ(c.dims, (QStringList{"taste", "null", "2"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json j = parsed(c.json);
        // A failed ASSERT inside a check returns only from that lambda. This wrapper notices it
        // and ends the test as well, with the trace naming the row.
        ASSERT_NO_FATAL_FAILURE(c.check(UgcFormArea::fromJson(j["form"]), UgcCaps::fromJson(j["caps"])));
    }
}

TEST(UgcAreaRecordsTest, AnAreaFallsBackToHiddenFormsAndDefaultCapsAndCopiesOnChange) {
    // One area with many oddities at once: a type sent as text, a target sent as a number, a form
    // that is a number, a tag that is a number, and right next to them values that must come
    // through intact.
    const UgcAreaData a = UgcAreaData::fromJson(parsed(R"({
        "type":"19","target":77,"media_base":"https://m.example/",
        "forms":{"review":{"state":"open","count":12,"tags":[{"id":"t1","name":"Fresh","n":4},5]},"note":7},
        "caps":{"review":{"stars":true,"followup":{"on":true,"within_days":30,"media":{"image":{"max_count":2}}},
                "media":{"image":{"max_count":9},"video":{"max_count":1}}}},
        "rating":{"avg":"4.1","smoothed":"4.25","dist":["3",2.9,null,1,0],"tags":[{"id":"t9","count":null,"n":3}]},
        "owner":{"perms":2,"switches":{"review":1,"comment":"true","note":"on"}}})"));
    EXPECT_EQ(a.type, 19);
    EXPECT_EQ(a.target, "77");
    EXPECT_EQ(a.form("note").state, UgcAreaState::hidden) << "a form value that is no map gives defaults";
    // Asking for a form the area does not have gives a default record, so callers need no check
    // first. capsOf() answers in the same way below.
    EXPECT_EQ(a.form("qa").count, 0);
    EXPECT_EQ(a.capsOf("qa").textMax, 500);
    EXPECT_EQ(a.capsOf("qa").likeLabel, "like");
    // This has to stop the test on failure, because the lines below dereference the rating.
    ASSERT_TRUE(a.rating);
    // Each entry of the distribution is read on its own: "3" gives 3, 2.9 is cut to 2 and null
    // gives 0, and the other entries keep their places.
    EXPECT_EQ(a.rating->dist, (QList<int>{3, 2, 0, 1, 0}));
    // Both averages are present, and value() prefers the smoothed one: 4.25, not 4.1.
    EXPECT_DOUBLE_EQ(a.rating->value(), 4.25);
    EXPECT_EQ(a.rating->tags.value(0).count, 0) << "\"count\" is present, so \"n\" is not read";
    ASSERT_EQ(a.hotTags("review").size(), 2);
    EXPECT_EQ(a.hotTags("review").value(0).count, 4);
    EXPECT_EQ(a.hotTags("review").value(1).id, "") << "a tag that is no map reads as an empty one";
    EXPECT_EQ(a.hotTags("comment").value(0).id, "t9") << "without form tags the rating's";
    EXPECT_FALSE(a.isOwner()) << "the switch right is not ownership";
    // Switches follow the same rule for truth as the form flags: 1 and "true" are true, "on" is
    // false. A switch that reads as false stays in the map.
    EXPECT_EQ(a.owner->switches, (QMap<QString, bool>{{"comment", true}, {"note", false}, {"review", true}}));
    // The caps for a follow-up take their media from the nested followup map, not from the
    // review's own: video disappears and the image limit goes from 9 to 2. What the nested map
    // does not mention, such as stars, carries over.
    const UgcCaps follow = a.capsOf("review").forFollowup();
    EXPECT_EQ(follow.media.keys(), QStringList{"image"});
    EXPECT_EQ(follow.media.value("image").maxCount, 2);
    EXPECT_TRUE(follow.stars);

    // The two arguments are the new count and the new own number. withForm() returns a changed
    // area, so the result has to be kept.
    const UgcAreaData changed = a.withForm("review", a.form("review").copyWith(13, 1));
    EXPECT_EQ(changed.form("review").count, 13);
    EXPECT_EQ(changed.form("review").mine, 1);
    EXPECT_TRUE(changed.form("review").hasCount);
    EXPECT_EQ(a.form("review").count, 12) << "the area withForm was called on is untouched";

    // A distribution counts only as a list of exactly five. Four entries, six entries or a text
    // give five zeros, with no attempt to use part of them; the average is read independently of
    // that.
    struct Dist {
        const char* json;
        QList<int> dist;
        double value;
    };
    for (const Dist& d : {Dist{R"({"dist":[1,2,3,4],"avg":"x"})", {0, 0, 0, 0, 0}, 0.0},
                          Dist{R"({"dist":[1,2,3,4,5,6],"avg":"3.5"})", {0, 0, 0, 0, 0}, 3.5},
                          Dist{R"({"dist":"12345","avg":4})", {0, 0, 0, 0, 0}, 4.0}}) {
        SCOPED_TRACE(d.json);
        const UgcRating r = UgcRating::fromJson(parsed(d.json));
        EXPECT_EQ(r.dist, d.dist);
        // With no smoothed average, value() falls back to avg, read from text or number; an avg of
        // "x" ends up as 0.
        EXPECT_DOUBLE_EQ(r.value(), d.value);
    }
    const UgcAreaData hidden = UgcAreaData::hiddenOf(17, "m1");
    // A hidden area holds no form entries at all. Its forms are hidden because form() answers a
    // missing name with a hidden default.
    EXPECT_TRUE(hidden.forms.isEmpty());
    EXPECT_FALSE(hidden.rating || hidden.owner);
}

TEST(UgcPostRecordsTest, PostsClampAndDropWhatTheyCannotUse) {
    // Nearly each field here is out of range, of the wrong type or half filled, so one post runs
    // through the clamps, the conversions and the dropping of list entries together.
    const UgcPost p = UgcPost::fromJson(parsed(R"({
        "postid":9,"root":"0","reply_to":0,"form":"3","stars":9,"vote":-5,"pinned":3,
        "dims":{"taste":7,"look":"-1","fit":"4"},
        "media":[{"kind":"file"},{"key":"k"},12,{"kind":"IMAGE"},{"kind":"voice","wave":[300,-4,"17",1.9]},
                 {"kind":"image","key":"a","w":"640"}],
        "author":"nobody","preview":[{"postid":"r1","form":2},"x"],"followup":[],"owner_reply":{"postid":"o1"},
        "quote":{"postid":"q","name":"Ann","anon":1,"muted":true},"rich":[{"t":"mention","len":2},"x"],
        "attrs":{"spec":3,"source_url":null},"create_ms":0,"state":"2"})"));
    EXPECT_EQ(p.postid, "9");
    // A reference of 0, as text or as number, means none and becomes the empty string. Only a
    // plain zero does so: the table further down keeps a root of "00".
    EXPECT_EQ(p.root, "");
    EXPECT_EQ(p.replyTo, "");
    EXPECT_EQ(p.form, 3);
    EXPECT_EQ(p.kind(), "review");
    // The clamps go to the nearest bound: stars 9 to 5, vote -5 to -1, pinned 3 to 2.
    EXPECT_EQ(p.stars, 5);
    EXPECT_EQ(p.vote, -1);
    EXPECT_EQ(p.pinned, 2);
    // Each dimension is clamped to 0..5 by itself: taste 7 to 5, look "-1" to 0. A dimension that
    // ends at 0 stays in the map.
    EXPECT_EQ(p.dims, (QMap<QString, int>{{"fit", 4}, {"look", 0}, {"taste", 5}}));
    ASSERT_EQ(p.media.size(), 2) << "only the exact kinds image, video and voice stay";
    // Wave samples are held to 0..255 after conversion: 300 gives 255, -4 gives 0, "17" gives 17
    // and 1.9 gives 1.
    EXPECT_EQ(p.media[0].wave, (QList<int>{255, 0, 17, 1}));
    EXPECT_TRUE(p.media[1].isImage());
    EXPECT_EQ(p.media[1].w, 640);
    EXPECT_EQ(p.author, UgcAuthor{});
    // The preview keeps its odd entry, unlike the media list, so positions here match the ones
    // that were sent.
    ASSERT_EQ(p.preview.size(), 2);
    EXPECT_EQ(p.preview[0].form, 2);
    EXPECT_EQ(p.preview[1].form, 1) << "a preview that is no map reads as an empty post";
    // An empty list is no map, so there is no follow-up at all rather than an empty post. The
    // owner reply is a map and does give one.
    EXPECT_FALSE(p.followup);
    ASSERT_TRUE(p.ownerReply);
    EXPECT_EQ(p.ownerReply->postid, "o1");
    ASSERT_TRUE(p.quote);
    // The quote carries name and anon as flat members, and author() gathers them into an author
    // record.
    EXPECT_EQ(p.quote->author().name, "Ann");
    EXPECT_TRUE(p.quote->author().anon);
    // The text entry is dropped, and the mention without a position gets -1, which keeps it apart
    // from a mention at position 0.
    ASSERT_EQ(p.rich.size(), 1);
    EXPECT_EQ(p.rich[0].at, -1);
    // Attribute values become text: 3 gives "3". A null gives an empty text but the key stays.
    EXPECT_EQ(p.attrs, (QMap<QString, QString>{{"source_url", ""}, {"spec", "3"}}));
    // A creation time of 0 means unknown, so there is no time to show rather than the start of the
    // epoch.
    EXPECT_FALSE(p.createTime());
    EXPECT_TRUE(p.pending());

    // A missing, null or unreadable form falls back to 1, while a readable one is cut to a whole
    // number: 4.7 gives 4. The stars are only checked against their bounds here, with one exact
    // value after the loop.
    struct Form {
        const char* json;
        int form;
        const char* root;
    };
    for (const Form& f : {Form{"{}", 1, ""}, Form{R"({"form":null,"root":"00"})", 1, "00"},
                          Form{R"({"form":"x","stars":"4"})", 1, ""}, Form{R"({"form":4.7,"stars":-2})", 4, ""}}) {
        SCOPED_TRACE(f.json);
        const UgcPost q = UgcPost::fromJson(parsed(f.json));
        EXPECT_EQ(q.form, f.form);
        EXPECT_EQ(q.root, f.root);
        EXPECT_GE(q.stars, 0);
        EXPECT_LE(q.stars, 5);
    }
    EXPECT_EQ(UgcPost::fromJson(parsed(R"({"stars":"4"})")).stars, 4);
    // An empty object has to give a usable post: form 1, empty lists and no nested posts.
    const UgcPost empty = UgcPost::fromJson(Json::object());
    EXPECT_EQ(empty.form, 1);
    EXPECT_TRUE(empty.postid.isEmpty() && empty.media.isEmpty() && empty.dims.isEmpty());
    EXPECT_FALSE(empty.followup || empty.ownerReply || empty.quote);
}

TEST(UgcPostRecordsTest, EditsAndCopiesKeepWhatTheyDoNotName) {
    const UgcPost old = UgcPost::fromJson(parsed(
        R"({"postid":"p","content":"a","stars":4,"edit_count":2,"edited_ms":500,"likes":1,"replies":3,"pinned":1})"));
    // Zero stars and a zero edit time in the newer post mean not given, so the old 4 and 500 stay.
    // The edit count has to move past the old 2: a newer count of 0 or 2 gives 3, while 5 is
    // already ahead and is taken as it is.
    struct Case {
        const char* newer;
        int stars;
        qint64 editedMs;
        int editCount;
    };
    for (const Case& c : {Case{R"({"content":"b","stars":0,"edited_ms":0,"edit_count":0})", 4, 500, 3},
                          Case{R"({"content":"b","stars":2,"edited_ms":900,"edit_count":5})", 2, 900, 5},
                          Case{R"({"content":"b","edit_count":2})", 4, 500, 3}}) {
        SCOPED_TRACE(c.newer);
        const UgcPost e = old.edited(UgcPost::fromJson(parsed(c.newer)));
        EXPECT_EQ(e.content, "b");
        EXPECT_EQ(e.stars, c.stars);
        EXPECT_EQ(e.editedMs, c.editedMs);
        EXPECT_EQ(e.editCount, c.editCount);
        // The newer post names none of these three members, so they must come from the old one;
        // otherwise an edit would lose the post's id, reply count and pin.
        EXPECT_EQ(e.postid, "p");
        EXPECT_EQ(e.replies, 3);
        EXPECT_EQ(e.pinned, 1);
    }
    // A change lists only the members to replace; what is left unset is copied from the post.
    UgcPostChange likes;
    likes.likes = 3;
    const UgcPost liked = old.copyWith(likes);
    EXPECT_EQ(liked.likes, 3);
    EXPECT_EQ(liked.content, "a");
    // The like count and the viewer's own like are separate members, so changing the first leaves
    // the second alone.
    EXPECT_FALSE(liked.liked);
    UgcPostChange reply;
    reply.ownerReply = UgcPost::fromJson(parsed(R"({"postid":"o"})"));
    EXPECT_EQ(old.copyWith(reply).ownerReply->postid, "o");
}

TEST(UgcPostRecordsTest, MediaRequestsAndMentionSegmentsCarryOnlyWhatIsSet) {
    // The url is there to be left out: the request names a medium by its key, and the address
    // stays behind.
    const UgcMedia voice =
        UgcMedia::fromJson(parsed(R"({"kind":"voice","key":"k1","url":"u","sec":12,"bytes":20480})"));
    EXPECT_EQ(dumped(voice.toRequest()), R"({"kind":"voice","key":"k1","sec":12,"bytes":20480})");
    // What goes into the request depends on what is set, not on the kind: this image carries a
    // wave, and the wave is written.
    const UgcMedia image =
        UgcMedia::fromJson(parsed(R"({"kind":"image","key":"k2","thumb":"t","w":4,"h":3,"wave":[1]})"));
    EXPECT_EQ(dumped(image.toRequest()), R"({"kind":"image","key":"k2","thumb":"t","w":4,"h":3,"wave":[1]})");

    // Of the two segments only the mention may pass. The link is filtered out, and the mention's
    // empty url is not written.
    const QList<UgcRichSeg> rich = {UgcRichSeg{"link", 0, 4, "", "https://x"}, UgcRichSeg{"mention", 5, 3, "u7", ""}};
    EXPECT_EQ(dumped(ugcMentionSegments(rich)), R"([{"t":"mention","at":5,"len":3,"uid":"u7"}])");
    // Reading the written form back gives the same segment, so an absent url and an empty one
    // count as equal.
    EXPECT_EQ(rich[1], UgcRichSeg::fromJson(parsed(R"({"t":"mention","at":5,"len":3,"uid":"u7"})")));
    EXPECT_EQ(qHash(rich[1]), qHash(UgcRichSeg{"mention", 5, 3, "u7", ""}));
    // The url takes part in the comparison even for a mention, where it is normally empty.
    EXPECT_NE(rich[1], (UgcRichSeg{"mention", 5, 3, "u7", "x"}));
}

TEST(UgcPostRecordsTest, PagesRelationsHistoryAndStatistics) {
    // The number 2 stays as an item read from nothing, so the size is 2. The area is an empty list
    // instead of a map and therefore reads as absent.
    const UgcPage page =
        UgcPage::fromJson(parsed(R"({"items":[{"postid":"1"},2],"cursor":"c2","sort":"new","area":[]})"));
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.cursor, "c2");
    EXPECT_FALSE(page.area);

    const UgcRelPage rels = UgcRelPage::fromJson(parsed(
        R"({"items":[{"userid":"u1","ref":"r1","at_ms":5},{"userid":"u2","gone":true,"ref":"r9","name":"X"}]})"));
    ASSERT_EQ(rels.items.size(), 2);
    EXPECT_EQ(rels.items[0].id(), "u1") << "a user who is not gone is named by the userid even with a ref";
    // A user who is gone is named by the reference behind the prefix "ref:", which keeps such ids
    // apart from user ids.
    EXPECT_EQ(rels.items[1].id(), "ref:r9");
    EXPECT_TRUE(rels.items[1].author().gone);
    // Gone and anonymous are different states: losing the account does not make the author
    // anonymous.
    EXPECT_FALSE(rels.items[1].author().anon);

    const UgcHistoryEntry h = UgcHistoryEntry::fromJson(parsed(R"({"content":"v1","stars":"3","edit_ms":7,"seq":1})"));
    EXPECT_EQ(h.stars, 3);
    EXPECT_EQ(h.editMs, 7);

    const UgcStats bare = UgcStats::fromJson(parsed(R"({"series":[{"day_ms":86400000,"posts":null,"avg":"x"},3]})"));
    // Without a totals map each total stays unset instead of becoming 0, so a missing figure is
    // not mistaken for a count of nothing.
    EXPECT_FALSE(bare.comments || bare.reviews || bare.followups || bare.notes || bare.rants || bare.rating);
    EXPECT_FALSE(bare.windowPosts);
    ASSERT_EQ(bare.series.size(), 2);
    // Within a series entry, too, a null count stays unset, and an unreadable average leaves no
    // score. The second entry, the number 3, still takes its place in the list.
    EXPECT_FALSE(bare.series[0].posts);
    EXPECT_FALSE(bare.series[0].score());
    const UgcStats s = UgcStats::fromJson(parsed(R"({"totals":{"comments":0,"reviews":"4","rating":{"avg":"4.5"}},
        "window":{"posts":2},"tags":[{"id":"t","count":"3"}],"rant_reasons":"x",
        "series":[{"day_ms":1,"posts":5,"avg":"4","smoothed":"4.5"}]})"));
    EXPECT_EQ(s.comments, 0) << "a total of 0 is told apart from one not reported";
    EXPECT_EQ(s.reviews, 4);
    // shown() gives the rating as display text, which is why the comparison is with "4.5" in
    // quotes.
    EXPECT_EQ(s.rating->shown(), "4.5");
    EXPECT_EQ(s.windowPosts, 2);
    EXPECT_EQ(s.tags.value(0).count, 3);
    EXPECT_TRUE(s.rantReasons.isEmpty());
    // As with a rating, the smoothed average goes before the plain one: 4.5, not 4.
    EXPECT_EQ(s.series[0].score(), 4.5);
}

TEST(UgcBatchRecordsTest, SlotsAndFailuresOfABatch) {
    // The count is the number of items that were sent, and it fixes the number of slots whatever
    // the reply holds. The saved list has one entry for each slot.
    struct Case {
        const char* json;
        int count;
        QStringList postids;
        QList<UgcBatchFailed> failed;
        QList<bool> saved;
    };
    // This key marks a slot that failed without a stated reason: no usable post id came back, or
    // the failure entry had no key.
    const QString ns = UgcBatchResult::notSavedKey();
    // Row one: id 0 reads as empty and the third is missing, so slots 1 and 2 fail. Row two: ids
    // beyond the count are cut off. Row three: indexes 5 and -1 fit no slot and are ignored, "0"
    // reads as 0 and keeps its first key, and 2.7 is cut to 2. Row four: nothing is usable, so the
    // one slot fails.
    const Case cases[] = {
        {R"({"postids":["p1",0]})", 3, {"p1", "", ""}, {{1, ns}, {2, ns}}, {true, false, false}},
        {R"({"postids":["a","b","c","d"]})", 2, {"a", "b"}, {}, {true, true}},
        {R"({"postids":["a","b","c"],"failed":[{"index":5,"key":"x"},{"index":-1},{"index":"0","key":"ugc.already_posted"},
             {"index":0,"key":"second"},{"index":2.7}]})",
         3,
         {"a", "b", "c"},
         {{0, "ugc.already_posted"}, {2, ns}},
         {false, true, false}},
        {R"({"postids":"p","failed":[{"index":"x"},7]})", 1, {""}, {{0, ns}}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const UgcBatchResult r = UgcBatchResult::fromJson(parsed(c.json), c.count);
        EXPECT_EQ(r.postids, c.postids);
        EXPECT_EQ(r.failed, c.failed);
        // A post id alone does not make a slot saved: in the third row slot 0 has the id "a", yet
        // its failure entry counts.
        for (int i = 0; i < c.saved.size(); ++i) EXPECT_EQ(r.saved(i), c.saved[i]) << "slot " << i;
        // Indexes outside the batch answer false instead of reaching past the list.
        EXPECT_FALSE(r.saved(7));
        EXPECT_FALSE(r.saved(-1));
    }
}

TEST(UgcBatchRecordsTest, ItemBodiesCarryEveryDimensionAndOnlyTheSetExtras) {
    UgcBatchItem bare;
    bare.type = 19;
    bare.target = "501";
    bare.content = "ok";
    bare.stars = 5;
    // An empty media list and a false anon are written out, while the source, dimensions and tags
    // are left out as long as they are empty.
    EXPECT_EQ(dumped(bare.toJson()), R"({"type":19,"target":"501","stars":5,"content":"ok","media":[],"anon":false})");
    UgcBatchItem full = bare;
    full.sourceSub = "l:9";
    // A dimension of 0 is still sent. QMap orders by key, so "look" comes before "taste" in the
    // body although it is set second.
    full.dims = {{"taste", 4}, {"look", 0}};
    full.media = {UgcMedia::fromJson(parsed(R"({"kind":"image","key":"k","w":2})"))};
    full.tags = {"t1"};
    full.anon = true;
    EXPECT_EQ(dumped(full.toJson()),
              R"({"type":19,"target":"501","source_sub":"l:9","stars":5,"dims":{"look":0,"taste":4},"content":"ok",)"
              R"("media":[{"kind":"image","key":"k","w":2}],"tags":["t1"],"anon":true})");
}

TEST(UgcBatchRecordsTest, ReviewedStateReadsStrictlyAndMerges) {
    const UgcReviewedResult r = UgcReviewedResult::fromJson(parsed(R"({
        "reviewed":["o:1:1",2,"o:1:1"],
        "items":{"o:1:2":[{"type":"19","target":"a"},{"type":19,"target":"b","reviewed":1},
                          {"type":17.9,"target":7,"source_sub":null,"reviewed":true},{"type":19,"target":""},"x"],
                 "o:1:3":"none"}})"));
    // Repeated references collapse to one and numbers become text: three entries give two.
    EXPECT_EQ(r.reviewed, (QStringList{"o:1:1", "2"}));
    // Two of five entries survive. A type sent as text is refused here, although an area accepts
    // "19"; an empty target and a plain text are dropped too.
    ASSERT_EQ(r.items.value("o:1:2").size(), 2);
    // The 1 does not count as reviewed; this flag accepts only a real true, stricter than the
    // switches of an area.
    EXPECT_EQ(r.items.value("o:1:2")[0], (UgcReviewedItem{19, "b", "", false}));
    EXPECT_EQ(r.items.value("o:1:2")[1], (UgcReviewedItem{17, "7", "", true}));
    // A reference whose value is no list keeps its key with an empty list, so it still differs
    // from one the reply did not mention.
    EXPECT_TRUE(r.items.contains("o:1:3"));
    EXPECT_TRUE(r.items.value("o:1:3").isEmpty());
    // No pending key in the reply means unset, which is not the same as an empty list of pending
    // references.
    EXPECT_FALSE(r.pending);

    const UgcReviewedResult a = UgcReviewedResult::fromJson(parsed(R"({"reviewed":["x"],"pending":["p1"],
        "items":{"k":[{"type":19,"target":"old"}]}})"));
    const UgcReviewedResult b = UgcReviewedResult::fromJson(parsed(R"({"reviewed":["y","x"],"pending":["p2","p1"],
        "items":{"k":[{"type":19,"target":"new"}],"j":[]}})"));
    // Lists are joined in order without repeats, the left side first. Items are replaced as a
    // whole for each reference: under "k" only "new" remains, and "j" is added with its empty
    // list.
    const UgcReviewedResult m = a.merge(b);
    EXPECT_EQ(m.reviewed, (QStringList{"x", "y"}));
    EXPECT_EQ(m.pending, (QStringList{"p1", "p2"}));
    EXPECT_EQ(m.items.value("k").value(0).target, "new");
    EXPECT_EQ(m.items.size(), 2);
    // The merged pending list exists only if both sides have one. Otherwise a half-known list
    // would pass for a complete one, so this is checked in both directions.
    EXPECT_FALSE(a.merge(r).pending);
    EXPECT_FALSE(r.merge(a).pending);
}

TEST(UgcFilterTest, ActiveGroupsBodyEqualityAndCopies) {
    // The active number counts groups in use, not values: three stars, one medium, one tag and the
    // two flags make 5.
    struct Case {
        UgcFilter filter;
        int active;
        const char* json;
    };
    const Case cases[] = {
        {UgcFilter{}, 0, "{}"},
        {UgcFilter{{5, 4}, {"image"}, {}, false, false}, 2, R"({"stars":[5,4],"media":["image"]})"},
        {UgcFilter{{}, {}, {}, true, true}, 2, R"({"followup":true,"featured":true})"},
        {UgcFilter{{1, 2, 3}, {"video"}, {"t1"}, true, true}, 5,
         R"({"stars":[1,2,3],"media":["video"],"tags":["t1"],"followup":true,"featured":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.filter.activeCount(), c.active);
        EXPECT_EQ(c.filter.isEmpty(), c.active == 0);
        // Stars are written in the order they were chosen, 5 before 4, although comparison ignores
        // that order.
        EXPECT_EQ(dumped(c.filter.toJson()), c.json);
    }
    const UgcFilter a{{1, 2}, {"image", "video"}, {}, false, false};
    const UgcFilter b{{2, 1}, {"video", "image"}, {}, false, false};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Order does not matter but length does: {1,2,2} has the same values as {1,2} and is still a
    // different filter.
    EXPECT_NE(a, (UgcFilter{{1, 2, 2}, {"image", "video"}, {}, false, false}));
    // These two have the same length and the same set of values but repeat different ones, and
    // they compare equal. A hash over the sorted lists would tell them apart and break lookups in
    // hashed containers.
    const UgcFilter r1{{1, 1, 2}, {}, {}, false, false}, r2{{1, 2, 2}, {}, {}, false, false};
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(qHash(r1), qHash(r2)) << "values that compare equal hash alike";
    // As with posts, only the member set in the change is replaced. The other flag, the stars and
    // the media come from the original.
    UgcFilterChange featured;
    featured.featured = true;
    const UgcFilter f = a.copyWith(featured);
    EXPECT_NE(a, f);
    EXPECT_EQ(f.stars, a.stars);
    EXPECT_EQ(f.media, a.media);
    EXPECT_FALSE(f.followup);
    EXPECT_TRUE(f.featured);
}

}  // namespace zk::ugc_records_test
