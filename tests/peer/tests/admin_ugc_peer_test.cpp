// The moderators' peer over the content peer, by raw posts: what UgcPeer holds
// back waits in the review queue and decisions change what users read; a
// second decision is "already handled"; pin and feature follow the type's
// current settings; takedown jobs move on the peer's clock; the role sets are
// enforced on every call.
#include "peer/admin_peer.h"
#include "peer/admin_ugc_peer.h"
#include "peer/ugc_peer.h"

#include <gtest/gtest.h>

namespace zk::peer::admin_ugc_peer_test {

const QString kMod = QStringLiteral("900001");    // roles 1 and 13
const QString kOther = QStringLiteral("900002");  // role 10
const QString kUser = QStringLiteral("61000007");
const QString kReader = QStringLiteral("61000008");
const QString kArticle = QStringLiteral("5001");

// The fixture drives two peers over one store of posts: user() goes to ugc and staff() to mod,
// which holds pointers to ugc and admin. A decision made through staff() therefore shows up in the
// next user-side count with no syncing step between them.
class AdminUgcPeerTest : public ::testing::Test {
protected:
    AdminUgcPeerTest() {
        // The clock is read through this capture, so adding to `now` moves time for the peers at
        // their next call. This is the one place where `now` is wired in, and without it the
        // takedown tests could not step their jobs.
        ugc.nowMs = [this] { return now; };
        admin.setStaff(kMod, {}, {1, 13});
        admin.setStaff(kOther, {}, {10});
    }
    void SetUp() override { mod.hook(); }  // the calls below go straight to the peers
    // The account goes into the session and not into the body, so changing `sn` changes who is
    // asking while the request stays the same.
    Json user(const char* path, const Json& body, const QString& sn = kUser) {
        SealedCall c;
        c.body = body;
        c.session.sn = sn;
        return ugc.answer(QString::fromLatin1(path), c).map;
    }
    Json staff(const char* path, const Json& body, const QString& sn = kMod) {
        return mod.answer(QString::fromLatin1(path), body, sn).map;
    }
    // The refusal's key; "" for a success.
    static std::string keyOf(const Json& reply) {
        // A missing state counts as 0 and so as a refusal, which keeps a malformed reply from
        // being taken for a success when it carries a key.
        return reply.value("state", 0) >= 1 ? std::string() : reply.value("key", std::string());
    }
    // Posts a top-level comment (form 1) on kArticle and returns its id. A held post also answers
    // state 1, so the author's reply does not tell held from published; the tests learn that from
    // queued() and readable().
    QString comment(const char* text, const QString& sn = kUser) {
        const Json r = user("/ugc/post", Json{{"type", UgcPeer::kNewsType}, {"target", kArticle.toStdString()},
                                              {"form", 1}, {"content", text}}, sn);
        EXPECT_EQ(r.value("state", 0), 1) << r.dump();
        return QString::fromStdString(r["value"].value("postid", std::string()));
    }
    // The default viewer is not the author, so held posts stay out of the count. Passing kUser
    // adds the author's own held posts.
    int readable(const QString& viewer = kReader) {
        return ugc.count(UgcPeer::kNewsType, kArticle, QStringLiteral("comment"), viewer);
    }
    // Judges a post on kArticle. The default reason is filled in so that a test about something
    // else is not refused for a blank one.
    Json decide(const QString& postid, const char* action, const QString& sn = kMod, const char* reason = "spam") {
        return staff("/admin/ugc/judge", Json{{"type", UgcPeer::kNewsType}, {"target", kArticle.toStdString()},
                                              {"postid", postid.toStdString()}, {"action", action}, {"reason", reason}},
                     sn);
    }
    // Ids keep the order of the reply, and the tests compare whole lists, so a change in queue
    // order fails them as well as a missing post.
    QStringList queued(const char* kind = "review") {
        QStringList ids;
        const Json reply = staff("/admin/ugc/queue", Json{{"kind", kind}, {"limit", 20}});
        EXPECT_EQ(reply.value("state", 0), 1) << reply.dump();
        for (const Json& i : reply["value"]["items"])
            ids << QString::fromStdString(i.value("postid", std::string()));
        return ids;
    }

    qint64 now = 1'790'000'000'000;
    UgcPeer ugc;
    AdminPeer admin;
    // Declared after ugc and admin because it keeps their addresses: members are destroyed in
    // reverse order, so mod goes before the peers it points to.
    AdminUgcPeer mod{&ugc, &admin};
};

TEST_F(AdminUgcPeerTest, HeldPostsWaitInTheQueueAndDecisionsChangeWhatUsersRead) {
    const QString first = comment("hello there");               // a new author's first post
    const QString word = comment("free GIVEAWAY for everyone");  // a review word
    const QString plain = comment("nice article");
    // The oldest held post comes first. `plain` matches neither ground for holding and is
    // published at once, which is why the reader's count below starts at 1.
    EXPECT_EQ(queued(), (QStringList{first, word}));
    EXPECT_EQ(readable(), 1);
    EXPECT_EQ(readable(kUser), 3);  // the author reads their own held posts
    const Json item = staff("/admin/ugc/post", Json{{"postid", word.toStdString()}})["value"];
    EXPECT_EQ(item.value("source_ref", std::string()), "word");
    EXPECT_EQ(item.value("flags", 0), 1);

    // The reader's count from here on runs 1, then 2 once `word` is approved. Rejecting `first`
    // leaves it at 2, since that post was never public.
    EXPECT_EQ(decide(word, "approve").value("state", 0), 1);
    EXPECT_EQ(readable(), 2);
    EXPECT_EQ(keyOf(decide(word, "approve", kOther)), "ugc.already_handled");
    // A reason of blanks is refused before anything is decided: the same post can still be
    // rejected on the next line.
    EXPECT_EQ(keyOf(decide(first, "reject", kMod, "  ")), "ugc.bad_reason");
    EXPECT_EQ(decide(first, "reject").value("state", 0), 1);
    EXPECT_EQ(keyOf(decide(first, "approve", kOther)), "ugc.already_handled");
    EXPECT_TRUE(queued().isEmpty());

    // `plain` never waited for review, yet it can be judged directly. Remove and restore undo each
    // other (2, 1, 2), while purge is final: a later decision finds the post gone, and `word` is
    // the one left to read.
    EXPECT_EQ(decide(plain, "remove").value("state", 0), 1);
    EXPECT_EQ(readable(), 1);
    EXPECT_EQ(decide(plain, "restore").value("state", 0), 1);
    EXPECT_EQ(readable(), 2);
    EXPECT_EQ(decide(plain, "purge").value("state", 0), 1);
    EXPECT_EQ(keyOf(decide(plain, "remove")), "ugc.gone");
    EXPECT_EQ(readable(), 1);
}

TEST_F(AdminUgcPeerTest, SamplingPassesOrRemovesPublishedPosts) {
    // Uses up the author's first post, which is held, so that the two after it are published at
    // once.
    comment("first");
    const QString a = comment("second");
    const QString b = comment("third");
    mod.seedDemo();
    EXPECT_EQ(queued("sample"), (QStringList{a, b}));  // the held first post is not published
    EXPECT_EQ(decide(a, "approve").value("state", 0), 1);
    EXPECT_EQ(decide(b, "remove").value("state", 0), 1);
    EXPECT_TRUE(queued("sample").isEmpty());
    // Passing a sampled post leaves it as it was but still settles the sample, so a second pass is
    // refused like a second review.
    EXPECT_EQ(keyOf(decide(a, "approve")), "ugc.already_handled");
}

TEST_F(AdminUgcPeerTest, PinAndFeatureFollowTheTypesCurrentSettings) {
    comment("first");
    const QString a = comment("one");
    const QString b = comment("two");
    const auto set = [this](const char* path, const QString& id, bool on) {
        return keyOf(staff(path, Json{{"type", UgcPeer::kNewsType}, {"target", kArticle.toStdString()},
                                      {"postid", id.toStdString()}, {"on", on}}));
    };
    EXPECT_EQ(set("/admin/ugc/pin", a, true), "");
    EXPECT_EQ(ugc.find(a)->pinned, 2);
    // `a` holds the single place, so `b` is refused until `a` is unpinned, after which the
    // identical call succeeds.
    EXPECT_EQ(set("/admin/ugc/pin", b, true), "ugc.pin_full");  // news comments: at most 1
    EXPECT_EQ(set("/admin/ugc/pin", a, false), "");
    EXPECT_EQ(set("/admin/ugc/pin", b, true), "");
    EXPECT_EQ(set("/admin/ugc/feature", a, true), "ugc.not_allowed");  // news comments are not featured
    // Edits the live settings in place. The same call that was refused above now succeeds with no
    // reload, so the settings are read at the time of the call.
    mod.types[0].current["comment"]["feature"] = true;
    EXPECT_EQ(set("/admin/ugc/feature", a, true), "");
    EXPECT_TRUE(ugc.find(a)->featured);
    const Json reply = user("/ugc/post", Json{{"type", UgcPeer::kNewsType}, {"target", kArticle.toStdString()},
                                              {"form", 2}, {"reply_to", a.toStdString()}, {"content", "agreed"}});
    const QString answer = QString::fromStdString(reply["value"].value("postid", std::string()));
    // `b` still holds the one pin place here, yet the key is not "ugc.pin_full": a reply is ruled
    // out by its kind before the limit counts.
    EXPECT_EQ(set("/admin/ugc/pin", answer, true), "ugc.not_allowed");
}

TEST_F(AdminUgcPeerTest, RolesAreEnforcedOnEveryCall) {
    const QString plain = QStringLiteral("61000009");
    // A staff account whose role gives none of these calls. It must be refused just like `plain`,
    // which is not staff at all.
    admin.setStaff(QStringLiteral("900003"), {}, {3});
    // Each string is the key expected from one call, with "" for success, the same convention
    // keyOf() uses.
    struct Case {
        QString sn;
        std::string queue, evidence, author, target;
    };
    comment("first");
    const QString id = comment("second");
    const Json author{{"mode", "author"}, {"sn", kUser.toStdString()}, {"reason", "spam wave"}};
    // No test post sits on article 4999, so jobs accepted for it leave the comments above alone.
    const Json target{{"mode", "target"}, {"type", 1}, {"target", "4999"}, {"reason", "spam wave"}};
    // Role 10 may read the queue and take down a target, but may not open evidence or take down an
    // author's posts. kMod comes last, so the one accepted author takedown starts after the other
    // checks.
    const Case cases[] = {
        {plain, "system.permission_denied", "system.permission_denied", "system.permission_denied",
         "system.permission_denied"},
        {QStringLiteral("900003"), "system.permission_denied", "system.permission_denied", "system.permission_denied",
         "system.permission_denied"},
        {kOther, "", "system.permission_denied", "system.permission_denied", ""},
        {kMod, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sn.toStdString());
        EXPECT_EQ(keyOf(staff("/admin/ugc/queue", Json{{"kind", "review"}}, c.sn)), c.queue);
        EXPECT_EQ(keyOf(staff("/admin/ugc/evidence", Json{{"postid", id.toStdString()}}, c.sn)), c.evidence);
        EXPECT_EQ(keyOf(staff("/admin/ugc/emergency", target, c.sn)), c.target);
        EXPECT_EQ(keyOf(staff("/admin/ugc/emergency", author, c.sn)), c.author);
    }
}

TEST_F(AdminUgcPeerTest, ATakedownByAuthorRunsAsAJobOnThePeersClock) {
    comment("first");
    comment("second");
    comment("third");
    EXPECT_EQ(keyOf(staff("/admin/ugc/emergency", Json{{"mode", "author"}, {"sn", "123"}, {"reason", "x"}})),
              "ugc.account_none");
    EXPECT_EQ(keyOf(staff("/admin/ugc/emergency", Json{{"mode", "author"}, {"sn", kUser.toStdString()}, {"reason", " "}})),
              "ugc.bad_reason");
    const Json reply =
        staff("/admin/ugc/emergency", Json{{"mode", "author"}, {"sn", kUser.toStdString()}, {"reason", "spam wave"}});
    ASSERT_EQ(reply.value("state", 0), 1) << reply.dump();
    const std::string jobid = reply["value"].value("jobid", std::string());
    // The default is true, so a reply that lacks the field fails here too.
    EXPECT_FALSE(reply["value"].value("finished", true));
    // Asks the peer anew each time. A stored reply would not show progress after `now` moves.
    const auto job = [&] { return staff("/admin/ugc/emergency/get", Json{{"jobid", jobid}})["value"]; };
    EXPECT_EQ(job().value("state", 0), 1);
    EXPECT_EQ(admin.countsValue(kMod).dump().find("ugc_emergency") != std::string::npos, true);
    // One step handles one post. After the first step done_n is 1 and the author's count falls
    // from 3 to 2; two more steps bring it to 3 and 0, and the state goes from 1 to 2.
    now += AdminUgcPeer::kStepMs;
    EXPECT_EQ(job().value("done_n", 0), 1);
    EXPECT_EQ(readable(kUser), 2);  // the author's first post went
    now += 2 * AdminUgcPeer::kStepMs;
    EXPECT_EQ(job().value("state", 0), 2);
    EXPECT_EQ(job().value("done_n", 0), 3);
    EXPECT_EQ(readable(kUser), 0);
    // The counter entry is present while the job runs and disappears once it finishes.
    EXPECT_EQ(admin.countsValue(kMod).dump().find("ugc_emergency"), std::string::npos);
    EXPECT_EQ(keyOf(staff("/admin/ugc/emergency/get", Json{{"jobid", "1"}})), "ugc.not_allowed");

    mod.quota = 0;
    EXPECT_EQ(keyOf(staff("/admin/ugc/emergency", Json{{"mode", "post"}, {"postids", {"1"}}, {"reason", "x"}})),
              "ugc.emergency_quota");
}

TEST_F(AdminUgcPeerTest, AJobEndsAfterRetryingOrWaitsForHands) {
    for (const auto end : {AdminUgcPeer::JobEnd::retryThenFinish, AdminUgcPeer::JobEnd::manual}) {
        // Both rounds share one fixture, so each takes its own article number; otherwise the
        // second job would meet posts left by the first.
        const QString article = QString::number(6000 + int(end));
        user("/ugc/post", Json{{"type", 1}, {"target", article.toStdString()}, {"form", 1}, {"content", "one"}});
        user("/ugc/post", Json{{"type", 1}, {"target", article.toStdString()}, {"form", 1}, {"content", "two"}});
        // Must be set before the takedown starts, as it decides how the next job ends.
        mod.nextJobEnd = end;
        const Json reply = staff("/admin/ugc/emergency",
                                 Json{{"mode", "target"}, {"type", 1}, {"target", article.toStdString()}, {"reason", "r"}});
        const std::string jobid = reply["value"].value("jobid", std::string());
        now += 2 * AdminUgcPeer::kStepMs;
        const Json job = staff("/admin/ugc/emergency/get", Json{{"jobid", jobid}})["value"];
        // Two posts and two steps give one failure in both rounds. State 3 waits for the retry and
        // 4 waits for a person, so after kRetryMs the first becomes 2 and the second stays at 4.
        EXPECT_EQ(job.value("state", 0), end == AdminUgcPeer::JobEnd::manual ? 4 : 3);
        EXPECT_EQ(job.value("fail_n", 0), 1);
        now += AdminUgcPeer::kRetryMs;
        EXPECT_EQ(staff("/admin/ugc/emergency/get", Json{{"jobid", jobid}})["value"].value("state", 0),
                  end == AdminUgcPeer::JobEnd::manual ? 4 : 2);
    }
}

TEST_F(AdminUgcPeerTest, EvidenceBundlesCarryEditsReportsAndLogs) {
    comment("first");
    const QString id = comment("second");
    // Writes an earlier version straight into the stored post, dated one second back, so the
    // bundle has one edit to show.
    ugc.find(id)->history.append({QStringLiteral("draft"), 0, now - 1000});
    user("/report", Json{{"targettype", 2}, {"targetid", id.toStdString()}, {"reason", 3}, {"detail", "rude"}}, kReader);
    decide(id, "remove");
    // Affects one call: the first request is refused as busy and the identical one after it
    // succeeds.
    mod.busyOnce = true;
    EXPECT_EQ(keyOf(staff("/admin/ugc/evidence", Json{{"postid", id.toStdString()}})), "system.busy");
    const Json bundle = staff("/admin/ugc/evidence", Json{{"postid", id.toStdString()}})["value"];
    EXPECT_EQ(bundle["edits"].size(), 1u);
    ASSERT_EQ(bundle["reports"].size(), 1u);
    EXPECT_EQ(bundle["reports"][0].value("reporter_sn", std::string()), kReader.toStdString());
    ASSERT_EQ(bundle["logs"].size(), 1u);
    // Action 3 is how the log records the "remove" decided above.
    EXPECT_EQ(bundle["logs"][0].value("action", 0), 3);
    EXPECT_EQ(bundle["post"].value("reports", 0), 1);
    EXPECT_EQ(keyOf(staff("/admin/ugc/evidence", Json{{"postid", "424242"}})), "ugc.evidence_none");
}

}  // namespace zk::peer::admin_ugc_peer_test
