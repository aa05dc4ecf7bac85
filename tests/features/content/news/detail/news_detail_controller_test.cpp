// The article page's controller over the news peer on manual time: loading,
// one view report per visit, likes tied to the account that asked, the card
// written back on close, the more sheet's entries and the staff calls.
#include "features/content/news/detail/news_detail_controller.h"

#include "repositories/staff/admin/admin_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_fixture.h"
#include "support/manual_time.h"

namespace zk::test {
namespace news_detail_controller_test {

// Builds controllers over the peer with every dialogue, navigation and clipboard step replaced by
// a lambda. Those lambdas answer with fixed values or write to the fields below, which the tests
// read back.
class NewsDetailControllerTest : public NewsFixture {
protected:
    void SetUp() override {
        // The base goes first because the next lines use its provider and articles; a fatal
        // failure there stops the setup before either is touched.
        ASSERT_NO_FATAL_FAILURE(NewsFixture::SetUp());
        admin = std::make_unique<AdminRepository>(provider.get());
        newsid = news.articles.first().newsid;
    }
    void TearDown() override {
        // The repository was built on a raw pointer from the base's provider, so it is released
        // while the base still stands.
        admin.reset();
        NewsFixture::TearDown();
    }
    // Leaves onInit to the caller. The lambdas capture the fixture, so a controller must not
    // outlive the test body.
    std::unique_ptr<NewsDetailController> make(const QString& id) {
        NewsDetailDeps d;
        d.repository = repo.get();
        d.service = service;
        d.cache = cache;
        d.time = time.source();
        // Read at each call, so a test can turn staff on after the page has loaded.
        d.canOperate = [this] { return staff; };
        d.appLang = [] { return QStringLiteral("en_US"); };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.share = [this](QString text) { shared << text; };
        d.openExternal = [this](QString url) { opened << url; };
        AdminRepository* a = admin.get();
        d.moderate = [a](QString id, int action, QString reason) { return a->moderate(id, action, reason); };
        d.officialNote = [a](QString id, Json note) { return a->officialNote(id, note); };
        d.pickReport = []() -> QCoro::Task<std::optional<ReportInput>> { co_return std::nullopt; };
        // A ready reason and a confirmed deletion let the staff actions run through without a
        // dialogue, while the report picker above answers as if dismissed.
        d.pickReason = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("spam"); };
        d.confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
        d.openEdit = [](NewsDetail) {};
        d.back = [this] { ++backs; };
        return std::make_unique<NewsDetailController>(std::move(d), id);
    }
    // Returns on success and on failure alike; a test that reads the detail depends on the article
    // having been found.
    std::unique_ptr<NewsDetailController> loaded(const QString& id) {
        auto c = make(id);
        c->onInit();
        const int before = news.count(QStringLiteral("/news/detail"));
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(spinUntil([&] { return c->detail().get().has_value() || c->failed().get(); }, 30000));
        EXPECT_GE(news.count(QStringLiteral("/news/detail")), before);
        return c;
    }
    // The reference points into the peer's list, so fetch it again after adding articles instead
    // of keeping it.
    peer::NewsPeer::Article& article(const QString& id) {
        for (auto& a : news.articles)
            if (a.newsid == id) return a;
        throw std::logic_error("no article");
    }
    int views() const { return news.count(QStringLiteral("/news/view")); }

    ManualTime time;
    std::unique_ptr<AdminRepository> admin;
    QString newsid;
    bool staff = false;
    QStringList toasts, shared, opened;
    int backs = 0;
};

TEST_F(NewsDetailControllerTest, OneViewPerVisitAfterTheConfiguredSecondsOrEnoughScrolling) {
    auto c = loaded(newsid);
    ASSERT_TRUE(c->detail().get().has_value());
    EXPECT_EQ(c->likes().get(), article(newsid).likes);
    EXPECT_EQ(views(), 0);
    // The limit here is 3000 ms: at 2999 nothing has been reported, and one more millisecond sends
    // the view.
    time.advance(2999);
    EXPECT_EQ(views(), 0);
    time.advance(1);
    ASSERT_TRUE(spinUntil([&] { return views() == 1; }, 30000));
    c->onScrolled(90, 100);
    await(c->load());
    time.advance(10000);
    // Events are pumped before checking that a count stayed the same; otherwise a wrong second
    // report could still be under way and go unseen.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(views(), 1);  // a reload restarts the timer, never the report

    // A second visit: scrolling through 30 % before the timer reports at once, once.
    auto again = loaded(newsid);
    again->onScrolled(10, 100);
    again->onScrolled(0, 0);  // a page that cannot scroll counts by the timer alone
    EXPECT_EQ(views(), 1);
    // The threshold is inclusive: 10 of 100 was too little, 30 of 100 is exactly 30 % and reports
    // without the clock moving.
    again->onScrolled(30, 100);
    ASSERT_TRUE(spinUntil([&] { return views() == 2; }, 30000));
    again->onScrolled(60, 100);
    time.advance(5000);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(views(), 2);
}

TEST_F(NewsDetailControllerTest, ALikeAnsweredAfterAnAccountSwitchChangesNothingElsewhere) {
    struct Case {
        bool switchDuringCall;
        bool changeAnnounced;
    };
    for (const Case k : {Case{false, true}, Case{true, false}}) {
        session.snValue = QStringLiteral("1001");
        auto c = loaded(newsid);
        // Read from the page and not assumed, because both rounds toggle the same article: a page
        // that loads unliked expects one like more, a liked one expects one less.
        const qint64 likes = c->likes().get();
        const bool liked = c->liked().get();
        // Switches the account around the like call itself, so the controller resumes under
        // another sn than the one that asked.
        afterCall = [&](const QString& path) {
            if (k.switchDuringCall && path == QLatin1String("/news/like")) session.snValue = QStringLiteral("1002");
        };
        const auto before = service->lastChange().get();
        await(c->toggleLike());
        // The hook holds references to this round's locals, so it is cleared before they go out of
        // scope.
        afterCall = {};
        EXPECT_EQ(c->liked().get(), !liked);
        EXPECT_EQ(c->likes().get(), likes + (liked ? -1 : 1));
        const auto after = service->lastChange().get();
        // Compared with the value before the call and not with empty, since the service keeps the
        // change announced in the first round.
        EXPECT_EQ(after != before, k.changeAnnounced) << k.switchDuringCall;
        if (k.changeAnnounced) EXPECT_EQ(after->id, newsid);
    }
}

TEST_F(NewsDetailControllerTest, ARefusedLikePutsTheCountsBack) {
    auto c = loaded(newsid);
    const qint64 likes = c->likes().get();
    failNext.insert(QStringLiteral("/news/like"));
    await(c->toggleLike());
    EXPECT_FALSE(c->liked().get());
    EXPECT_EQ(c->likes().get(), likes);
}

TEST_F(NewsDetailControllerTest, TheClosingCardCarriesTheCountsAndHeatOfThePage) {
    auto c = loaded(newsid);
    const NewsCard loadedCard = c->detail().get()->card;
    await(c->toggleLike());
    await(c->toggleLike());  // like, then unlike: as loaded
    EXPECT_EQ(c->writeBackCard()->heat, loadedCard.heat);
    EXPECT_EQ(c->writeBackCard()->likes, loadedCard.likes);
    UgcFormArea rant;
    rant.mine = 2;
    c->onRant(rant, 0);  // one rant lowers the heat by one
    EXPECT_EQ(c->writeBackCard()->heat, loadedCard.heat - 1);
    EXPECT_EQ(toasts.size(), 1);
    // The argument is a difference: this brings the count to 3 whatever was loaded. Taking 5 away
    // would then give -2, which is held at 0 in both the result and the card.
    c->onCommentsChanged(3 - c->comments().get());
    EXPECT_EQ(c->onCommentsChanged(-5), 0);
    EXPECT_EQ(c->writeBackCard()->comments, 0);
}

TEST_F(NewsDetailControllerTest, UnpublishedArticlesOfferNoLikeViewOrArea) {
    const QString mine = news.addArticle(QStringLiteral("1001"), QString(), QStringLiteral("My own draft title"));
    article(mine).owner = QStringLiteral("1001");
    article(mine).state = 1;
    auto c = loaded(mine);
    ASSERT_TRUE(c->detail().get().has_value());
    EXPECT_TRUE(c->detail().get()->mine);
    await(c->toggleLike());
    EXPECT_EQ(news.count(QStringLiteral("/news/like")), 0);
    // Both triggers are pulled, time well past 3000 ms and a full scroll, so the missing report
    // comes from the article's state.
    time.advance(10000);
    c->onScrolled(100, 100);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(views(), 0);
    EXPECT_FALSE(c->area().get().has_value());
    EXPECT_EQ(c->moreEntries(), QStringList{news_more::mine});
    article(mine).state = 3;
    // The page holds its own copy of the article, so the new state counts only after a reload;
    // state 3 adds the edit entry, state 1 does not.
    await(c->load());
    EXPECT_EQ(c->moreEntries(), (QStringList{news_more::edit, news_more::mine}));
}

TEST_F(NewsDetailControllerTest, MoreEntriesFollowWhoReads) {
    auto c = loaded(newsid);
    EXPECT_EQ(c->moreEntries(), QStringList{news_more::report});
    staff = true;
    EXPECT_EQ(c->moreEntries(), (QStringList{news_more::report, news_more::note, news_more::hide, news_more::remove}));
}

TEST_F(NewsDetailControllerTest, StaffCallsAreRefusedToOthersAndHideRemovesTheArticle) {
    auto c = loaded(newsid);
    EXPECT_FALSE(await(c->operate(NewsDetailController::kHide, QStringLiteral("spam"))));
    EXPECT_EQ(article(newsid).state, 2);
    // The peer keeps its own staff list apart from the page's flag, so both are set before the
    // calls that must succeed.
    news.staff.insert(QStringLiteral("1001"));
    staff = true;
    await(c->setOfficialNote(QStringLiteral("  Checked by the desk.  ")));
    EXPECT_EQ(c->detail().get()->officialnote, QStringLiteral("Checked by the desk."));
    await(c->setOfficialNote(QStringLiteral("   ")));
    // Setting a note ends by loading the article again, so the note call is no longer the last
    // one.
    EXPECT_TRUE(news.calls.last().path == QLatin1String("/news/detail"));
    // Searched from the back to find the clearing call and not the earlier one that carried text.
    const auto noteCall = std::find_if(news.calls.rbegin(), news.calls.rend(), [](const auto& call) {
        return call.path == QLatin1String("/admin/news/review/official-note");
    });
    ASSERT_NE(noteCall, news.calls.rend());
    EXPECT_TRUE(noteCall->body["note"].empty());  // an empty note clears it
    // Hiding asks for a reason first, which the fixture supplies; success then shows a toast and
    // leaves the page once.
    await(c->act(news_more::hide));
    EXPECT_EQ(article(newsid).state, 4);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("admin_done"))));
}

TEST_F(NewsDetailControllerTest, TheSourceLinkOpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case k : {Case{"https://daily.example.com/a", true}, Case{"http://daily.example.com/b", true},
                         Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false}}) {
        article(newsid).sourceurl = QString::fromLatin1(k.url);
        auto c = loaded(newsid);
        // The list is shared by the rounds, so an address opened earlier would spoil the
        // comparison below.
        opened.clear();
        EXPECT_EQ(NewsDetailController::sourceOpens(*c->detail().get()), k.opens) << k.url;
        EXPECT_EQ(c->openSource(), k.opens) << k.url;
        EXPECT_EQ(opened, k.opens ? QStringList{QString::fromLatin1(k.url)} : QStringList{}) << k.url;
    }
}

TEST_F(NewsDetailControllerTest, AMissingArticleFailsAndShareCopiesTheTitle) {
    auto gone = loaded(QString());
    EXPECT_TRUE(gone->failed().get());
    EXPECT_FALSE(gone->share());
    // An empty id is still sent to the peer, and the failure comes from its answer.
    EXPECT_EQ(news.calls.last().body["newsid"], "");
    auto c = loaded(newsid);
    EXPECT_TRUE(c->share());
    // One entry also proves that the failed page's share handed nothing over.
    ASSERT_EQ(shared.size(), 1);
    EXPECT_TRUE(shared.first().startsWith(article(newsid).title + QLatin1Char('\n')));
    // The share is reported by a separate call that may land after share() has returned, hence the
    // wait.
    EXPECT_TRUE(spinUntil([&] { return news.count(QStringLiteral("/news/share")) == 1; }, 30000));
}

}  // namespace news_detail_controller_test
}  // namespace zk::test
