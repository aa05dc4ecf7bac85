// The news review and sensitive words controllers over the news peer and its
// staff side: decisions reach the feed and the author, each once per row; an
// article edited after listing reloads; words by level steer publishing.
#include "features/staff/admin_console/admin_news_controller.h"
#include "features/staff/admin_console/admin_words_controller.h"

#include "core/net/net_test_doubles.h"
#include "core/ready_task.h"
#include "peer/admin_news_peer.h"
#include "peer/admin_peer.h"
#include "peer/news_peer.h"
#include "peer/notice_peer.h"
#include "repositories/staff/admin/admin_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace admin_news_controller_test {

constexpr const char* kStaff = "1001";
// This account is given no staff role in the setup; the permission test at the end depends on
// that.
constexpr const char* kAuthor = "2002";

// Runs the real controllers and repository against in-process peers. A controller call goes
// through AdminRepository and the provider to the fixture's transport peer, whose fallback hands
// it to the staff or the news peer. The helpers for publishing and reading the feed call the news
// peer directly, so they can change or inspect server state without the controller knowing.
class AdminNewsControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function. The wrapper ends this
        // one too, before it uses the provider.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        session.loggedIn = true;
        session.snValue = QString::fromLatin1(kStaff);
        news.seedDemo();
        admin.setStaff(QString::fromLatin1(kStaff), {}, {peer::AdminPeer::kStaffRole});
        staffNews.seedDemo();
        // Connects the two peers: the news peer asks the staff side for the level of a text, so a
        // word saved through the words controller affects the next article published.
        news.sensitiveLevel = [this](const QString& text) { return staffNews.levelIn(text); };
        // Answers requests by path once the "/api/v1" prefix is cut off, so
        // "/api/v1/admin/word/list" is matched as "/admin/word/list". Paths under /admin/ go to
        // the staff peer with the session's account, and the rest go to the news peer.
        peer.setFallback([this](const peer::PeerRequest& req) {
            const QString path = req.path.mid(int(qstrlen("/api/v1")));
            Json body;
            // A body starting with "FS" is sealed and has to be opened with the session key before
            // it is parsed. Any other body, or one that does not parse, reaches the peers as a
            // default Json value.
            if (req.body.startsWith("FS")) body = parseJson(FakeSealer::open(req.body, FakeSession::kKey)).value_or(Json());
            if (path.startsWith(QLatin1String("/admin/"))) return sealedJsonReply(staffNews.answer(path, body, session.snValue).map);
            peer::SealedReply failure;
            bool failed = false;
            const Json value = news.answer(path, session.snValue, body, failure, failed);
            return sealedJsonReply(failed ? failure.map : peer::SealedReply::success(value).map);
        });
        repository = std::make_unique<AdminRepository>(provider.get());
    }
    // The order matters: the controllers hold a raw pointer to the repository, and the repository
    // one to the provider, so the users are released before what they use.
    void TearDown() override {
        words.reset();
        controller.reset();
        repository.reset();
        TransportFixture::TearDown();
    }
    // Builds the controller and waits for its first queue load, so articles a test wants listed
    // have to be published before this call. The callbacks read the fixture's fields when they
    // run, which lets a test change the next reason or language without rebuilding the controller.
    void make() {
        AdminNewsDeps d;
        d.repository = repository.get();
        d.pickReason = [this](QStringList presets) {
            offered = presets;
            return readyTask(reason);
        };
        d.pickLanguage = [this](QString value) {
            askedLang = value;
            return readyTask(pickedLang);
        };
        // Records the address and agrees, so an address missing from "asked" was turned down
        // before the user was consulted.
        d.confirmOpen = [this](QString url) {
            asked << url;
            return readyTask(true);
        };
        d.openUrl = [this](QString url) {
            opened << url;
            return readyTask(true);
        };
        controller = std::make_unique<AdminNewsController>(std::move(d));
        await(controller->paged()->reload());
    }
    // A user's article as published through the news calls.
    QString publish(const QString& sn, const QString& title) {
        peer::SealedReply failure;
        bool failed = false;
        const Json reply = news.answer(QStringLiteral("/news/publish"), sn,
                                       Json{{"title", title.toStdString()}, {"sortid", "1"}, {"lang", "en_US"},
                                            {"blocks", Json::array({Json{{"t", "p"}, {"text", "Body of the story."}}})}},
                                       failure, failed);
        lastFailure = failed ? failure.map.value("key", std::string()) : std::string();
        return failed ? QString() : QString::fromStdString(reply.value("newsid", std::string()));
    }
    // Gives a pointer into the controller's own list, or null when the article is not queued.
    // Decisions and reloads change that list, so look the row up again afterwards, or copy it if
    // it must outlive them.
    const ReviewItem* row(const QString& newsid) const {
        for (const ReviewItem& i : controller->paged()->items())
            if (i.detail.card.newsid == newsid) return &i;
        return nullptr;
    }
    // Reads the feed as account 3003, which is neither the author nor the staff member, to see
    // what an ordinary reader gets.
    QStringList feedIds() {
        peer::SealedReply failure;
        bool failed = false;
        const Json page = news.answer(QStringLiteral("/news/feed"), QStringLiteral("3003"), Json{{"tab", "hot"}}, failure, failed);
        QStringList ids;
        for (const Json& c : page.value("items", Json::array())) ids << QString::fromStdString(c.value("newsid", std::string()));
        return ids;
    }
    // Counts the decision requests that reached the staff peer, including ones it refused.
    int moderations() const { return int(staffNews.bodies.value(QStringLiteral("/admin/news/review/moderate")).size()); }

    peer::NewsPeer news{[] { return qint64(1'800'000'000'000); }};
    peer::NoticePeer notices{[] { return qint64(1'800'000'000'000); }};
    peer::AdminPeer admin;
    // Declared after the three peers whose addresses it takes, so they are built before it and
    // destroyed after it.
    peer::AdminNewsPeer staffNews{&news, &notices, &admin};
    std::unique_ptr<AdminRepository> repository;
    std::unique_ptr<AdminNewsController> controller;
    std::unique_ptr<AdminWordsController> words;
    // An empty optional stands for a sheet closed without a choice; the same goes for pickedLang.
    std::optional<QString> reason;
    std::optional<QString> pickedLang;
    QString askedLang;
    QStringList offered, asked, opened;
    std::string lastFailure;
};

TEST_F(AdminNewsControllerTest, AnApprovedArticleIsInTheFeedAndADecisionAnotherModeratorTookCountsAsDone) {
    const QString mine = publish(QString::fromLatin1(kAuthor), QStringLiteral("Harbour lights festival"));
    make();
    ASSERT_NE(row(mine), nullptr) << "a user's article waits in the queue";
    EXPECT_EQ(row(mine)->score, 75);
    EXPECT_FALSE(feedIds().contains(mine));
    EXPECT_TRUE(await(controller->act(*row(mine), true)));
    EXPECT_EQ(row(mine), nullptr);
    EXPECT_TRUE(feedIds().contains(mine));
    // The fallback "x" tells a missing reason apart from an empty one: an approval has to send the
    // field, with empty text.
    EXPECT_EQ(staffNews.bodies.value(QStringLiteral("/admin/news/review/moderate")).last().value("reason", std::string("x")), "");

    // Another moderator decided the next one first: the row goes as after a success.
    const ReviewItem other = controller->paged()->items().first();
    // Goes straight to the peer, so the controller's list still shows the article as undecided.
    ASSERT_TRUE(staffNews.answer(QStringLiteral("/admin/news/review/moderate"),
                                 Json{{"newsid", other.detail.card.newsid.toStdString()}, {"action", 1}, {"reason", ""}},
                                 QString::fromLatin1(kStaff))
                    .map.value("state", 0) == 1);
    EXPECT_TRUE(await(controller->act(other, true)));
    EXPECT_EQ(row(other.detail.card.newsid), nullptr);
}

// The same row is rejected twice, first with the sheet dismissed and then with a reason. The row
// has to remain after the first try, or the second would have nothing to act on.
TEST_F(AdminNewsControllerTest, ARejectAsksAReasonTellsTheAuthorAndADismissedSheetSendsNothing) {
    const QString mine = publish(QString::fromLatin1(kAuthor), QStringLiteral("Cheap phones here"));
    make();
    ASSERT_NE(row(mine), nullptr);
    reason.reset();
    EXPECT_FALSE(await(controller->act(*row(mine), false)));
    EXPECT_EQ(moderations(), 0) << "a dismissed sheet sends nothing";
    EXPECT_NE(row(mine), nullptr);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("admin_reason_source"), QStringLiteral("admin_reason_false"),
                                    QStringLiteral("admin_reason_ad"), QStringLiteral("admin_reason_quality"),
                                    QStringLiteral("admin_reason_rule")}));
    reason = QStringLiteral("admin_reason_ad");
    EXPECT_TRUE(await(controller->act(*row(mine), false)));
    const Json sent = staffNews.bodies.value(QStringLiteral("/admin/news/review/moderate")).last();
    // Actions and states are numbered separately: action 2 rejects, and the article then has state
    // 3.
    EXPECT_EQ(sent.value("action", 0), 2);
    EXPECT_EQ(sent.value("reason", std::string()), "admin_reason_ad");
    EXPECT_EQ(news.article(mine)->state, 3);
    const QList<peer::NoticePeer::InboxMsg>& inbox = notices.inboxOf(QString::fromLatin1(kAuthor));
    ASSERT_FALSE(inbox.isEmpty());
    // The notice carries the article's id as its target, which ties it to the article that was
    // rejected.
    EXPECT_EQ(inbox.first().targetid, mine);
    EXPECT_EQ(inbox.first().refid, QStringLiteral("3"));
}

TEST_F(AdminNewsControllerTest, AnArticleEditedAfterListingReloadsTheQueueAndEachRowDecidesOnce) {
    const QString mine = publish(QString::fromLatin1(kAuthor), QStringLiteral("Rain tomorrow"));
    make();
    ASSERT_NE(row(mine), nullptr);
    // A copy of the row as first listed. The author's edit below goes to the peer alone, so this
    // copy keeps describing the older article.
    const ReviewItem listed = *row(mine);
    peer::SealedReply failure;
    bool failed = false;
    news.answer(QStringLiteral("/news/update"), QString::fromLatin1(kAuthor),
                Json{{"newsid", mine.toStdString()}, {"title", "Rain tomorrow, then sun"}, {"sortid", "1"}, {"lang", "en_US"},
                     {"blocks", Json::array()}},
                failure, failed);
    ASSERT_FALSE(failed);
    const int queues = int(staffNews.bodies.value(QStringLiteral("/admin/news/review/queue")).size());
    EXPECT_FALSE(await(controller->act(listed, true)));
    EXPECT_EQ(news.article(mine)->state, 1) << "the changed article was not decided";
    // The reload is started by the controller and may still be running when act returns. The wait
    // needs both conditions, loading finished and the row present, before the new title can be
    // read.
    ASSERT_TRUE(spinUntil([&] { return !controller->paged()->loading() && row(mine); }, 15000));
    EXPECT_GT(int(staffNews.bodies.value(QStringLiteral("/admin/news/review/queue")).size()), queues);
    EXPECT_EQ(row(mine)->detail.card.title, QStringLiteral("Rain tomorrow, then sun"));

    // Two taps on one row: one decision.
    auto first = controller->act(*row(mine), true);
    EXPECT_FALSE(await(controller->act(*row(mine), true)));
    EXPECT_TRUE(await(std::move(first)));
    // One request is the refused decision on the outdated copy and the other is the first tap. The
    // second tap sent nothing.
    EXPECT_EQ(moderations(), 2);
}

TEST_F(AdminNewsControllerTest, TheLanguageChangesOnlyToAnotherOneAndOnlyAWebSourceOpens) {
    const QString mine = publish(QString::fromLatin1(kAuthor), QStringLiteral("Tide tables"));
    make();
    ASSERT_NE(row(mine), nullptr);
    // The article was published in en_US, so this pick matches its language and no request goes
    // out.
    pickedLang = QStringLiteral("en_US");
    EXPECT_FALSE(await(controller->changeLang(*row(mine))));
    EXPECT_TRUE(staffNews.bodies.value(QStringLiteral("/admin/news/review/lang")).isEmpty()) << "the same language sends nothing";
    pickedLang = QStringLiteral("ms_MY");
    EXPECT_EQ(await(controller->changeLang(*row(mine))), std::optional<QString>(QStringLiteral("ms_MY")));
    EXPECT_EQ(news.article(mine)->lang, QStringLiteral("ms_MY"));
    EXPECT_EQ(controller->langOf(*row(mine)), QStringLiteral("ms_MY"));
    pickedLang = QStringLiteral("zh_CN");
    // Checked before the next call overwrites it. The second pick still started at en_US, because
    // the first one had saved nothing.
    EXPECT_EQ(askedLang, QStringLiteral("en_US"));
    await(controller->changeLang(*row(mine)));
    EXPECT_EQ(askedLang, QStringLiteral("ms_MY")) << "the pick starts at the language saved";

    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "zemko://pay", "https://", ""})
        EXPECT_FALSE(await(controller->openLink(QString::fromLatin1(url)))) << url;
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(await(controller->openLink(QStringLiteral("https://citydesk.example.com/night-market"))));
    EXPECT_EQ(asked, QStringList{QStringLiteral("https://citydesk.example.com/night-market")});
    EXPECT_EQ(opened, asked);
}

TEST_F(AdminNewsControllerTest, WordsByLevelSteerPublishingAndTheirSwitchAndEditsReachThePeer) {
    std::optional<AdminWordEdit> sheet;
    AdminWordsDeps d;
    d.repository = repository.get();
    // The callback refers to the local variable, so each assignment to sheet decides what the next
    // edit returns. Edits have to finish inside this test body.
    d.editSheet = [&sheet](std::optional<SensitiveWord>) { return readyTask(sheet); };
    words = std::make_unique<AdminWordsController>(std::move(d));
    await(words->search(QStringLiteral("  ")));
    QList<qint64> levels;
    for (const SensitiveWord& w : words->paged()->items()) levels << w.level;
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end())) << "listed by level";
    ASSERT_GE(levels.size(), 4);

    // A new block word refuses an article; a review word holds even a staff article.
    sheet = AdminWordEdit{QStringLiteral("  bitfarm  "), SensitiveWord::kBlock};
    EXPECT_TRUE(await(words->edit(std::nullopt)));
    EXPECT_TRUE(publish(QString::fromLatin1(kAuthor), QStringLiteral("Join the BitFarm today")).isEmpty());
    EXPECT_EQ(lastFailure, "news.sensitive_word");
    news.staff.insert(QString::fromLatin1(kStaff));
    peer::SealedReply failure;
    bool failed = false;
    const Json official = news.answer(QStringLiteral("/admin/news/review/publish"), QString::fromLatin1(kStaff),
                                      Json{{"title", "Our giveaway rules"}, {"sortid", "1"}, {"blocks", Json::array()}},
                                      failure, failed);
    ASSERT_FALSE(failed);
    // State 1 is the waiting state, so the article was accepted but held for review, even though
    // it came from a staff account.
    EXPECT_EQ(news.article(QString::fromStdString(official.value("newsid", std::string())))->state, 1);

    // Searched, switched off and edited: the word, language and remark stay, the level changes.
    // A search while the save's reload is in flight still lands on the searched page.
    await(words->search(QStringLiteral(" judi ")));
    ASSERT_TRUE(spinUntil([&] { return !words->paged()->loading(); }, 15000));
    // The recorded query shows that the blanks around the search text were removed before sending.
    EXPECT_EQ(staffNews.bodies.value(QStringLiteral("/admin/word/list")).last().value("q", std::string()), "judi");
    ASSERT_EQ(words->paged()->items().size(), 1);
    const SensitiveWord judi = words->paged()->items().first();
    EXPECT_TRUE(await(words->setEnabled(judi, false)));
    EXPECT_FALSE(words->paged()->items().first().enabled);
    // Index 1 is where "judi" stands in the seeded words. Looking at the peer's copy as well as
    // the list shows that the switch was really sent.
    EXPECT_FALSE(staffNews.words[1].enabled);
    // For an existing entry the word typed in the sheet is not used: the saved body still says
    // "judi" and takes just the level from the sheet.
    sheet = AdminWordEdit{QStringLiteral("ignored"), SensitiveWord::kReview};
    EXPECT_TRUE(await(words->edit(judi)));
    EXPECT_EQ(staffNews.bodies.value(QStringLiteral("/admin/word/save")).last(),
              (Json{{"word", "judi"}, {"level", 3}, {"lang", "ms"}, {"remark", ""}}));
    EXPECT_EQ(staffNews.words[1].level, 3);
    EXPECT_FALSE(await(words->setEnabled(SensitiveWord{}, true))) << "an unknown entry is refused";
}

// Calls the peer directly, since the controllers run under the staff session. One small body
// serves all three paths: the refusal comes even where it lacks the article id or the word that
// the call needs.
TEST_F(AdminNewsControllerTest, ThePeerRefusesAnAccountWithoutAStaffRole) {
    for (const char* path : {"/admin/news/review/queue", "/admin/news/review/moderate", "/admin/word/save"}) {
        EXPECT_EQ(staffNews.answer(QString::fromLatin1(path), Json{{"page", 1}}, QString::fromLatin1(kAuthor))
                      .map.value("key", std::string()),
                  "system.permission_denied")
            << path;
    }
}

}  // namespace admin_news_controller_test
}  // namespace zk::test
