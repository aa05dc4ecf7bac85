// The article editor's controller over the news peer: the checks before
// sending (titles and texts counted as the reader sees characters), the shop
// block a refusal names, and the draft kept per account one second after the
// last change, across a restart, on a manual clock.
#include "features/content/news/publish/news_publish_controller.h"
#include "services/content/news/news_fixture.h"
#include "core/translator.h"
#include "services/content/news/news_publish_rules.h"
#include "support/block_fakes.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_block_editor.h"
#include "support/await.h"

#include <QLabel>

#include <limits>

#include <qcoro/qcorotask.h>

namespace zk::test {
namespace news_publish_controller_test {

AppEditBlockPtr text(const QString& t, const QString& kind = QStringLiteral("p")) {
    return AppEditBlock::text(kind, std::make_shared<TextController>(t));
}
// Key and thumb are filled in whatever the state, so in the rules below a picture still uploading
// or failed is told from a finished one by its state alone.
AppEditBlockPtr media(AppMediaState state) {
    AppEditMedia m;
    m.key = QStringLiteral("k");
    m.thumb = QStringLiteral("t");
    m.w = 4;
    m.h = 3;
    m.state = state;
    return AppEditBlock::media(QStringLiteral("img"), m);
}
// The number becomes the product id, so blocks made with different numbers are different products
// and are not taken for repeats.
AppEditBlockPtr shop(int n) {
    return AppEditBlock::extra({{QStringLiteral("kind"), QStringLiteral("1")},
                                {QStringLiteral("merchantid"), QStringLiteral("m1")},
                                {QStringLiteral("productid"), QString::number(n)}});
}

TEST(NewsPublishRules, FirstBrokenRuleWins) {
    // 👍🏽 is two code points and one character; é here is e and a combining accent.
    const QString thumbs = QString(QStringLiteral("👍🏽")).repeated(5);
    // Each of these characters takes two code units, so the title is 160 units long but counts as
    // 80 and just fits. Likewise the five emoji are 20 units and count as 5, and cutting 4 units
    // off removes exactly one of them.
    const QString combined = QString(QStringLiteral("e\u0301")).repeated(80);
    QList<AppEditBlockPtr> elevenShops{text(QStringLiteral("body"))};
    for (int i = 0; i < 11; ++i) elevenShops << shop(i);
    struct Case {
        const char* name;
        QString title;
        QString sortid;
        QString lang;
        QList<AppEditBlockPtr> blocks;
        QString url;
        QString want;  // "" passes
    };
    const QString ok = QStringLiteral("Title");
    const QString s = QStringLiteral("tech"), l = QStringLiteral("en_US");
    NewsConfig cfg;
    // A small limit keeps the rows short. The text is summed over the blocks, so 6 + 5 = 11 is too
    // long, while ten emoji, 40 code units, count as 10 and fit.
    cfg.contentmax = 10;
    const Case cases[] = {
        {"five emoji are the minimum", thumbs, s, l, {text(QStringLiteral("body"))}, {}, ""},
        {"eighty combined letters are the maximum", combined, s, l, {text(QStringLiteral("body"))}, {}, ""},
        {"one past the maximum",
         combined + QStringLiteral("e"),
         s,
         l,
         {text(QStringLiteral("b"))},
         {},
         "news_title_len"},
        {"four emoji are short",
         thumbs.left(thumbs.size() - 4),
         s,
         l,
         {text(QStringLiteral("b"))},
         {},
         "news_title_len"},
        {"spaces do not count", QStringLiteral("  abcd  "), s, l, {text(QStringLiteral("b"))}, {}, "news_title_len"},
        {"no sort", ok, {}, l, {text(QStringLiteral("b"))}, {}, "news_pick_sort"},
        {"no language", ok, s, {}, {text(QStringLiteral("b"))}, {}, "news_pick_lang"},
        {"a failed upload blocks",
         ok,
         s,
         l,
         {text(QStringLiteral("b")), media(AppMediaState::failed)},
         {},
         "news_wait_upload"},
        {"an upload under way blocks", ok, s, l, {media(AppMediaState::uploading)}, {}, "news_wait_upload"},
        {"empty paragraphs only",
         ok,
         s,
         l,
         {text(QStringLiteral("  ")), text({}, QStringLiteral("h"))},
         {},
         "news_empty"},
        {"one picture is content", ok, s, l, {text({}), media(AppMediaState::done)}, {}, ""},
        {"text over contentmax",
         ok,
         s,
         l,
         {text(QStringLiteral("123456")), text(QStringLiteral("78901"))},
         {},
         "news_too_long"},
        {"ten emoji texts fit", ok, s, l, {text(thumbs + thumbs)}, {}, ""},
        {"eleven shop blocks", ok, s, l, elevenShops, {}, "news_shop_full"},
        {"plain http source",
         ok,
         s,
         l,
         {text(QStringLiteral("b"))},
         QStringLiteral("http://x.example"),
         "news_bad_url"},
        {"capital scheme", ok, s, l, {text(QStringLiteral("b"))}, QStringLiteral("HTTPS://x.example"), "news_bad_url"},
        {"https source", ok, s, l, {text(QStringLiteral("b"))}, QStringLiteral(" https://x.example "), ""},
    };
    for (const Case& c : cases) {
        // The input is filled by position, so the order here has to follow the order of the
        // members of NewsPublishInput.
        NewsPublishInput in{c.title, c.sortid, c.lang, c.blocks, c.url, cfg};
        const auto problem = news_publish::problemOf(in);
        EXPECT_EQ(problem ? problem->key : QString(), c.want) << c.name;
    }
    // The problem carries its limits as text under the names the translated message uses, so the
    // reader is told 5 and 80 and not just that the length is wrong.
    const auto len = news_publish::problemOf({QStringLiteral("abc"), s, l, {text(QStringLiteral("b"))}, {}, cfg});
    ASSERT_TRUE(len);
    EXPECT_EQ(len->params.value(QStringLiteral("min")), QStringLiteral("5"));
    EXPECT_EQ(len->params.value(QStringLiteral("max")), QStringLiteral("80"));
}

TEST(NewsPublishRules, RefusedShopBlockIsMarkedOnlyWhereItStillStands) {
    const AppEditBlockPtr para = text(QStringLiteral("body"));
    const AppEditBlockPtr goods = shop(1);
    const AppEditBlockPtr removed = shop(2);
    // The index in a refusal counts in the list that was sent, but the editor may have changed
    // while the request ran. Both lists share the same block objects, so a block is recognised by
    // its pointer and not by its place.
    const QList<AppEditBlockPtr> sent{para, goods, removed};
    const QList<AppEditBlockPtr> current{para, goods};
    auto refusal = [](Json value, QString key = QStringLiteral("news.bad_shop_block")) {
        return Result::fromMap(Json{{"state", -1}, {"key", key.toStdString()}, {"value", std::move(value)}});
    };
    struct Case {
        const char* name;
        Result result;
        AppEditBlockPtr want;
    };
    // Index 1 is goods, which is still in the editor. Index 3 equals the length of the sent list
    // and is already outside it, 0 is a paragraph, and 2 names the block removed since. An index
    // sent as text is not converted, and one outside "args" is not looked for.
    const Case cases[] = {
        {"the named shop block", refusal(Json{{"args", {{"index", 1}}}}), goods},
        {"past the sent list", refusal(Json{{"args", {{"index", 3}}}}), nullptr},
        {"a negative index", refusal(Json{{"args", {{"index", -1}}}}), nullptr},
        {"a text block", refusal(Json{{"args", {{"index", 0}}}}), nullptr},
        {"a block removed meanwhile", refusal(Json{{"args", {{"index", 2}}}}), nullptr},
        {"an index as text", refusal(Json{{"args", {{"index", "1"}}}}), nullptr},
        {"no args", refusal(Json{{"index", 1}}), nullptr},
        {"another key", refusal(Json{{"args", {{"index", 1}}}}, QStringLiteral("news.other")), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(newsBadShopBlock(c.result, sent, current), c.want) << c.name;
}

class NewsPublishControllerTest : public NewsFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The macro ends
        // this one too, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(NewsFixture::SetUp());
        // The shop's builder of its block in the editor, as the start-up registers it.
        kitPorts().blockEditorExtras.add([](QWidget* parent, const AppEditBlockPtr&) { return new QLabel(parent); });
        // The peer now knows product 1 of m1. Product 9 is not added, which the test of the gone
        // product relies on.
        news.products.insert(QStringLiteral("m1:1"));
    }
    // Pages are closed and destroyed before the base fixture goes, because they hold plain
    // pointers to its repository and service. Some are closed already by restart() or by a test,
    // and the check keeps onClose() from running twice. The editor extras live outside the fixture
    // and would otherwise reach the next test.
    void TearDown() override {
        for (auto& c : opened)
            if (!c->isClosed()) c->onClose();
        opened.clear();
        kitPorts().blockEditorExtras.clear();
        NewsFixture::TearDown();
    }
    // Opens a page on the manual clock and with the fake uploads. The page is stored through a
    // unique_ptr, so the reference returned stays good when a later call makes the vector grow. It
    // is stored before onInit(), so TearDown() closes it whatever follows.
    NewsPublishController& open(NewsPublishArg arg = {}) {
        NewsPublishDeps deps;
        deps.repository = repo.get();
        deps.service = service;
        deps.cache = cache;
        deps.box = &KvBox::defaultBox();
        deps.time = time.source();
        deps.appLang = [] { return QStringLiteral("ms_MY"); };
        deps.media = {&uploads, &platform, nullptr};
        deps.toast = [this](const QString& text, MessageType) { toasts << text; };
        opened.push_back(std::make_unique<NewsPublishController>(std::move(deps), std::move(arg)));
        opened.back()->onInit();
        return *opened.back();
    }
    // Acts out an app restart: the pages close first, while the box they point to is still open,
    // and then the box is closed and opened again. Closed pages stay in the list until TearDown(),
    // so references to them still hold.
    void restart() {
        for (auto& c : opened)
            if (!c->isClosed()) c->onClose();
        KvBox::closeAll();
        KvBox::open();
    }
    // Runs the event loop until the sending has ended. The result is the article's id, or nothing
    // when the article was stopped or refused.
    std::optional<QString> submit(NewsPublishController& c) { return test::await(c.submit()); }
    // Fills in what publishing asks for except the language, which the page takes from appLang.
    // The first block must be a paragraph, since its text controller is used without a check.
    void fillValid(NewsPublishController& c) {
        c.titleInput().setText(QStringLiteral("A fine day 🌞"));
        c.selectSort(QStringLiteral("tech"));
        c.editor().blocks().get().first()->textCtrl->setText(QStringLiteral("Sunny all day."));
    }

    ManualTime time;
    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
    QStringList toasts;
    std::vector<std::unique_ptr<NewsPublishController>> opened;
};

// The server's 64-bit limits reach the editor saturated: 4294967296 characters is a large limit, not 0
// ("no limit"), and 4294967297 pictures or videos are not 1.
TEST_F(NewsPublishControllerTest, LimitsPastIntsRangeStayLarge) {
    news.configOver = Json{{"contentmax", 4294967296LL}, {"imagemaxcount", 4294967297LL}, {"videomaxcount", 4294967297LL}};
    // The settings are forced to load again, because a plain ensure() keeps those it already has.
    // The config holds the limit in 64 bits, so the saturation to int is tested in setup() and not
    // in the parsing.
    ASSERT_TRUE(test::await(service->ensure(true)));
    ASSERT_EQ(service->config().get().contentmax, 4294967296LL);
    NewsPublishController& c = open();
    const AppBlockSetup s = c.setup();
    EXPECT_EQ(s.maxChars, std::numeric_limits<int>::max());
    EXPECT_EQ(s.maxImages, std::numeric_limits<int>::max());
    EXPECT_EQ(s.maxVideos, std::numeric_limits<int>::max());
}

// Settings without "contentmax" (read as 0) are no limit for the counter and for publishing alike: a long
// article is neither shown as unlimited and then refused as too long. A picture limit at or below -2^31,
// arriving while the article holds a picture, allows no more instead of wrapping the room left.
TEST_F(NewsPublishControllerTest, NoContentLimitForTheCounterIsNoneForPublishingAndALimitBelowZeroAllowsNothing) {
    // A second way into the same list besides deps.toast, so the message about too many pictures
    // is found whichever way it is shown.
    onToast([this](const QString& text, int) { toasts << text; });
    NewsPublishController& c = open();
    fillValid(c);
    // The picture has to go in before the limits change, as the new ones would refuse it. The
    // upload is waited for too, since an unfinished one would make problemOf answer
    // news_wait_upload at the end of the test.
    platform.picks << QList<QByteArray>{QByteArray("sky")};
    test::await(c.editor().addImages());
    ASSERT_TRUE(spinUntil([&] { return !c.uploading(); }, 30000));
    ASSERT_EQ(c.editor().imageCount(), 1);

    // Cut to 32 bits, -2147483649 would turn into 2147483647, an almost endless limit, and
    // -4294967296 into 0. Both have to come out as 0 by clamping. A null contentmax is read as 0,
    // which means no limit, whereas 0 pictures means none.
    news.configOver = Json{{"contentmax", nullptr}, {"imagemaxcount", -2147483649LL}, {"videomaxcount", -4294967296LL}};
    ASSERT_TRUE(test::await(service->ensure(true)));
    ASSERT_EQ(service->config().get().contentmax, 0);
    // The page was opened under the old settings, so this also shows that setup() reads the
    // current ones.
    const AppBlockSetup s = c.setup();
    EXPECT_EQ(s.maxChars, 0);
    EXPECT_EQ(AppBlockToolbar::counterText(30000, s.maxChars), QStringLiteral("30000"));
    EXPECT_EQ(s.maxImages, 0);
    EXPECT_EQ(s.maxVideos, 0);

    // One picture against a limit of 0 leaves room for 0 - 1 = -1, which has to count as no room.
    // Neither of the two picks is taken, and the message names the limit, 0.
    platform.picks << QList<QByteArray>{QByteArray("a"), QByteArray("b")};
    test::await(c.editor().addImages());
    EXPECT_EQ(c.editor().imageCount(), 1);
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("news_too_many_images"), {{QStringLiteral("n"), QStringLiteral("0")}})))
        << toasts.join(QLatin1Char('|')).toStdString();

    // The same 30000 characters the counter showed without a limit are now put to the publishing
    // check under the same settings, and it must find no problem either.
    c.editor().blocks().get().first()->textCtrl->setText(QString(30000, QLatin1Char('a')));
    const auto problem = news_publish::problemOf(
        {c.titleInput().value(), QStringLiteral("tech"), QStringLiteral("ms_MY"), c.editor().blocks().get(), {},
         service->config().get()});
    EXPECT_EQ(problem ? problem->key : QString(), QString());
}

TEST_F(NewsPublishControllerTest, DraftIsSavedASecondAfterTheLastChangeAndComesBackPerAccount) {
    NewsPublishController& first = open();
    ASSERT_EQ(first.blocks().get().size(), 1);  // one empty paragraph to start with
    EXPECT_EQ(first.lang().get(), QStringLiteral("ms_MY"));
    first.titleInput().setText(QStringLiteral("Draft 🌧️ title"));
    time.advance(600);
    first.selectSort(QStringLiteral("life"));
    // Each change starts the second anew. 600 + 999 = 1599 ms have passed since the title was
    // typed, but only 999 since the sort was chosen, so nothing may be stored yet.
    time.advance(999);
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));  // still typing
    first.editor().blocks().get().first()->textCtrl->setText(QStringLiteral("Rain at noon."));
    platform.picks << QList<QByteArray>{QByteArray("sky")};
    test::await(first.editor().addImages());
    // The upload runs on the event loop and not on the manual clock, so it is waited for by
    // spinning. The clock stands still meanwhile, and the full second is counted from the last
    // title change.
    ASSERT_TRUE(spinUntil([&] { return !first.uploading(); }, 30000));
    first.sourceUrlInput().setText(QStringLiteral("https://weather.example"));
    first.titleInput().setText(QStringLiteral("Draft 🌧️ title!"));
    time.advance(1000);
    ASSERT_TRUE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));
    // The clock is not moved after this choice, so restart() closes the page while its save is
    // still waiting.
    first.selectLang(QStringLiteral("zh_CN"));

    restart();
    NewsPublishController& again = open();
    EXPECT_EQ(again.titleInput().value(), QStringLiteral("Draft 🌧️ title!"));
    EXPECT_EQ(again.sort().get(), QStringLiteral("life"));
    EXPECT_EQ(again.sourceUrlInput().value(), QStringLiteral("https://weather.example"));
    // The language chosen after the last save is not in the draft; the draft's is kept.
    EXPECT_EQ(again.lang().get(), QStringLiteral("ms_MY"));
    ASSERT_EQ(again.blocks().get().size(), 2);
    EXPECT_EQ(again.blocks().get().at(0)->textCtrl->value(), QStringLiteral("Rain at noon."));
    EXPECT_EQ(again.blocks().get().at(1)->kind, QStringLiteral("img"));
    // The picture returns as finished and with its key, so it can be published without being
    // uploaded again.
    EXPECT_EQ(again.blocks().get().at(1)->state().get(), AppMediaState::done);
    EXPECT_FALSE(again.blocks().get().at(1)->key.isEmpty());

    // Another account starts clean, with its own remembered language.
    restart();
    // The account is changed while no page is open, so no page of 1001 can write its draft under
    // the new account's key.
    session.snValue = QStringLiteral("1002");
    NewsPublishController& other = open();
    EXPECT_TRUE(other.titleInput().value().isEmpty());
    // Account 1001 had picked zh_CN. Seeing ms_MY here shows that the choice did not pass to
    // another account.
    EXPECT_EQ(other.lang().get(), QStringLiteral("ms_MY"));
    other.titleInput().setText(QStringLiteral("Someone else"));
    time.advance(1000);
    EXPECT_TRUE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1002")));

    // Signed out, nothing is ever kept under the bare prefix.
    restart();
    session.loggedIn = false;
    NewsPublishController& nobody = open();
    nobody.titleInput().setText(QStringLiteral("Nobody's"));
    nobody.selectLang(QStringLiteral("en_US"));
    time.advance(1000);
    // Keys are compared whole: the drafts of 1001 and 1002 may still be there, but a key ending
    // right after the colon would be shared by everybody who is signed out.
    for (const QString& key : KvBox::defaultBox().keys()) {
        EXPECT_NE(key, QStringLiteral("news_draft:"));
        EXPECT_NE(key, QStringLiteral("news_lang:"));
    }
}

TEST_F(NewsPublishControllerTest, ClosingDropsThePendingSaveAndEditingKeepsNoDraft) {
    NewsPublishController& c = open();
    c.titleInput().setText(QStringLiteral("Gone with the page"));
    // Without this check the test would also pass if no save had been planned at all.
    ASSERT_TRUE(c.savePending());
    c.onClose();
    time.advance(5000);
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));

    NewsDetail d;
    d.card.newsid = QStringLiteral("42");
    d.card.title = QStringLiteral("Mine to edit");
    d.lang = QStringLiteral("en_US");
    NewsBlock para;
    para.t = QStringLiteral("p");
    para.text = QStringLiteral("Old text");
    const NewsBlock goods = NewsBlock::fromShopData({{QStringLiteral("kind"), QStringLiteral("1")},
                                                     {QStringLiteral("merchantid"), QStringLiteral("m1")},
                                                     {QStringLiteral("productid"), QStringLiteral("1")}});
    d.blocks = {para, goods};
    // The first member carries the article to edit, and its two blocks are taken over as they are,
    // with no empty paragraph added.
    NewsPublishController& edit = open(NewsPublishArg{d, false, std::nullopt});
    EXPECT_EQ(edit.blocks().get().size(), 2);
    EXPECT_EQ(edit.blocks().get().at(1)->kind, QStringLiteral("shop"));
    edit.titleInput().setText(QStringLiteral("Changed title"));
    // A change while editing must not start the timer. Otherwise the edited article would land
    // under the same key as the account's draft of a new one and replace it.
    EXPECT_FALSE(edit.savePending());
    time.advance(5000);
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));
}

TEST_F(NewsPublishControllerTest, GoneProductIsMarkedThenAFixedArticleIsTakenAndItsDraftGoes) {
    NewsPublishController& c =
        open(NewsPublishArg{std::nullopt, false,
                            QMap<QString, QString>{{QStringLiteral("kind"), QStringLiteral("1")},
                                                   {QStringLiteral("merchantid"), QStringLiteral("m1")},
                                                   {QStringLiteral("productid"), QStringLiteral("1")}}});
    fillValid(c);
    c.editor().addText(QStringLiteral("p"));  // stays empty: not sent
    c.addShop({{QStringLiteral("kind"), QStringLiteral("1")},
               {QStringLiteral("merchantid"), QStringLiteral("m1")},
               {QStringLiteral("productid"), QStringLiteral("1")}});  // the same product again
    c.addShop({{QStringLiteral("kind"), QStringLiteral("1")},
               {QStringLiteral("merchantid"), QStringLiteral("m1")},
               {QStringLiteral("productid"), QStringLiteral("9")}});  // gone from the shop
    // Product 1 counts once although it was offered again, and product 9 is the second.
    ASSERT_EQ(news_publish::shopCount(c.blocks().get()), 2);
    time.advance(1000);
    ASSERT_TRUE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));
    // The pointer is kept because the block is later recognised by identity, both when the error
    // is looked for and when it is removed.
    const AppEditBlockPtr gone = c.blocks().get().last();

    // The editor holds four blocks but three are sent, as the empty paragraph is left out. The
    // refused product is therefore number 2 of the sent list and number 3 of the editor's, and the
    // mark lands on the right block only if the index is looked up in the sent list.
    EXPECT_FALSE(submit(c));
    EXPECT_FALSE(c.busy().get());
    EXPECT_EQ(gone->error().get(), std::optional<QString>(QStringLiteral("news_shop_block_bad")));
    for (const AppEditBlockPtr& b : c.blocks().get())
        if (b != gone) EXPECT_FALSE(b->error().get().has_value());
    const Json sent = news.calls.last().body;
    ASSERT_EQ(sent.at("blocks").size(), 3u);  // the empty paragraph stays home
    // A refusal leaves the draft in place, so the text is not lost if the page is closed before
    // the article is put right.
    EXPECT_TRUE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));

    c.editor().remove(gone);
    const std::optional<QString> id = submit(c);
    ASSERT_TRUE(id);
    EXPECT_FALSE(id->isEmpty());
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));
    time.advance(5000);  // no late save brings it back
    EXPECT_FALSE(KvBox::defaultBox().contains(QStringLiteral("news_draft:1001")));
    const Json body = news.calls.last().body;
    EXPECT_EQ(news.calls.last().path, QStringLiteral("/news/publish"));
    EXPECT_EQ(body.at("title").get<std::string>(), "A fine day 🌞");
    // No language was chosen in this test, so the value sent is the one the page took from
    // appLang.
    EXPECT_EQ(body.at("lang").get<std::string>(), "ms_MY");
    ASSERT_EQ(body.at("blocks").size(), 2u);
    EXPECT_EQ(body.at("blocks").at(1).at("t").get<std::string>(), "shop");
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("news_submitted")));
}

TEST_F(NewsPublishControllerTest, InvalidArticleIsNeverSentAndTheEleventhShopIsRefused) {
    NewsPublishController& c = open();
    // The sort is missing and the paragraph is empty as well, but the title is checked first, so
    // its message is the one shown. Two characters are under the minimum of 5.
    c.titleInput().setText(QStringLiteral("Hi"));
    EXPECT_FALSE(submit(c));
    EXPECT_EQ(news.count(QStringLiteral("/news/publish")), 0);
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("news_title_len"), {{QStringLiteral("min"), QStringLiteral("5")},
                                                                       {QStringLiteral("max"), QStringLiteral("80")}}));
    // The eleven product ids all differ, so none is dropped as a repeat and the limit of 10 alone
    // stops the last one. The block is refused when it is added, before any attempt to publish.
    for (int i = 0; i < 11; ++i)
        c.addShop({{QStringLiteral("kind"), QStringLiteral("1")},
                   {QStringLiteral("merchantid"), QStringLiteral("m1")},
                   {QStringLiteral("productid"), QString::number(i)}});
    EXPECT_EQ(news_publish::shopCount(c.blocks().get()), 10);
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("news_shop_full"), {{QStringLiteral("n"), QStringLiteral("10")}}));
}

}  // namespace news_publish_controller_test
}  // namespace zk::test
