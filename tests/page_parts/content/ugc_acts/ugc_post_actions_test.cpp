// Which actions a post offers, on a clock the test moves, and what the
// server-side actions do: likes and votes show at once and roll back on
// refusal, pins send their new state, a mute tells the relation list it is
// stale, a report needs the host's picker, a held follow-up stays none.
#include "services/content/ugc/ugc_post_actions.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::ugc_post_actions_test {

using A = UgcPostAction;
// Checks a post's actions in two ways: the menu is computed from a post, an area and the clock
// without a server call, while the actions themselves run through a fake server that records each
// request. A Rig joins both sides by handing the actions a set of ports whose callbacks write into
// its own fields, where the tests read the outcome. Times are in milliseconds and count back from
// one fixed instant, so an age can sit exactly on a limit.
constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kMin = 60'000;
constexpr qint64 kDay = 86'400'000;

// A server that answers every call with ok, or with the refusal it is told to give.
struct FakeServer {
    QStringList paths;
    QList<Json> bodies;
    QString refuse;  // a key: every call fails with it
    Json reply = Json::object();
    // The request is recorded before the refusal is looked at, so refused calls appear in paths
    // and bodies too. Nothing suspends here, so no state in mid-call can be observed.
    UgcRepository repo{[this](QString path, Json body, bool) -> QCoro::Task<Result> {
        paths << path;
        bodies << body;
        if (!refuse.isEmpty())
            co_return Result::fromMap(Json{{"state", -1}, {"key", toStd(refuse)}, {"message", "no"}});
        co_return Result::fromMap(Json{{"state", 1}, {"value", reply}});
    }};
};

// The ports hold pointers and lambdas into this object, so it must stay in place and outlive the
// actions made from it.
struct Rig {
    test::ManualClock clock{kNow};
    FakeServer server;
    bool signedIn = true;
    bool reportHook = true;
    bool reportFilled = true;  // the host's picker is there now
    QList<UgcRelKind> relChanged;
    QStringList done;
    int failures = 0;
    // Stands for what the user chose in the report picker; empty means the picker was cancelled.
    std::optional<UgcReportInput> reported = UgcReportInput{3, QStringLiteral("spam"), QString()};

    // Most lambdas read the Rig's fields when called, so a test may change signedIn, reportFilled
    // or reported later. reportHook is read once, here, and must be set before actions() is
    // called.
    std::shared_ptr<const UgcActionPorts> ports() {
        auto p = std::make_shared<UgcActionPorts>();
        p->repo = &server.repo;
        p->clock = &clock;
        p->signedIn = [this] { return signedIn; };
        if (reportHook)
            p->report = [this](QObject*) -> QCoro::Task<std::optional<UgcReportInput>> { co_return reported; };
        // Separate from the hook itself: `report` can be set while this still answers false, and
        // the menu then leaves the report out.
        p->reportOffered = [this] { return reportFilled; };
        p->relChanged = [this](UgcRelKind k) { relChanged << k; };
        p->authorName = [](const UgcAuthor& a) { return a.name; };
        p->toastDone = [this](const QString& t) { done << t; };
        p->toastFailure = [this](const UgcFailure&) { ++failures; };
        p->confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
        return p;
    }
    UgcPostActions actions(const QString& kind) { return UgcPostActions(1, QStringLiteral("901"), kind, ports()); }
};

// A negative perms leaves area.owner unset, so the viewer is not the owner. Zero or more creates
// an owner view, with 0 meaning an owner without rights. The form starts open and postable, and
// `edit` changes just what a case needs.
UgcAreaData areaWith(const QString& kind, const std::function<void(UgcFormArea&, UgcCaps&)>& edit, int perms = -1) {
    UgcAreaData area = UgcAreaData::hiddenOf(1, QStringLiteral("901"));
    UgcFormArea form;
    form.state = UgcAreaState::open;
    form.canPost = true;
    UgcCaps caps;
    if (edit) edit(form, caps);
    area.forms.insert(kind, form);
    area.caps.insert(kind, caps);
    if (perms >= 0) area.owner = UgcOwnerView{perms, {}};
    return area;
}

// Has everything the menu asks of another's post: text to copy and a named author with a userid.
// Cases take one of these away to see which action disappears.
UgcPost othersPost() {
    UgcPost p;
    p.postid = QStringLiteral("p1");
    p.content = QStringLiteral("hello");
    p.createMs = kNow - 5 * kMin;
    p.author.userid = QStringLiteral("u7");
    p.author.name = QStringLiteral("Ann");
    return p;
}

// Ownership rests on the `mine` flag alone; the id p1 and the author stay those of othersPost().
UgcPost minePost(qint64 ageMs) {
    UgcPost p = othersPost();
    p.mine = true;
    p.createMs = kNow - ageMs;
    return p;
}

TEST(UgcPostActionsTest, TheMenuOffersWhatThePostTheAreaAndTheClockAllow) {
    struct Case {
        const char* name;
        QString kind;
        UgcPost post;
        UgcAreaData area;
        QList<A> expected;
        // Runs before the actions are made, because the report hook is fixed when the ports are
        // built.
        std::function<void(Rig&)> setup = {};
    };
    // deleteSelf is on for these areas, so the viewer's own comments offer remove even after the
    // edit window shuts. The review areas below leave it unset, and their cases expect no remove.
    const auto comment = [](int replyMode, bool quote, int editMinutes = 0) {
        return areaWith(QStringLiteral("comment"), [=](UgcFormArea&, UgcCaps& c) {
            c.replyMode = replyMode;
            c.quote = quote;
            c.editMinutes = editMinutes;
            c.deleteSelf = true;
        });
    };
    // Zero days means no time limit: a review 400 days old may still get a follow-up.
    const auto review = [](bool followup, int days) {
        return areaWith(QStringLiteral("review"), [=](UgcFormArea&, UgcCaps& c) {
            c.followup = followup;
            c.followupDays = days;
        });
    };
    UgcPost deleted = othersPost();
    deleted.deleted = true;
    // One minute and one edit below the limits of 30 minutes and 50 edits. The copy with 50 edits
    // differs in the count alone, so losing edit there can come from nothing else.
    UgcPost edits49 = minePost(29 * kMin);
    edits49.editCount = 49;
    UgcPost edits50 = edits49;
    edits50.editCount = 50;
    UgcPost withFollowup = minePost(kDay);
    // An empty post is enough, since having a follow-up at all is what rules out another.
    withFollowup.followup = std::make_shared<const UgcPost>();
    UgcPost reply = minePost(kDay);
    reply.root = QStringLiteral("p0");
    UgcPost undated = minePost(0);
    // Overwrites the time minePost() set. With no date, the 7-day window cannot be shown to be
    // open, so no follow-up is offered.
    undated.createMs = 0;
    UgcPost anon = othersPost();
    anon.author.anon = true;
    UgcPost gone = othersPost();
    gone.author.gone = true;
    UgcPost nobody = othersPost();
    nobody.author.userid.clear();
    // The account lets the owner block an author whose name is hidden; muting stays unavailable
    // either way.
    UgcPost anonWithAccount = anon;
    anonWithAccount.author.account = QStringLiteral("a1");
    UgcPost byOwner = othersPost();
    byOwner.byOwner = true;
    UgcPost empty = othersPost();
    empty.content.clear();
    UgcAreaData closed = comment(1, true);
    // Edits the form that comment() inserted. A different key would add a second form and leave
    // the comment form open.
    closed.forms[QStringLiteral("comment")].state = UgcAreaState::closed;
    UgcAreaData noPost = comment(1, true);
    noPost.forms[QStringLiteral("comment")].canPost = false;
    // Pin and delete need both a bit in perms and the matching cap: 32 with pinOwner gives no pin,
    // and 4 without deleteOwner gives no remove. Block needs its bit but neither of these caps.
    const auto owner = [](int perms, bool pinOwner, bool deleteOwner) {
        return areaWith(QStringLiteral("comment"), [=](UgcFormArea&, UgcCaps& c) {
            c.pinOwner = pinOwner;
            c.deleteOwner = deleteOwner;
        }, perms);
    };

    const QString C = QStringLiteral("comment"), R = QStringLiteral("review");
    // Windows end at their limit: a review aged 7 days less 1 ms still offers the follow-up, at
    // exactly 7 days it does not, and a comment aged exactly 30 minutes has lost edit.
    const std::vector<Case> cases = {
        {"a deleted post offers nothing", C, deleted, comment(1, true), {}},
        {"another's comment", C, othersPost(), comment(1, true), {A::reply, A::quote, A::copy, A::mute, A::report}},
        {"owner-only replies offer no reply", C, othersPost(), comment(2, false), {A::copy, A::mute, A::report}},
        {"closed: no reply or quote", C, othersPost(), closed, {A::copy, A::mute, A::report}},
        {"cannot post: no reply or quote", C, othersPost(), noPost, {A::copy, A::mute, A::report}},
        {"no text: nothing to copy", C, empty, comment(0, false), {A::mute, A::report}},
        {"own comment at 29 minutes, 49 edits", C, edits49, comment(0, false, 30), {A::copy, A::edit, A::remove}},
        {"own comment with 50 edits", C, edits50, comment(0, false, 30), {A::copy, A::remove}},
        {"own comment at 30 minutes", C, minePost(30 * kMin), comment(0, false, 30), {A::copy, A::remove}},
        {"own review without a window", R, minePost(400 * kDay), review(true, 0), {A::copy, A::followup}},
        {"own review inside 7 days", R, minePost(7 * kDay - 1), review(true, 7), {A::copy, A::followup}},
        {"own review at 7 days", R, minePost(7 * kDay), review(true, 7), {A::copy}},
        {"a review with a follow-up", R, withFollowup, review(true, 0), {A::copy}},
        {"a reply under a review", R, reply, review(true, 0), {A::copy}},
        {"an undated review with a window", R, undated, review(true, 7), {A::copy}},
        {"follow-ups off", R, minePost(kDay), review(false, 0), {A::copy}},
        {"an anonymous author is not muted", C, anon, comment(0, false), {A::copy, A::report}},
        {"a gone author is not muted", C, gone, comment(0, false), {A::copy, A::report}},
        {"an author without id or sn is not muted", C, nobody, comment(0, false), {A::copy, A::report}},
        {"signed out: no mute", C, othersPost(), comment(0, false), {A::copy, A::report},
         [](Rig& s) { s.signedIn = false; }},
        {"without the report hook: no report", C, othersPost(), comment(0, false), {A::copy, A::mute},
         [](Rig& s) { s.reportHook = false; }},
        {"a hook the host has not filled yet: no report", C, othersPost(), comment(0, false), {A::copy, A::mute},
         [](Rig& s) { s.reportFilled = false; }},
        {"the owner pins, blocks and deletes", C, othersPost(), owner(8 | 32 | 4, true, true),
         {A::copy, A::pin, A::mute, A::block, A::report, A::remove}},
        {"no pin right, no pin; no owner delete, no delete", C, othersPost(), owner(32, true, false),
         {A::copy, A::mute, A::block, A::report}},
        {"the delete right without the caps' consent", C, othersPost(), owner(4, false, false),
         {A::copy, A::mute, A::report}},
        {"an anonymous author is blocked only with an account", C, anon, owner(32, false, false), {A::copy, A::report}},
        {"an anonymous author with an account", C, anonWithAccount, owner(32, false, false),
         {A::copy, A::block, A::report}},
        {"the owner's own posts are not blocked", C, byOwner, owner(32, false, false), {A::copy, A::mute, A::report}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each case keeps one setup's changes out of the next.
        Rig s;
        if (c.setup) c.setup(s);
        // Lists compare element by element, so the order of the menu is checked along with its
        // content.
        EXPECT_EQ(s.actions(c.kind).available(c.post, c.area), c.expected);
    }
    // Time moves the edit window shut.
    Rig s;
    // The same actions object is asked before and after the clock moves from 29 to 30 minutes, so
    // the time must be read on each call and not kept from construction.
    const UgcPostActions actions = s.actions(C);
    const UgcAreaData area = comment(0, false, 30);
    const UgcPost post = minePost(29 * kMin);
    EXPECT_TRUE(actions.available(post, area).contains(A::edit));
    s.clock.advance(kMin);
    EXPECT_FALSE(actions.available(post, area).contains(A::edit));
}

TEST(UgcPostActionsTest, NamesAndLabels) {
    // `delete` is a reserved word in C++, so the enumerator is called remove while its text form
    // keeps "delete".
    EXPECT_EQ(toString(A::remove), QStringLiteral("UgcPostAction.delete"));
    EXPECT_EQ(ugcPostActionName(A::followup), QStringLiteral("followup"));
    UgcPost pinned = othersPost();
    pinned.pinned = 1;
    EXPECT_EQ(UgcPostActions::label(A::pin, pinned), zk::tr(QStringLiteral("ugc_unpin")));
    EXPECT_EQ(UgcPostActions::label(A::pin, othersPost()), zk::tr(QStringLiteral("ugc_pin")));
}

TEST(UgcPostActionsTest, LikesAndVotesShowAtOnceAndRollBackOnRefusal) {
    struct Case {
        const char* name;
        // Changes the base post in place and returns a copy, which is the state the action starts
        // from.
        std::function<UgcPost(UgcPost&)> start;
        bool vote;
        int value;
        int likes, dislikes, voteAfter;
        bool likedAfter;
    };
    // The last case starts at 3 likes, 1 dislike and vote 1; voting -1 takes one like away and
    // adds one dislike, giving 2, 2 and -1. The unlike starts at 0 likes and must not reach -1.
    const std::vector<Case> cases = {
        {"a like", [](UgcPost& p) { p.likes = 4; return p; }, false, 0, 5, 0, 0, true},
        {"an unlike of inconsistent data stays at 0", [](UgcPost& p) { p.liked = true; return p; }, false, 0, 0, 0, 0,
         false},
        {"an up vote", [](UgcPost& p) { p.likes = 2; return p; }, true, 1, 3, 0, 1, false},
        {"up twice withdraws", [](UgcPost& p) { p.likes = 3; p.vote = 1; return p; }, true, 1, 2, 0, 0, false},
        {"up to down moves both counts", [](UgcPost& p) { p.likes = 3; p.dislikes = 1; p.vote = 1; return p; }, true,
         -1, 2, 2, -1, false},
    };
    for (const bool refused : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refused ? " refused" : ""));
            Rig s;
            if (refused) s.server.refuse = QStringLiteral("ugc.not_found");
            const UgcPostActions actions = s.actions(c.vote ? QStringLiteral("note") : QStringLiteral("comment"));
            UgcPost base = othersPost();
            const UgcPost post = c.start(base);
            // Collects each post handed to the page: the first is the immediate change, the
            // second, if there is one, the rollback.
            QList<UgcPost> shown;
            const auto onChange = [&shown](const UgcPost& p) { shown << p; };
            test::await(c.vote ? actions.vote(post, c.value, onChange) : actions.like(post, onChange));
            // A taken call redraws once, so the server's answer causes no second change. The
            // assertion also guards the indexing below.
            ASSERT_EQ(shown.size(), refused ? 2 : 1);
            EXPECT_EQ(shown[0].likes, c.likes);
            EXPECT_EQ(shown[0].dislikes, c.dislikes);
            EXPECT_EQ(shown[0].vote, c.voteAfter);
            EXPECT_EQ(shown[0].liked, c.likedAfter);
            if (refused) {
                // The post returns to its values before the action: a refused up-to-down vote
                // shows 2 likes and vote -1, then 3 likes and vote 1 again.
                EXPECT_EQ(shown[1].likes, post.likes);
                EXPECT_EQ(shown[1].vote, post.vote);
                EXPECT_EQ(shown[1].liked, post.liked);
                EXPECT_EQ(s.failures, 1);
            }
            ASSERT_EQ(s.server.paths.size(), 1);
            EXPECT_EQ(s.server.paths[0], c.vote ? QStringLiteral("/ugc/note/vote") : QStringLiteral("/ugc/like"));
            // The request carries the resulting state and not the button pressed: pressing up
            // twice sends 0, not 1.
            if (c.vote) EXPECT_EQ(s.server.bodies[0]["vote"].get<int>(), c.voteAfter);
            else EXPECT_EQ(s.server.bodies[0]["on"].get<bool>(), c.likedAfter);
        }
    }
}

// One Rig serves the whole test, so counts add up from step to step and the order matters. The
// refusal is set last because it would fail each call after it.
TEST(UgcPostActionsTest, PinMuteReportAndDeleteReachTheServerAndTellTheirOutcome) {
    Rig s;
    const UgcPostActions actions = s.actions(QStringLiteral("comment"));
    UgcPost pinned = othersPost();
    pinned.pinned = 1;
    EXPECT_TRUE(test::await(actions.pin(pinned)));
    // The new state is the opposite of the post's own: a pinned post sends false, an unpinned one
    // true.
    EXPECT_FALSE(s.server.bodies.last()["on"].get<bool>());
    EXPECT_TRUE(test::await(actions.pin(othersPost())));
    EXPECT_TRUE(s.server.bodies.last()["on"].get<bool>());

    EXPECT_TRUE(test::await(actions.mute(othersPost())));
    EXPECT_EQ(s.server.paths.last(), QStringLiteral("/ugc/mute"));
    // Exactly one entry although two pins came before, so pinning does not mark the relation list
    // stale. The single toast checked next likewise belongs to the mute.
    EXPECT_EQ(s.relChanged, QList<UgcRelKind>{UgcRelKind::mute});
    ASSERT_EQ(s.done.size(), 1);
    // Accepts the text with the name filled in or the bare key, so the test does not depend on
    // loaded translations.
    EXPECT_TRUE(s.done[0].contains(QStringLiteral("Ann")) || s.done[0].contains(QStringLiteral("ugc_muted_done")));

    EXPECT_TRUE(test::await(actions.report(nullptr, othersPost())));
    EXPECT_EQ(s.server.paths.last(), QStringLiteral("/report"));
    EXPECT_EQ(s.server.bodies.last()["reason"].get<int>(), 3);
    s.reported.reset();  // the user cancelled the picker
    // Taken before the cancelled report, so the comparison shows that cancelling sends no request.
    const qsizetype calls = s.server.paths.size();
    EXPECT_FALSE(test::await(actions.report(nullptr, othersPost())));
    EXPECT_EQ(s.server.paths.size(), calls);

    // The Rig's confirmDelete answers yes without asking, so the call goes straight on to the
    // server.
    EXPECT_TRUE(test::await(actions.remove(othersPost())));
    EXPECT_EQ(s.server.paths.last(), QStringLiteral("/ugc/delete"));

    // Refused: false, the failure shown, the relation list left alone.
    s.server.refuse = QStringLiteral("ugc.not_allowed");
    EXPECT_FALSE(test::await(actions.block(othersPost())));
    // The one entry is still the mute's from above; a refused block adds none.
    EXPECT_EQ(s.relChanged.size(), 1);
    EXPECT_FALSE(test::await(actions.pin(othersPost())));
    // One for the block and one for the pin. The cancelled report was not counted as a failure.
    EXPECT_EQ(s.failures, 2);
}

TEST(UgcPostActionsTest, AFollowUpHeldForReviewIsNoneAndARefusedTextKeepsThePageOpen) {
    struct Case {
        const char* name;
        QString refuse;
        int state;
        // What the submit callback answers the composer, where true lets it close. It differs from
        // `result`: a post held for review closes the page, yet followup() returns nothing.
        bool closes;
        bool result;
        // Whether the actions report the failure themselves. They do for the refused text, but for
        // ugc.closed they stay silent while still answering false.
        bool toasted;
        bool pendingToast;
    };
    const std::vector<Case> cases = {
        {"shown at once", {}, 0, true, true, false, false},
        {"held for review", {}, 2, true, false, false, true},
        {"a refused text", QStringLiteral("ugc.sensitive"), 0, false, false, true, false},
        {"another refusal is the transport's", QStringLiteral("ugc.closed"), 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.server.refuse = c.refuse;
        s.server.reply = Json{{"postid", "f1"}, {"state", c.state}, {"content", "later"}};
        // ports() returns a pointer to const, so a copy is made to which the composer can be
        // added.
        auto ports = std::make_shared<UgcActionPorts>(*s.ports());
        std::optional<bool> answered;
        UgcCaps seen;
        // Plays a composer that submits once without any user and ends, keeping the caps it was
        // given and the answer it got. It writes to this iteration's locals, which is sound
        // because followup() is awaited before they go.
        ports->composeFollowup = keepCaptures([&](QObject*, UgcCaps caps, UgcActionPorts::FollowupSubmit submit) -> QCoro::Task<> {
            seen = caps;
            const UgcFollowupDraft draft{QStringLiteral("later"), {}, {}};
            answered = co_await submit(draft);
        });
        const UgcPostActions actions(1, QStringLiteral("901"), QStringLiteral("review"), ports);
        UgcCaps caps;
        // The two limits differ on purpose: seeing 3 and not 9 in the composer's media proves the
        // follow-up's limits replaced the review's.
        caps.media.insert(QStringLiteral("image"), UgcMediaLimit{9, 0, 0});
        caps.followupMedia.insert(QStringLiteral("image"), UgcMediaLimit{3, 0, 0});
        const std::optional<UgcPost> made = test::await(actions.followup(nullptr, minePost(kDay), caps));
        // Stops here if the composer never ran or got no answer, since the next line reads through
        // the optional.
        ASSERT_TRUE(answered.has_value());
        EXPECT_EQ(*answered, c.closes);
        EXPECT_EQ(made.has_value(), c.result);
        EXPECT_EQ(seen.media.value(QStringLiteral("image")).maxCount, 3) << "the follow-up's own limits";
        EXPECT_EQ(s.failures, c.toasted ? 1 : 0);
        EXPECT_EQ(s.done.size(), c.pendingToast ? 1 : 0);
        // p1 is the id of the review itself, so the follow-up is attached to it. This holds for
        // refused cases too, as their requests are also recorded.
        EXPECT_EQ(s.server.bodies.last()["root"].get<std::string>(), "p1");
    }
}

}  // namespace zk::ugc_post_actions_test
