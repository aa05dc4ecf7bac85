// The product editor over the test peer's merchant side, reached through the
// real product client: the local checks before publishing send nothing, a new
// product's draft reloads by the id the server gave it, a closed category marks
// the category field, typing while a publish runs keeps the page open with its
// notice and the typing, a save waits for pictures still uploading, and a save
// that meets another staff member's newer copy keeps both sides' changes; a
// new product whose save got no answer is looked for before it goes again.
#include "features/shop/editing/shop_product_edit_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "support/block_fakes.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_edit_controller_test {

// Each text as its key and parameters, so a test sees what was asked for.
class KeyTexts : public Translator {
public:
    // Binding in the constructor makes every text asked for through the registry come back as its
    // key. The destructor unbinds, so the registry is not left pointing at a dead object.
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // QMap iterates in key order, so the text does not depend on the order in which parameters
        // were added. A key without parameters gives "[key]"; shopp_fix_n with n set to 3 gives
        // "[shopp_fix_n n=3]".
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

class ShopProductEditTest : public ::testing::Test {
protected:
    // Declared first, so it is bound before the other members are built and unbound after they are
    // gone.
    KeyTexts texts;
    peer::ShopPeer shop;
    ShopLocalNumbers numbers;
    // The client is real; only its transport is replaced, by post(). It is given the address of
    // numbers, which is declared earlier and so outlives it.
    ShopProductApi api{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                       [](const Result&) {}};
    QStringList toasts;
    QStringList held;  // paths whose answers wait for release()
    QMap<QString, Json> scripted;  // paths answered with these maps instead of the peer's
    // Paths whose next answer is lost on the way back: true after the server did the work.
    QMap<QString, bool> lost;
    // Counted on entry to post(), before a call is held or lost. posts() instead asks the peer,
    // which does not see a call that is still held or was dropped on the way.
    QMap<QString, int> posted;  // every call, by path
    std::shared_ptr<FlightSignal> gate = std::make_shared<FlightSignal>();

    // The path and body are taken by value because the coroutine may outlive the caller's
    // arguments while it is held. The checks run in a fixed order: held, then lost, then scripted,
    // then the peer's own answer, so a held call can still be lost or scripted once it is
    // released.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = shop.merchant.ownerSn;
        posted[path] += 1;
        if (held.contains(path)) {
            // The local copy keeps this signal alive while the call waits on it, since release()
            // replaces the member.
            auto waiting = gate;
            co_await qCoro(waiting.get(), &FlightSignal::done);
        }
        if (lost.contains(path)) {
            // take() removes the entry, so only one answer is lost and the next call on the path
            // goes through. With true the peer does the work first; with false it never hears of
            // the call. The client gets the same error either way.
            if (lost.take(path)) (void)shop.merchant.answer(path, call);
            co_return Result::fromError(QStringLiteral("unable to connect"));
        }
        if (scripted.contains(path)) {
            const peer::SealedReply r = shop.merchant.answer(path, call);  // counted, not stored
            (void)r;
            // A script stays in force until the test removes it, unlike a lost answer, which is
            // used up.
            co_return Result::fromMap(scripted.value(path));
        }
        co_return Result::fromMap(shop.merchant.answer(path, call).map);
    }
    // The new gate is in place before the old one fires, so a call that arrives in reaction to the
    // release waits on the new signal instead of one that has already gone off. Clear held first
    // if later calls should pass straight through.
    void release() {
        auto open = gate;
        gate = std::make_shared<FlightSignal>();
        Q_EMIT open->done();
    }

    ShopManage store() const {
        ShopManage s;
        s.merchantid = shop.stores().at(0).merchantid;
        s.currency = shop.stores().at(0).currency;
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }
    // Tests take this set and replace or add single hooks, such as forget, pickOneImage, merge or
    // the catalogue menu. The lambdas point into the fixture, so a controller must not outlive it;
    // those in the tests are locals of the test body.
    ShopProductEditDeps deps() {
        ShopProductEditDeps d;
        ShopProductApi* a = &api;
        d.get = [a](QString m, QString p) { return a->get(std::move(m), std::move(p)); };
        d.meta = [a](QString m, QString c) { return a->meta(std::move(m), std::move(c)); };
        // A coroutine lambda's captures live in the closure, not in the coroutine's frame, so they
        // would be gone if the closure died during a wait. The hooks that co_await go through
        // keepCaptures; get and meta merely hand back the client's task and need no such wrapping.
        d.check = keepCaptures([a](ShopProductEdit p) -> QCoro::Task<ShopProductCheck> { co_return co_await a->check(p); });
        d.save = keepCaptures([a](ShopProductEdit p, QString intent) -> QCoro::Task<Result> { co_return co_await a->save(p, intent); });
        // Searches all of the store's products by keyword and returns the items of the one page it
        // asks for.
        d.find = keepCaptures([a](QString m, QString keyword) -> QCoro::Task<QList<ShopProductBrief>> {
            ShopProductListArgs args;
            args.keyword = keyword;
            auto listing = a->list(m, QStringLiteral("all"), args);
            ShopProductPage page = co_await listing;
            co_return std::move(page.items);
        });
        d.toast = [this](QString text, MessageType) { toasts << text; };
        // Tells three outcomes apart: -1 while the page was never asked to close, 0 for a close
        // without publishing, 1 after a publish.
        d.close = [this](bool published) { closed = published ? 1 : 0; };
        d.mediaSetup = [](QString merchantid, int images, int videos) {
            AppBlockSetup setup;
            setup.sorts.image = QStringLiteral("shop_priv");
            setup.scope = {{QStringLiteral("merchantid"), merchantid}};
            setup.maxImages = images;
            setup.maxVideos = videos;
            return setup;
        };
        d.mediaServices.uploads = &uploads;
        d.mediaServices.platform = &platform;
        return d;
    }
    // The id "0" stands for a new product. Loading runs in the background, so this spins until it
    // is done. The function returns a value, which rules out a fatal ASSERT, so a failed load is
    // recorded and the test goes on; callers that need the product check product() themselves.
    std::unique_ptr<ShopProductEditController> open(const QString& productid = QStringLiteral("0")) {
        auto c = std::make_unique<ShopProductEditController>(deps(), ShopProductEditArgs{store(), productid});
        c->start();
        EXPECT_TRUE(test::spinUntil([&] { return c->state().get().loaded; }));
        return c;
    }
    // Leaves out the calls that were made before and while the demo product was created. A path
    // without a baseline counts from zero.
    int posts(const char* path) const { return shop.merchant.posts(QString::fromLatin1(path)) - m_seeded.value(QString::fromLatin1(path)); }
    // Keeps the order of the error list, and tests compare that order too.
    QStringList errorPaths(const ShopProductEditController& c) const {
        QStringList out;
        for (const auto& [path, text] : c.state().get().errors) out << path;
        return out;
    }

    // A saved product of the first store with a picture, a title, a category and one price.
    QString demoProduct() {
        // Made once per test, so two editors opened on it share one product.
        if (!m_demo.isEmpty()) return m_demo;
        // The product is built from the limits and capabilities the peer reports and goes through
        // the client's own save, so the peer holds a record like any the editor would have made.
        const ShopProductMeta meta = test::await(api.meta(store().merchantid, QString()));
        ShopProductEdit p(store().merchantid, meta.limits, meta.caps);
        ShopMedia picture;
        picture.k = QStringLiteral("shop/p/demo/0.jpg");
        picture.w = picture.h = 800;
        p.media = {picture};
        p.title = ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("Kopi sampler")}});
        p.category = shop.stores().at(0).categories.value(0, QStringLiteral("111"));
        // In hundredths: "990" is the 9.90 an editor shows.
        p.skus.first().price = QStringLiteral("990");
        p.attrs = Json{{"roast", "1"}};  // the category's required attribute
        const Result r = test::await(api.save(p, QStringLiteral("draft")));
        EXPECT_TRUE(r.isSuccess()) << r.key().toStdString();
        m_demo = ShopSaveResult::fromJson(r.value().value_or(Json())).productid;
        // Forgets the seeding save, so a test's own first save is the first body in the list.
        shop.merchant.saveBodies.clear();
        // Whatever was posted on these paths up to now drops out of posts(). A test that makes
        // calls before its first demoProduct() loses them from the count, so take a count to
        // compare with only after that call.
        for (const char* path : {"/shop/product/meta", "/shop/product/save", "/shop/product/get", "/shop/product/check"})
            m_seeded.insert(QString::fromLatin1(path), shop.merchant.posts(QString::fromLatin1(path)));
        return m_demo;
    }
    // 1 is the newest body, 2 the one before it. With two bodies, 1 reads index 1. An index
    // outside the list gives a null Json, on which value() throws, so wait for the save to arrive
    // before reading fields.
    Json saved(int fromEnd = 1) const { return shop.merchant.saveBodies.value(shop.merchant.saveBodies.size() - fromEnd); }

    test::FakeBlockUploads uploads;
    test::FakeBlockPlatform platform;
    int closed = -1;
    QString m_demo;
    QMap<QString, int> m_seeded;  // the calls that made the demo product
};

TEST_F(ShopProductEditTest, PublishingWithoutPictureTitleAndCategorySendsNothing) {
    auto c = open();
    ASSERT_NE(c->product(), nullptr);
    // With a valid price, exactly three things are missing, which is the n=3 in the toast.
    c->setPriceText(QStringLiteral("9.90"));
    c->save(QStringLiteral("publish"));
    // There is no waiting here: the local check has finished and shown its toast by the time
    // save() returns.
    EXPECT_EQ(toasts, QStringList{"[shopp_fix_n n=3]"});
    EXPECT_EQ(errorPaths(*c), (QStringList{"media", "title", "category"}));
    EXPECT_EQ(c->err(QStringLiteral("title")), QStringLiteral("[shopp_err_title]"));
    EXPECT_EQ(posts("/shop/product/check") + posts("/shop/product/save"), 0);
    EXPECT_TRUE(c->state().get().violationTexts.isEmpty()) << "a local check lists no server violations";
    EXPECT_FALSE(c->state().get().saving);
}

TEST_F(ShopProductEditTest, AFailedFirstLoadShowsTheFeatureOffPanelOrTheErrorAndForgetsAGoneProduct) {
    struct Case {
        const char* key;
        bool featureOff;
        int forgotten;
    };
    const Case cases[] = {{"feature.off", true, 0}, {"shop.not_found", false, 1}, {"system.busy", false, 0}};
    for (const Case& c : cases) {
        // Answers every read of a product with this failure until the next case overwrites it.
        scripted.insert(QStringLiteral("/shop/product/get"), Json{{"state", -1}, {"key", c.key}, {"code", 0}, {"message", ""}});
        int forgotten = 0;
        ShopProductEditDeps d = deps();
        // Counts only the id that was asked for, so forgetting some other product would leave the
        // count at 0 and fail the not-found case.
        d.forget = [&forgotten](QString, QString productid) { forgotten += productid == QLatin1String("4242"); };
        ShopProductEditController editor(d, ShopProductEditArgs{store(), QStringLiteral("4242")});
        // Awaits load() directly instead of spinning on loaded, which stays false in all three
        // cases.
        test::await(editor.load());
        EXPECT_EQ(editor.state().get().featureOff, c.featureOff) << c.key;
        // A switched-off feature and a failed load exclude each other: the first shows its own
        // panel, the other two keys the error.
        EXPECT_EQ(editor.state().get().failed, !c.featureOff) << c.key;
        EXPECT_FALSE(editor.state().get().loaded) << c.key;
        EXPECT_EQ(forgotten, c.forgotten) << c.key;
    }
    // A retry that reads the product shows it.
    scripted.clear();
    // The demo product is saved before the busy answer is scripted. Only the first load meets that
    // answer; once the scripts are cleared, the retry reaches the peer.
    ShopProductEditController editor(deps(), ShopProductEditArgs{store(), demoProduct()});
    scripted.insert(QStringLiteral("/shop/product/get"), Json{{"state", -1}, {"key", "system.busy"}, {"code", 0}, {"message", ""}});
    test::await(editor.load());
    ASSERT_TRUE(editor.state().get().failed);
    scripted.clear();
    editor.retry();
    ASSERT_TRUE(test::spinUntil([&] { return editor.state().get().loaded; }));
    EXPECT_FALSE(editor.state().get().failed);
}

TEST_F(ShopProductEditTest, ANewProductsDraftReloadsByTheIdTheServerGave) {
    auto c = open();
    // The spaces around the title are there so that the trimmed text can only have come from the
    // server's copy.
    c->setTitle(QStringLiteral("en"), QStringLiteral(" Kopi sampler "));
    c->setPriceText(QStringLiteral("9.90"));
    c->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving; }));
    EXPECT_EQ(toasts, QStringList{"[shopp_draft_saved]"});
    // The first save still goes out under the new-product id; the real one comes back in the
    // answer.
    EXPECT_EQ(saved().value("productid", ""), "0");
    // From here on the editor holds the id the server gave. If it kept "0", the second save would
    // create another product.
    const QString id = c->product()->productid;
    ASSERT_NE(id, QStringLiteral("0"));
    ASSERT_TRUE(shop.merchant.record(store().merchantid, id).has_value());
    // The reload read the new product by its id: the server's copy is shown, trimmed and priced.
    EXPECT_EQ(posts("/shop/product/get"), 1);
    EXPECT_EQ(c->titleText().of("en"), QStringLiteral("Kopi sampler"));
    EXPECT_EQ(c->priceText(), QStringLiteral("9.90"));
    EXPECT_FALSE(c->state().get().dirty);
    EXPECT_TRUE(c->isNewPage()) << "the page still reads as opened for a new product";
    // The next save changes that product at the version it was read with; no second product.
    c->setTitle(QStringLiteral("en"), QStringLiteral("Kopi sampler 2"));
    c->save(QStringLiteral("draft"));
    // Waiting for the second body as well as for the end of saving ensures that the save went out
    // and did not merely stop at a local check.
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 2 && !c->state().get().saving; }));
    EXPECT_EQ(saved().value("productid", ""), id.toStdString());
    // The version must come from the reload; "0" would mean that the save does not name the copy
    // it is changing.
    EXPECT_NE(saved().value("version", ""), "0");
    EXPECT_EQ(toasts.last(), QStringLiteral("[shopp_draft_saved]")) << toasts.join(' ').toStdString();
}

TEST_F(ShopProductEditTest, ADecimalCommaInThePriceIsRefusedWithThePricesErrorAndNothingIsSent) {
    auto c = open(demoProduct());
    ASSERT_NE(c->product(), nullptr);
    c->setPriceText(QStringLiteral("12,50"));
    c->save(QStringLiteral("draft"));
    // The error sits on the first SKU's own path, so it appears beside the price field and not
    // only as a general notice.
    ASSERT_TRUE(test::spinUntil([&] { return c->err(QStringLiteral("skus[0].price")).has_value(); }));
    EXPECT_EQ(c->err(QStringLiteral("skus[0].price")), QStringLiteral("[shopp_err_price]"));
    // Read as a thousands separator, the comma would have made this 1250.00 and sent "125000", so
    // the count proves that neither request left the editor.
    EXPECT_EQ(posts("/shop/product/check") + posts("/shop/product/save"), 0);
    EXPECT_FALSE(c->state().get().saving);
    // Thousands grouped with commas still read.
    c->setPriceText(QStringLiteral("1,250.50"));
    c->save(QStringLiteral("draft"));
    // One body is enough because the demo product's own save was cleared from the list.
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1 && !c->state().get().saving; }));
    EXPECT_EQ(saved().value("skus", Json::array()).at(0).value("price", ""), "125050");
}

TEST_F(ShopProductEditTest, AClosedCategoryMarksTheCategoryAndKeepsTheEdits) {
    auto c = open(demoProduct());
    ASSERT_NE(c->product(), nullptr);
    // Scripted only after the editor has opened; the demo product's own save had to reach the
    // peer.
    scripted.insert(QStringLiteral("/shop/product/save"),
                    Json{{"state", -1}, {"key", "shop.cat_closed"}, {"code", 0}, {"message", ""}});
    c->setTitle(QStringLiteral("en"), QStringLiteral("Renamed"));
    c->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving; }));
    EXPECT_EQ(c->err(QStringLiteral("category")), QStringLiteral("[shop_err_cat_unavailable]"));
    EXPECT_EQ(toasts, QStringList{"[shop_err_cat_unavailable]"});
    EXPECT_TRUE(c->state().get().dirty);
    EXPECT_EQ(c->titleText().of("en"), QStringLiteral("Renamed"));
    // The one read is the load in open(); a reload after the failure would make it 2 and could
    // replace the typed title.
    EXPECT_EQ(posts("/shop/product/get"), 1) << "nothing reloads over the edits";
}

// The category's message goes once a category is chosen, whoever raised it; the
// other fields keep theirs, and the server's own violation leaves the notice.
TEST_F(ShopProductEditTest, ChoosingACategoryClearsOnlyTheCategorysMessage) {
    struct Case {
        const char* name;
        bool saved;  // the demo product, else a new one
        Json saveReply;  // empty: the local check before publishing
        // Empty skips the comparison of the text; the category must still have some message.
        QString message;
        QStringList othersLeft;
    };
    const Case cases[] = {
        {"the local check", false, Json(), "[shopp_err_category]", {"media", "title"}},
        {"a closed category", true, Json{{"state", -1}, {"key", "shop.cat_closed"}, {"code", 0}, {"message", ""}},
         "[shop_err_cat_unavailable]", {}},
        {"the server's violation", true,
         Json{{"state", -1}, {"key", "shop.invalid"}, {"code", 0}, {"message", ""},
              {"value", Json{{"violations", Json::array({Json{{"path", "category"}, {"key", "shop.cat_leaf"}},
                                                           Json{{"path", "title"}, {"key", "shop.title_long"}}})}}}},
         "", {"title"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = open(k.saved ? demoProduct() : QStringLiteral("0"));
        ASSERT_NE(c->product(), nullptr);
        // A null reply picks the local path: publishing with only a price set fails for picture,
        // title and category without a call to the server.
        if (k.saveReply.is_null()) {
            c->setPriceText(QStringLiteral("9.90"));
            c->save(QStringLiteral("publish"));
        } else {
            scripted.insert(QStringLiteral("/shop/product/save"), k.saveReply);
            c->setTitle(QStringLiteral("en"), QStringLiteral("Renamed"));
            c->save(QStringLiteral("draft"));
            ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving; }));
            // Removed so that a later case starts without this answer in place.
            scripted.remove(QStringLiteral("/shop/product/save"));
        }
        ASSERT_TRUE(c->err(QStringLiteral("category")).has_value());
        if (!k.message.isEmpty()) EXPECT_EQ(c->err(QStringLiteral("category")), k.message);
        // Taken before the choice, because the count depends on who raised the error: a local
        // check lists nothing in the notice, while the server's violations do appear there.
        const qsizetype noticed = c->state().get().violationTexts.size();

        // The choice has to differ from the current category to be a real change: a product in
        // "112" moves to "113", any other to "112".
        const QString other = c->product()->category == QLatin1String("112") ? QStringLiteral("113") : QStringLiteral("112");
        c->pickCategory(other);
        EXPECT_EQ(c->err(QStringLiteral("category")), std::nullopt);
        EXPECT_EQ(errorPaths(*c), k.othersLeft);
        // With two violations listed, picking a category leaves one. With none listed the count
        // stays 0 and does not fall to -1.
        EXPECT_EQ(c->state().get().violationTexts.size(), noticed > 0 ? noticed - 1 : 0)
            << "the category's violation leaves the notice, the others stay";
        // The list belongs to the fixture and would otherwise carry over into the next case.
        toasts.clear();
    }
}

TEST_F(ShopProductEditTest, TypingWhilePublishingKeepsThePageWithTheTypingAndItsNotice) {
    auto c = open(demoProduct());
    ASSERT_NE(c->product(), nullptr);
    ASSERT_FALSE(c->product()->media.isEmpty());
    const QString before = c->titleText().of("en");
    // Holds the save but not the check before it, so the publish stops at a known point with the
    // request on its way and its body already fixed.
    held << QStringLiteral("/shop/product/save");
    c->save(QStringLiteral("publish"));
    // Only the check can be waited for here: a held save has not reached the peer yet, so posts()
    // would still give 0 for it.
    ASSERT_TRUE(test::spinUntil([&] { return posts("/shop/product/check") == 1; })) << toasts.join(' ').toStdString();
    ASSERT_TRUE(c->state().get().saving) << toasts.join(QLatin1Char(' ')).toStdString();
    c->save(QStringLiteral("publish"));  // one save at a time
    // Typed after the body was built, so this text must show up in the editor but not in the
    // request.
    c->setTitle(QStringLiteral("en"), before + QStringLiteral(" typed"));
    // Cleared before the release so that the second publish below is not held. The waiting call is
    // past this test already and needs the signal.
    held.clear();
    release();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving; }));
    EXPECT_EQ(posts("/shop/product/save"), 1);
    EXPECT_EQ(toasts, QStringList{"[shopp_published]"});
    EXPECT_EQ(closed, -1) << "the page stays open";
    EXPECT_TRUE(c->state().get().publishedUnsaved);
    EXPECT_TRUE(c->state().get().dirty);
    // One read from open() and one after the publish.
    EXPECT_EQ(posts("/shop/product/get"), 2) << "the product was read again after the publish";
    EXPECT_EQ(c->titleText().of("en"), before + QStringLiteral(" typed")) << "the typing survives the reload";
    // The earlier title proves that typing during the request does not leak into what is
    // published.
    EXPECT_EQ(saved().value("title", Json::object()).value("en", ""), before.toStdString()) << "what was sent";
    // Publishing again without typing closes the page.
    c->save(QStringLiteral("publish"));
    ASSERT_TRUE(test::spinUntil([&] { return closed != -1; })) << toasts.join(' ').toStdString();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(c->state().get().publishedUnsaved);
}

TEST_F(ShopProductEditTest, ASaveWaitsForPicturesStillUploading) {
    auto c = open(demoProduct());
    ASSERT_NE(c->product(), nullptr);
    // Counted before the new picture is added, so the check at the end expects exactly one more.
    const int pictures = int(c->product()->media.size());
    uploads.gate.held = true;
    platform.picks.append({QByteArray("pic")});
    // addImages() returns while the upload is still held, which leaves the editor in the state
    // this test needs.
    test::await(c->media().addImages());
    ASSERT_FALSE(uploads.calls.isEmpty());
    EXPECT_EQ(uploads.calls.first().scope.value("merchantid"), store().merchantid);
    c->save(QStringLiteral("draft"));
    // The refusal is immediate, and the save is not queued: once the upload ends the user has to
    // save again, as the test does below.
    EXPECT_EQ(toasts, QStringList{"[shopp_wait_upload]"});
    EXPECT_EQ(posts("/shop/product/save"), 0);
    uploads.gate.open();
    ASSERT_TRUE(test::spinUntil([&] { return !c->media().uploading(); }));
    c->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return posts("/shop/product/save") == 1 && !c->state().get().saving; }));
    const Json media = saved().value("media", Json::array());
    // The existing pictures stay and the new one goes at the end, carrying the keys its uploads
    // returned.
    ASSERT_EQ(int(media.size()), pictures + 1);
    EXPECT_EQ(media.back().value("k", ""), "key-image.jpg-2") << media.dump();
    EXPECT_EQ(media.back().value("th", ""), "key-thumb.jpg-1");
}

TEST_F(ShopProductEditTest, ASaveWaitsForASkuPictureBeingPicked) {
    auto pick = std::make_shared<FlightSignal>();
    ShopProductEditDeps d = deps();
    // The picker stays open until the test fires the signal, standing for a picture that is still
    // being chosen or sent.
    d.pickOneImage = keepCaptures([pick](QString) -> QCoro::Task<std::optional<ShopMedia>> {
        co_await qCoro(pick.get(), &FlightSignal::done);
        ShopMedia m;
        m.k = QStringLiteral("sku-pic");
        co_return m;
    });
    auto editor = std::make_unique<ShopProductEditController>(d, ShopProductEditArgs{store(), demoProduct()});
    editor->start();
    ASSERT_TRUE(test::spinUntil([&] { return editor->state().get().loaded; }));
    std::optional<ShopMedia> got;
    bool done = false;
    // Refers to the test's locals, which are declared before it and so outlive the running task.
    auto picking = keepCaptures([&]() -> QCoro::Task<> {
        got = co_await editor->pickImage();
        done = true;
    });
    // A QCoro task starts at once and runs to its first wait, so the pick already counts as an
    // upload on the next line without any spinning. The task is kept in a variable until it
    // finishes.
    auto running = picking();
    EXPECT_EQ(editor->state().get().uploads, 1);
    editor->save(QStringLiteral("draft"));
    EXPECT_EQ(toasts.value(0), QStringLiteral("[shopp_wait_upload]"));
    Q_EMIT pick->done();
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    // The count must fall again once the pick ends, or every later save would be told to wait.
    EXPECT_EQ(editor->state().get().uploads, 0);
    EXPECT_EQ(got.value_or(ShopMedia{}).k, QStringLiteral("sku-pic"));
}

TEST_F(ShopProductEditTest, AConflictKeepsTheEditsUnderTheNewerVersionAndTheNextSaveGoesThrough) {
    const QString id = demoProduct();
    // Both editors load the same version before either one saves; that is what makes the second
    // save a conflict.
    auto mine = open(id);
    auto other = open(id);
    other->setSubtitle(QStringLiteral("en"), QStringLiteral("From the other desk"));
    other->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 1 && !other->state().get().saving; }));
    // Read from the peer's record after the other editor's save, to compare with the version this
    // editor takes over.
    const QString newer = QString::fromStdString(shop.merchant.record(store().merchantid, id)->value("version", ""));
    toasts.clear();
    mine->setPriceText(QStringLiteral("12.50"));
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty() && !mine->state().get().saving; }));
    EXPECT_EQ(toasts, QStringList{"[shopm_conflict_merged]"});
    EXPECT_TRUE(mine->state().get().dirty);
    EXPECT_EQ(mine->priceText(), QStringLiteral("12.50"));
    // Taking over the newer version is what lets the next save through; under the old one it would
    // meet the same conflict again.
    EXPECT_EQ(mine->product()->version, newer);
    mine->save(QStringLiteral("draft"));
    // Three bodies: the other editor's save, this editor's save that met the conflict, and the one
    // that went through. The peer lists a rejected save too.
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 3 && !mine->state().get().saving; }));
    EXPECT_EQ(toasts.last(), QStringLiteral("[shopp_draft_saved]"));
    EXPECT_EQ(saved().value("skus", Json::array()).at(0).value("price", ""), "1250");
    EXPECT_FALSE(mine->state().get().dirty);
}

TEST_F(ShopProductEditTest, AConflictWhoseReloadFailsSaysSoAndKeepsTheEdits) {
    const QString id = demoProduct();
    auto mine = open(id);
    // Changes the record inside the peer without going through post(), so it adds nothing to this
    // test's own call counts.
    ASSERT_TRUE(shop.productEdit.otherStaffSaves(store().merchantid, id, [](Json& record) { record["title"]["en"] = "Theirs"; }));
    // Set after open(), so the first load succeeds and only the read that follows the conflict
    // fails.
    scripted[QStringLiteral("/shop/product/get")] = Json{{"state", -1}, {"key", "system.error"}, {"message", "down"}};
    toasts.clear();
    mine->setPriceText(QStringLiteral("12.50"));
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty() && !mine->state().get().saving; }));
    // This must differ from the merged notice: the user would otherwise believe that the other
    // person's changes are already in the editor.
    EXPECT_EQ(toasts, QStringList{"[shopm_conflict_refresh_failed]"}) << "nothing of theirs was merged";
    EXPECT_EQ(mine->priceText(), QStringLiteral("12.50"));
    EXPECT_TRUE(mine->state().get().dirty);
}

TEST_F(ShopProductEditTest, ANewProductWhoseSaveGotNoAnswerIsLookedForBeforeItGoesAgain) {
    struct Case {
        const char* name;
        bool made;  // the lost save went through
        const char* toast;
        int saves;
    };
    for (const Case& k : {Case{"made", true, "[shop_create_found]", 1}, Case{"not made", false, "[shop_create_absent]", 2}}) {
        SCOPED_TRACE(k.name);
        // Both cases run in one fixture, and the counts below are totals per case.
        posted.clear();
        toasts.clear();
        // The title differs per case, so the second search has a name of its own to look for and
        // not that of the product made in the first case.
        const QString title = QStringLiteral("Teh tarik ") + QString::fromLatin1(k.name);
        auto c = open();
        c->setTitle(QStringLiteral("en"), title);
        c->setPriceText(QStringLiteral("4.50"));
        // The value decides whether the peer stores the product before the answer is lost. The
        // editor sees the same failure in both cases and cannot tell them apart without looking.
        lost[QStringLiteral("/shop/product/save")] = k.made;
        c->save(QStringLiteral("draft"));
        ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving; }));
        EXPECT_TRUE(c->state().get().dirty);
        // With no answer there is no id, so the editor still holds a new product with unsaved
        // edits.
        EXPECT_EQ(c->product()->productid, QStringLiteral("0"));
        toasts.clear();
        c->save(QStringLiteral("draft"));
        ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().saving && !toasts.isEmpty(); }));
        // Only the first toast is compared, since a save that goes out again may add its own after
        // it.
        EXPECT_EQ(toasts.value(0), QLatin1String(k.toast));
        // Uses posted and not posts(), because a save that was lost before the peer would be
        // missing from the peer's count. Found: the one lost save is all there is. Not found: the
        // lost one plus the repeat make 2.
        EXPECT_EQ(posted.value(QStringLiteral("/shop/product/save")), k.saves) << "a product made once is not made again";
        const QString id = c->product()->productid;
        ASSERT_NE(id, QStringLiteral("0"));
        const std::optional<Json> record = shop.merchant.record(store().merchantid, id);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->value("title", Json::object()).value("en", ""), title.toStdString());
        EXPECT_FALSE(c->state().get().dirty);
        EXPECT_EQ(c->titleText().of("en"), title);
    }
}

// A stand-in merge over the title and the first price only: enough to show
// what the editor hands it and does with its answer.
ShopEditorMerge titleAndPriceMerge(const ShopProductEdit& base, const ShopProductEdit& mine, const ShopProductEdit& theirs,
                                   QList<QString>* seenBaseTitles) {
    // Records which copy the editor passed as the base, so the test can check that it is the
    // loaded one.
    seenBaseTitles->append(base.title.of("en"));
    // Starts from this user's copy, so any field not handled below keeps this user's value.
    ShopEditorMerge out{mine, {}};
    out.product.takeServerFields(theirs);
    const QString b = base.title.of("en"), m = mine.title.of("en"), t = theirs.title.of("en");
    // Not changed here, so the other side's title wins. With base and mine both "Kopi sampler" and
    // theirs "Kopi by the other desk", the result is the latter.
    if (m == b) {
        out.product.title = theirs.title;
    } else if (t != b && t != m) {
        // Reached only when both sides changed the title to different texts. The product keeps
        // this user's title for now. The closure holds a copy of theirs because it runs later,
        // when the user picks, and the reference would be gone by then.
        out.clashes.append({QStringLiteral("title"), m, t, [theirs](ShopProductEdit& p) { p.title = theirs.title; }});
    }
    // The price never clashes here: if this user changed it, that value stays whatever the other
    // side did. All three copies need at least one SKU, since first() has no fallback.
    if (mine.skus.first().price == base.skus.first().price) out.product.skus.first().price = theirs.skus.first().price;
    return out;
}

TEST_F(ShopProductEditTest, AConflictMergesAgainstTheLoadedCopyAndAsksForAFieldBothChanged) {
    const QString id = demoProduct();
    QList<QString> bases;
    ShopProductEditDeps d = deps();
    // Refers to a local list, which is declared before the editor and so outlives it.
    d.merge = [&bases](const ShopProductEdit& base, const ShopProductEdit& mine, const ShopProductEdit& theirs) {
        return titleAndPriceMerge(base, mine, theirs, &bases);
    };
    auto mine = std::make_unique<ShopProductEditController>(d, ShopProductEditArgs{store(), id});
    mine->start();
    ASSERT_TRUE(test::spinUntil([&] { return mine->state().get().loaded; }));
    // Another staff member renames the product; this user changes only the price.
    auto renamed = [this, id](const char* title) {
        return shop.productEdit.otherStaffSaves(store().merchantid, id, [title](Json& record) { record["title"]["en"] = title; });
    };
    ASSERT_TRUE(renamed("Kopi by the other desk"));
    toasts.clear();
    // The two sides touch different fields, so the merge can settle everything without asking.
    mine->setPriceText(QStringLiteral("12.50"));
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty() && !mine->state().get().saving; }));
    EXPECT_EQ(toasts, QStringList{"[shopm_conflict_merged]"});
    EXPECT_EQ(bases, QList<QString>{"Kopi sampler"}) << "the merge starts from the copy the editor loaded";
    EXPECT_EQ(mine->titleText().of("en"), QStringLiteral("Kopi by the other desk"));
    EXPECT_EQ(mine->priceText(), QStringLiteral("12.50"));
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == 2 && !mine->state().get().saving; }));
    EXPECT_EQ(saved().value("title", Json::object()).value("en", ""), "Kopi by the other desk");
    // Price and title arrive in one body, so the second save carries both people's changes.
    EXPECT_EQ(saved().value("skus", Json::array()).at(0).value("price", ""), "1250");

    // Both rename: the next save waits until this user picks one of the two titles.
    ASSERT_TRUE(renamed("Theirs"));
    // Now both titles differ from the loaded one and from each other, which is the one combination
    // the merge reports as a clash.
    mine->setTitle(QStringLiteral("en"), QStringLiteral("Mine"));
    toasts.clear();
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty() && !mine->state().get().saving; }));
    ASSERT_EQ(mine->state().get().clashes.size(), 1);
    EXPECT_EQ(mine->state().get().clashes.first().first, QStringLiteral("title"));
    // This user's value comes first, the other person's second.
    EXPECT_EQ(mine->state().get().clashes.first().second, (std::pair<QString, QString>{"Mine", "Theirs"}));
    EXPECT_EQ(mine->titleText().of("en"), QStringLiteral("Mine")) << "this user's value until picked";
    // The rejected save is already in the list, so the checks below count from here and not from a
    // fixed number.
    const qsizetype sent = shop.merchant.saveBodies.size();
    mine->save(QStringLiteral("draft"));
    // Refused on the spot, without waiting for any request, for as long as a clash is open.
    EXPECT_EQ(toasts.last(), QStringLiteral("[shopp_conflict_pick]"));
    EXPECT_EQ(shop.merchant.saveBodies.size(), sent);
    // The argument true takes the other person's value. Picking clears the clash, which is what
    // unblocks the next save.
    mine->pickClash(QStringLiteral("title"), true);
    EXPECT_TRUE(mine->state().get().clashes.isEmpty());
    EXPECT_EQ(mine->titleText().of("en"), QStringLiteral("Theirs"));
    mine->save(QStringLiteral("draft"));
    ASSERT_TRUE(test::spinUntil([&] { return shop.merchant.saveBodies.size() == sent + 1 && !mine->state().get().saving; }));
    EXPECT_EQ(saved().value("title", Json::object()).value("en", ""), "Theirs");
    EXPECT_EQ(toasts.last(), QStringLiteral("[shopp_draft_saved]"));
}

}  // namespace shop_product_edit_controller_test
}  // namespace zk

namespace zk::shop_product_edit_controller_test {

// The shared catalogue's menu: offered for a saved product only, told whether the editor holds
// unsaved edits, and the product read again (keeping the edits) when the menu asks for it.
TEST_F(ShopProductEditTest, TheCatalogueMenuIsOfferedForASavedProductAndReloadsWhenAsked) {
    QList<bool> asked;
    bool again = false;
    // Takes the hooks by value and returns them changed, so every editor here gets its own set
    // while asked and again are shared.
    const auto withMenu = [&](ShopProductEditDeps d) {
        d.catalogMenuVisible = [](const ShopManage&, bool saved) { return saved; };
        // This coroutine never waits, so it has finished reading its captures before the call
        // returns and does not need keepCaptures.
        d.catalogMenu = [&](const ShopManage&, const ShopProductEdit&, bool dirty) -> QCoro::Task<bool> {
            asked << dirty;
            // True asks the editor to read the product again; the test switches it between the two
            // calls.
            co_return again;
        };
        return d;
    };
    ShopProductEditController fresh(withMenu(deps()), ShopProductEditArgs{store(), QStringLiteral("0")});
    fresh.start();
    ASSERT_TRUE(test::spinUntil([&] { return fresh.state().get().loaded; }));
    EXPECT_FALSE(fresh.canCatalogMenu()) << "never for a product not saved yet";

    const QString id = demoProduct();
    // Within this test the name means this editor and hides the fixture's saved().
    ShopProductEditController saved(withMenu(deps()), ShopProductEditArgs{store(), id});
    saved.start();
    ASSERT_TRUE(test::spinUntil([&] { return saved.state().get().loaded; }));
    ASSERT_TRUE(saved.canCatalogMenu());
    // Taken after loading, so the checks below see only the reads the menu causes.
    const int gets = posts("/shop/product/get");
    test::await(saved.catalogMenuTask());
    EXPECT_EQ(asked, QList<bool>({false}));
    EXPECT_EQ(posts("/shop/product/get"), gets) << "nothing to load again";
    // An edit the server does not have: it must be reported as unsaved to the menu and then
    // survive the reload.
    saved.setTitles(ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("Kopi sampler, edited")}}));
    again = true;
    test::await(saved.catalogMenuTask());
    EXPECT_EQ(asked, QList<bool>({false, true})) << "the menu hears of the unsaved edits";
    EXPECT_EQ(posts("/shop/product/get"), gets + 1);
    EXPECT_EQ(saved.titleText().of(QStringLiteral("en")), "Kopi sampler, edited") << "the edits stay";

    // The plain hooks set neither catalogMenuVisible nor catalogMenu, so even a saved product gets
    // no menu.
    ShopProductEditController without(deps(), ShopProductEditArgs{store(), id});
    without.start();
    ASSERT_TRUE(test::spinUntil([&] { return without.state().get().loaded; }));
    EXPECT_FALSE(without.canCatalogMenu()) << "no catalogue area, no menu";
}

}  // namespace zk::shop_product_edit_controller_test
