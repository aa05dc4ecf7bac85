/*
 * Exercises the public list controller, the rating state and the two edit states without any
 * widgets. A test triggers an action, looks at the recorded call, then replies to it or fails it
 * and lets the event loop settle before checking the state. The list tests also run on a manual
 * clock, so a typing delay passes through advance() and not through real waiting. Several tests
 * destroy or close the object under test early, to check what a late reply or timer still does.
 */
#include "features/home/apps/app_detail_state.h"
#include "features/home/apps/app_edit_state.h"
#include "features/home/apps/apps_fakes.h"
#include "features/home/apps/public_list_controller.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QCoreApplication>

namespace zk::test {
namespace {

// --- The public list -----------------------------------------------------------

class PublicListTest : public AppsPageFixture {
protected:
    std::unique_ptr<PublicListController> open(DictService* dict = nullptr) {
        auto c = std::make_unique<PublicListController>(apps.actions(), time.source(), dict);
        // Called by hand, as no page does it here. It sends the request for page 1, so call 0
        // exists as soon as open() returns.
        c->onInit();
        return c;
    }
    // Answers the oldest unanswered list call.
    void answer(int index, QList<PublicApp> list, qint64 total) {
        // The index counts calls from 0 in sending order, answered or not, so a test may answer a
        // newer call before an older one. An index that is out of range throws and fails the test.
        apps.lists.at(index)->reply(PublicAppsPage{std::move(list), total});
        settleApps();
    }

    ManualTime time;
};

TEST_F(PublicListTest, TypingWithinTheDelaySendsOneRequestForTheLastText) {
    auto c = open();
    ASSERT_EQ(apps.lists.size(), 1u);  // page 1 at once
    EXPECT_EQ(apps.lists[0]->args.page, 1);
    EXPECT_EQ(apps.lists[0]->args.categoryId, 0);
    EXPECT_TRUE(c->loading().get());
    answer(0, publicApps(100000, 3), 3);
    EXPECT_FALSE(c->loading().get());

    c->onQuery(QStringLiteral("a"));
    time.advance(100);
    c->onQuery(QStringLiteral("ab"));
    time.advance(100);
    c->onQuery(QStringLiteral("abc"));
    // Each text restarts the delay of 300. The last one came at 200, so the request is due at 500:
    // this step stops at 499 and the next one reaches it.
    time.advance(299);
    EXPECT_EQ(apps.lists.size(), 1u);
    time.advance(1);
    ASSERT_EQ(apps.lists.size(), 2u);
    EXPECT_EQ(apps.lists[1]->args.q, QStringLiteral("abc"));
    EXPECT_EQ(apps.lists[1]->args.page, 1);
    answer(1, publicApps(100010, 1), 1);
    EXPECT_EQ(c->apps().get().size(), 1);

    // Closing cancels a pending query.
    c->onQuery(QStringLiteral("x"));
    c->onClose();
    // Far beyond the delay, so a query that survived onClose() would have been sent by now.
    time.advance(1000);
    EXPECT_EQ(apps.lists.size(), 2u);
}

TEST_F(PublicListTest, CategoriesSendTheirCodeAsANumber) {
    FakeDict dict;
    auto noDict = open(&dict);
    EXPECT_FALSE(noDict->hasCategories());  // without the dictionary: no filter button
    EXPECT_EQ(dict.loads, QStringList{QStringLiteral("apps_category")});
    dict.trees[QStringLiteral("apps_category")] = std::make_shared<DictTree>(
        DictTree{QStringLiteral("apps_category"), {}, 1, {DictItem{QStringLiteral("7"), QStringLiteral("Games")}}});
    // The tree was added without a bump(), so hasCategories() has to look into the dictionary when
    // it is asked and may not keep its first answer.
    EXPECT_TRUE(noDict->hasCategories());
    apps.lists.clear();

    auto c = open(&dict);
    struct Case {
        QString code;
        int requests;  // new requests the pick sends
        qint64 sent;
    };
    // The rows build on each other, since a pick is compared with the one before. "x9" and the
    // empty code both send 0, yet the empty code still sends a request: the comparison is by code,
    // not by the number sent.
    const Case cases[] = {
        {QStringLiteral("7"), 1, 7},
        {QStringLiteral("7"), 0, 0},  // the category already chosen sends nothing
        {QStringLiteral("x9"), 1, 0},  // not a number
        {QString(), 1, 0},             // the filter reset
    };
    for (const Case& k : cases) {
        const size_t before = apps.lists.size();
        // The earlier requests are still unanswered here, so a pick does not wait for the list to
        // finish loading.
        c->pickCategory(k.code);
        ASSERT_EQ(apps.lists.size(), before + size_t(k.requests)) << k.code.toStdString();
        if (k.requests) EXPECT_EQ(apps.lists.back()->args.categoryId, k.sent) << k.code.toStdString();
    }
}

TEST_F(PublicListTest, PagesLoadNearTheEndUntilTheTotalIsReached) {
    auto c = open();
    // The total of 45 makes three pages: 20, 20 and 5.
    answer(0, publicApps(100000, 20), 45);
    EXPECT_TRUE(c->hasMore());

    // These two positions bracket the point where loading starts: 300 from the end is too far, 200
    // is near enough.
    c->onScrolled(500, 800);  // 300 from the end
    EXPECT_EQ(apps.lists.size(), 1u);
    c->onScrolled(600, 800);  // 200 from the end
    ASSERT_EQ(apps.lists.size(), 2u);
    EXPECT_EQ(apps.lists[1]->args.page, 2);
    c->onScrolled(800, 800);  // never while loading
    EXPECT_EQ(apps.lists.size(), 2u);
    answer(1, publicApps(100020, 20), 45);
    EXPECT_EQ(c->page(), 2);

    // A page that comes back empty is asked for again.
    c->more();
    ASSERT_EQ(apps.lists.size(), 3u);
    EXPECT_EQ(apps.lists[2]->args.page, 3);
    // 40 of 45 rows are there, so more is still expected, but page() does not advance for a page
    // without rows. That is why the next more() asks for page 3 again and not for page 4.
    answer(2, {}, 45);
    EXPECT_EQ(c->page(), 2);
    c->more();
    ASSERT_EQ(apps.lists.size(), 4u);
    EXPECT_EQ(apps.lists[3]->args.page, 3);
    answer(3, publicApps(100040, 5), 45);
    EXPECT_EQ(c->apps().get().size(), 45);
    EXPECT_FALSE(c->hasMore());
    c->onScrolled(800, 800);
    EXPECT_EQ(apps.lists.size(), 4u);

    // A failed page answers nothing and total 0: paging ends until a reload.
    c->reload();
    answer(4, publicApps(100000, 20), 45);
    c->more();
    // The new total of 0 is taken over while the 20 rows stay. As 20 is not below 0, the next
    // more() sends nothing and the count remains at 6 calls.
    answer(5, {}, 0);
    EXPECT_EQ(c->apps().get().size(), 20);
    EXPECT_EQ(c->total().get(), 0);
    c->more();
    EXPECT_EQ(apps.lists.size(), 6u);
}

TEST_F(PublicListTest, ANewerReloadDropsOlderReplies) {
    auto c = open();
    answer(0, publicApps(100000, 20), 45);
    // Left unanswered on purpose, so that the reload below overtakes it.
    c->more();          // page 2 out
    c->onQuery(QStringLiteral("new"));
    time.advance(300);  // reload out
    ASSERT_EQ(apps.lists.size(), 3u);
    answer(1, publicApps(100020, 20), 45);  // the page of the old query
    EXPECT_EQ(c->apps().get().size(), 20);
    EXPECT_TRUE(c->loading().get());  // left to the newer reload
    EXPECT_EQ(c->page(), 1);

    c->reload();  // a fourth request; the third is now old too
    // Requests three and four carry the same text, so a late reply cannot be recognised by its
    // query. It is dropped because a newer request was sent, and the first row is still 100000
    // from call 0.
    answer(2, publicApps(100100, 1), 1);
    EXPECT_EQ(c->apps().get().first().id, 100000);
    answer(3, publicApps(100200, 2), 2);
    EXPECT_EQ(c->apps().get().size(), 2);
    EXPECT_EQ(c->apps().get().first().id, 100200);
    EXPECT_FALSE(c->loading().get());

    // A request that throws clears the flag of the present reload.
    c->reload();
    // Without this the list would look busy for good, and scrolling loads nothing while the flag
    // is set.
    apps.lists.back()->fail();
    settleApps();
    EXPECT_FALSE(c->loading().get());
}

// --- Rating ----------------------------------------------------------------------

TEST(AppDetailStateTest, TapsDuringARequestCollapseIntoTheNewest) {
    // Declared before the state, so it is destroyed after it: the state's actions point into this
    // fake.
    FakeApps apps;
    AppDetailState s(publicApp(100001, QStringLiteral("Maps")), apps.actions());
    EXPECT_FALSE(s.scoreText());  // count 0: "apps_no_score"
    EXPECT_FALSE(s.lastLine());

    // The 2 goes out at once. While it is under way there is room for one waiting score, so 5
    // takes the place of 4 and the requests are 2, then 5.
    s.rate(2);
    s.rate(4);
    s.rate(5);
    EXPECT_EQ(s.stars(), 5);  // at once
    ASSERT_EQ(apps.scores.size(), 1u);
    EXPECT_EQ(apps.scores[0]->args, (std::pair<qint64, int>{100001, 2}));
    // This confirms 2 while 5 is waiting, so the loop goes on with a second request and busy stays
    // set in between.
    apps.scores[0]->reply(AppScore{2, 1, 2});
    settleApps();
    ASSERT_EQ(apps.scores.size(), 2u);  // 4 was replaced
    EXPECT_EQ(apps.scores[1]->args.second, 5);
    EXPECT_TRUE(s.busy().get());
    // The own score in the reply is 4 although 5 was sent. The reply wins, so the stars go from 5
    // to 4.
    apps.scores[1]->reply(AppScore{4.5, 2, 4});  // the server's view of the own score
    settleApps();
    EXPECT_FALSE(s.busy().get());
    EXPECT_EQ(s.stars(), 4);
    EXPECT_EQ(*s.scoreText(), QStringLiteral("4.5"));
    EXPECT_EQ(s.lastLine()->first, QStringLiteral("apps_rated"));
    EXPECT_EQ(s.lastLine()->second, 4);

    // 4 equals the confirmed score, so there is nothing to send.
    s.rate(4);  // the star already shown
    EXPECT_EQ(apps.scores.size(), 2u);
}

TEST(AppDetailStateTest, AFailedRequestFallsBackToTheConfirmedScore) {
    FakeApps apps;
    AppDetailState s(publicApp(100001, QStringLiteral("Maps"), 3, 3.333), apps.actions());
    EXPECT_EQ(*s.scoreText(), QStringLiteral("3.3"));
    // The last line has two forms: the number of ratings while the user has not rated, here 3, and
    // the user's own score after that.
    EXPECT_EQ(s.lastLine()->first, QStringLiteral("apps_score_count"));
    s.rate(1);
    // An answer without a score, not an exception. No own score was ever confirmed, so the stars
    // return from 1 to 0 and the count keeps its 3.
    apps.scores[0]->reply(std::nullopt);
    settleApps();
    EXPECT_EQ(s.stars(), 0);
    EXPECT_EQ(s.count().get(), 3);
    EXPECT_EQ(s.lastLine()->second, 3);
}

TEST(AppDetailStateTest, ClosingThePanelStopsTheLoop) {
    FakeApps apps;
    auto s = std::make_unique<AppDetailState>(publicApp(100001, QStringLiteral("Maps")), apps.actions());
    s->rate(3);
    s->rate(5);
    s.reset();
    // The request outlives the state that sent it. When it resumes it has to notice that the state
    // is gone before it looks for a waiting score.
    apps.scores[0]->reply(AppScore{3, 1, 3});
    settleApps();
    EXPECT_EQ(apps.scores.size(), 1u);  // the pending 5 is not sent
}

// --- Edit sheets -------------------------------------------------------------------

TEST(EditMineStateTest, RemovesAndMovesOnACopy) {
    EditMineState s({{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {100001, QStringLiteral("C"), {}, true}});
    // move() takes positions: the row at 2 goes to the front and the others keep their order.
    s.move(2, 0);
    EXPECT_EQ(s.done(), (QList<qint64>{100001, 1, 2}));
    s.move(0, 7);  // out of range: nothing
    // remove() takes an id, not a position. Position 1 happens to hold id 1 here, but
    // remove(100001) below could not work as a position.
    s.remove(1);
    EXPECT_EQ(s.done(), (QList<qint64>{100001, 2}));
    s.remove(100001);
    s.remove(2);
    EXPECT_EQ(s.done(), QList<qint64>{});  // every row removed answers an empty list
}

class EditAppStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        onToast([this](const QString& text, int) { toasts << text; });
    }
    void TearDown() override { Registry::instance().clear(); }

    // A picker answering the next of picks (none: nothing picked).
    EditAppState::PickIcon picker() {
        // Counts each opening of the picker, also one that yields nothing. With no entry in picks
        // it behaves like a user who cancels.
        return [this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++pickCalls;
            co_return picks.isEmpty() ? std::nullopt : std::optional<QByteArray>(picks.takeFirst());
        };
    }
    static MiniApp app() {
        MiniApp a;
        a.id = 100007;
        a.name = QStringLiteral("Notes");
        a.url = QStringLiteral("https://notes.example/");
        a.icon = QStringLiteral("https://cdn.example/notes.png");
        a.remark = QStringLiteral("mine");
        return a;
    }

    FakeApps apps;
    QList<QByteArray> picks;
    int pickCalls = 0;
    QStringList toasts;
};

TEST_F(EditAppStateTest, SaveTrimsAndRefusesBlankNameOrUrl) {
    EditAppState s(app(), apps.actions(), picker());
    EXPECT_EQ(s.displayUrl().get(), app().icon);  // the preview keeps the app's own icon
    // The answer's icon stays empty until something is uploaded, even though the preview shows the
    // app's present icon.
    const auto kept = s.save();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (AppEditAnswer{QString(), QStringLiteral("Notes"), false, QStringLiteral("mine"),
                                    QStringLiteral("https://notes.example/")}));

    struct Case {
        const char* url;
        const char* name;
        const char* remark;
        bool answers;
    };
    const Case cases[] = {
        {"  https://a.example  ", "  A  ", "  r ", true},
        {"   ", "A", "", false},
        {"https://a.example", " \t ", "", false},
        {"", "", "", false},
    };
    // One state serves all the rows, so each row sets all three fields again. A tab counts as
    // blank like a space does, and the remark is trimmed too.
    EditAppState fresh(std::nullopt, apps.actions(), picker());
    EXPECT_TRUE(fresh.isNew());
    for (const Case& k : cases) {
        fresh.url().setText(QString::fromUtf8(k.url));
        fresh.name().setText(QString::fromUtf8(k.name));
        fresh.remark().setText(QString::fromUtf8(k.remark));
        const auto answer = fresh.save();
        ASSERT_EQ(bool(answer), k.answers) << k.url << "|" << k.name;
        if (answer) EXPECT_EQ(*answer, (AppEditAnswer{QString(), "A", false, "r", "https://a.example"}));
    }
    EXPECT_TRUE(toasts.isEmpty());  // no message for a blank field
}

TEST_F(EditAppStateTest, UploadResultsAndTheirMessages) {
    EditAppState s(app(), apps.actions(), picker());
    struct Case {
        const char* what;
        std::function<void(FakeApps::UploadCall&)> reply;
        QString icon;
        QString display;
        QString toast;  // "" for none
    };
    const QString before = app().icon;
    // The rows share one state, so the successful upload has to come last: its icon would remain
    // and break the empty icon that the failures expect. The third row reports state 1, but its
    // value is a string and not an object, so it counts as a failure and its message is shown.
    const Case cases[] = {
        {"refused", [](auto& c) { c.reply(Result::fromError(QStringLiteral("too big for us"))); }, {}, before,
         QStringLiteral("too big for us")},
        {"thrown", [](auto& c) { c.fail(); }, {}, before, QStringLiteral("apps_icon_upload_failed")},
        {"not an object",
         [](auto& c) { c.reply(Result::fromMap(Json{{"state", 1}, {"message", "ok"}, {"value", "x"}})); }, {}, before,
         QStringLiteral("ok")},
        {"uploaded",
         [](auto& c) {
             // The reply carries two things: icon is what save() answers later, and url is what
             // the preview shows.
             c.reply(Result::fromMap(Json{{"state", 1}, {"value", {{"icon", "ic/1"}, {"url", "https://cdn/1.png"}}}}));
         },
         QStringLiteral("ic/1"), QStringLiteral("https://cdn/1.png"), {}},
    };
    for (const Case& k : cases) {
        toasts.clear();
        picks << QByteArray("png");
        s.pickIcon();
        settleApps();
        ASSERT_FALSE(apps.uploads.empty()) << k.what;
        EXPECT_TRUE(s.uploading().get());
        // The picker must not even open. If it did, pickCalls would be one ahead of the number of
        // uploads.
        s.pickIcon();  // during an upload: nothing
        settleApps();
        EXPECT_EQ(pickCalls, int(apps.uploads.size())) << k.what;
        k.reply(*apps.uploads.back());
        settleApps();
        EXPECT_FALSE(s.uploading().get()) << k.what;
        EXPECT_EQ(s.icon(), k.icon) << k.what;
        EXPECT_EQ(s.displayUrl().get(), k.display) << k.what;
        EXPECT_EQ(toasts.join('|'), k.toast) << k.what;
        EXPECT_EQ(s.name().value(), QStringLiteral("Notes")) << k.what;  // fields kept
    }
    EXPECT_EQ(s.save()->icon, QStringLiteral("ic/1"));

    // Nothing picked: no upload.
    const size_t uploads = apps.uploads.size();
    // picks is empty by now, since each round above took the one entry it had added.
    s.pickIcon();
    settleApps();
    EXPECT_EQ(apps.uploads.size(), uploads);
}

TEST_F(EditAppStateTest, AResultAfterTheSheetClosedIsIgnored) {
    auto s = std::make_unique<EditAppState>(std::nullopt, apps.actions(), picker());
    picks << QByteArray("png");
    s->pickIcon();
    settleApps();
    ASSERT_EQ(apps.uploads.size(), 1u);
    s.reset();
    // An error is the telling reply: it would raise a toast if the closed sheet still listened,
    // while a successful upload shows none.
    apps.uploads[0]->reply(Result::fromError(QStringLiteral("late")));
    settleApps();
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace
}  // namespace zk::test
