// Reviews of the shop through the composed app against the test peer: under a
// product the review block shows the peer's latest reviews of that product;
// a buyer's delivered order offers "review" in the order list, which composes
// only what is left to review, and the posted review shows under the product;
// a review started from a card that goes while the order loads opens nothing.
#include "features/shop/review/ui/shop_ugc_block.h"
#include "app/startup/app_extensions.h"
#include "page_parts/content/ugc/ui/ugc_area.h"
#include "page_parts/content/ugc/ui/ugc_review_compose_page.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "platform/pinning/test_tls_fixture.h"
#include "peer/shop_order_peer.h"
#include "peer/ugc_peer.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/shop_order_services.h"
#include "services/content/ugc/ui/ugc_image.h"
#include "services/content/ugc/ui/ugc_media_strip.h"
#include "services/content/ugc/ui/ugc_review_tile.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"
#include "themes/themes.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_review_wiring_test {

// Runs the app signed out, with reviews from the peer and their pictures from a TLS server of the
// fixture. The order is fixed: the suite set-up makes the certificate, the fixture's construction
// starts the server with it, and installPeer seeds the reviews and hands their pictures to that
// server.
class ShopReviewWiringTest : public test::ComposedAppTest {
protected:
    // A media base is https only: the review pictures come from a loopback TLS
    // server whose certificate the app trusts like a deployment root.
    static void SetUpTestSuite() {
        // Suite set-up runs again when the tests are repeated in one process; returning early
        // keeps the certificate that the default configuration already trusts.
        if (s_cert) return;
        s_cert = new test::TestCert(test::makeTestCert());
        // Works on a copy of the current default, so the existing roots stay. Only connections set
        // up afterwards pick up the new default, which is why this comes before the app is
        // composed.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(s_cert->cert);
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    void installPeer() override {
        // The base and the paths served below must agree: a picture with the key a.png is asked
        // for at the server's origin plus /ugc/a.png.
        ugc.mediaBase = media.origin() + QStringLiteral("/ugc/");
        ugc.install(peer);
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == QLatin1String("1001")) products << p.productid;
        ugc.seedDemo(QStringLiteral("1001"), products, {});
        // seededPictures is read after seedDemo, which takes the product ids collected above.
        for (auto it = ugc.seededPictures.cbegin(); it != ugc.seededPictures.cend(); ++it)
            media.serve(QByteArrayLiteral("/ugc/") + it.key().toLatin1(), it.value());
    }
    // The ids of the demo store's products in the peer's order; the test opens the first.
    QStringList products;
    peer::UgcPeer ugc;
    // Has to be set before a fixture object is built, because the initializer of media
    // dereferences it. GoogleTest runs SetUpTestSuite before it constructs the first fixture.
    static inline test::TestCert* s_cert = nullptr;
    test::TlsFileServer media{*s_cert};
};

TEST_F(ShopReviewWiringTest, AProductPageShowsItsReviewBlockWithThePeersReviews) {
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->resize(420, 860);
    window->show();
    ASSERT_FALSE(products.isEmpty());
    const QString productid = products.first();
    ASSERT_TRUE(openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), QStringLiteral("1001")},
                                                 {QStringLiteral("productid"), productid}}));
    // The number in a block's object name is the type of its target: 19 for a product, 17 for a
    // store.
    ShopUgcBlock* block = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Cleared on each pass so that a block found earlier and since replaced is not used. A
            // block counts only once it is visible and has rows, meaning its reviews have arrived.
            block = nullptr;
            for (ShopUgcBlock* b : window->findChildren<ShopUgcBlock*>(QStringLiteral("shop_ugc_19")))
                if (b->isVisible() && b->area() && !b->area()->rows().isEmpty()) block = b;
            return block != nullptr;
        },
        30000));
    // The expected number comes from the peer's own posts: those on this product without a root,
    // so posts that belong under another one are not counted.
    const int seeded = int(std::count_if(ugc.posts.begin(), ugc.posts.end(), [&](const peer::UgcPeer::Post& p) {
        return p.type == peer::UgcPeer::kProductType && p.target == productid && p.root.isEmpty();
    }));
    ASSERT_GT(seeded, 0);
    // The block shows three reviews at most: five seeded give three rows, two seeded give two.
    EXPECT_EQ(block->area()->rows().size(), std::min(seeded, 3));
    EXPECT_EQ(block->area()->controller().target(), productid);
    // A review with pictures shows them once they arrive from under the area's media base.
    UgcImage* picture = nullptr;
    // Takes the first picture cell of the first review that has one. Rows of another kind, tiles
    // without a strip and cells without an image are passed over, and the checks on picture keep a
    // later one from replacing it.
    for (QWidget* row : block->area()->rows())
        if (auto* tile = qobject_cast<UgcReviewTile*>(row); tile && tile->mediaStrip() && !picture)
            for (UgcMediaCell* cell : tile->mediaStrip()->cells())
                if (cell->image() && !picture) picture = cell->image();
    ASSERT_TRUE(picture) << "the seeded reviews of the product carry pictures";
    EXPECT_TRUE(test::spinUntil([&] { return picture->state() == UgcImage::State::shown; }, 30000));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("shop_product_reviews_app")));
}

// A signed-in buyer with a delivered order of the demo store: two lines and the store to review.
class ShopOrderReviewWiringTest : public test::ComposedAppTest {
protected:
    // The buyer's account. The demo store's merchantid has the same digits but is written out
    // separately wherever the store is meant.
    static constexpr const char* kSn = "1001";
    static constexpr const char* kOrder = "7101";

    void installPeer() override {
        // The object store must be listening before anything is seeded, as the file peer that
        // keeps the account pictures is built on it.
        ASSERT_TRUE(objects.listen(0));
        kex.setSessionSn(QString::fromLatin1(kSn));
        ugc.install(peer);
        // The authors' pictures are account pictures of the file area; the buyer is named.
        ugc.keepAvatar = [this](const QString& sn, const QByteArray& png) {
            return files.seed(peer::PeerFile::of(QStringLiteral("avatar"), sn, true), png);
        };
        // Only the buyer has a name here; for any other sn the lookup reports no account.
        ugc.lookup = [](const QString& sn) -> std::optional<peer::UgcPeer::Account> {
            if (sn != QLatin1String(kSn)) return std::nullopt;
            return peer::UgcPeer::Account{sn, QStringLiteral("Noor Haddad"), QString()};
        };
        // Copied into the hook, which then names the same owner for every target, whatever its
        // type.
        const QString owner = shop.merchant.ownerSn;
        ugc.ownerOf = [owner](int, const QString&) { return owner; };
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == QLatin1String("1001")) products << p.productid;
        ugc.seedDemo(QStringLiteral("1001"), products, {});
        // Reviews of an order come from its buyer once it was delivered, as the server checks.
        ugc.deliveredLines = [this](const QString& sn,
                                    const QString& ref) -> std::optional<QList<peer::UgcPeer::OrderLine>> {
            // A reference reads o:merchantid:orderid, so o:1001:7101 splits into three parts.
            // Another shape, an unknown order, another buyer or an order without a delivery time
            // all give nullopt, which is different from an order with an empty list of lines.
            const QStringList parts = ref.split(QLatin1Char(':'));
            if (parts.size() != 3 || parts[0] != QLatin1String("o")) return std::nullopt;
            for (const peer::ShopOrderPeer::Order& o : shop.orders.orders()) {
                if (o.orderid != parts[2] || o.merchantid != parts[1] || o.sn != sn || o.deliveredMs <= 0) continue;
                QList<peer::UgcPeer::OrderLine> lines;
                for (const Json& l : o.lines)
                    lines.append(
                        {o.merchantid, jsonText(l.value("productid", Json())), jsonText(l.value("lineid", Json()))});
                return lines;
            }
            return std::nullopt;
        };
    }

    // Adds one delivered order of two lines and a review of its first line, so the second product
    // and the store are what is left. Callers check HasFatalFailure() afterwards, since the ASSERT
    // below ends only this method.
    void seedOrder() {
        // Each of the two lines needs a product of its own.
        ASSERT_GE(products.size(), 2);
        peer::ShopOrderPeer::Order o;
        o.sn = QString::fromLatin1(kSn);
        o.orderid = QString::fromLatin1(kOrder);
        o.no = QStringLiteral("SO7101");
        o.merchantid = QStringLiteral("1001");
        o.locationid = QStringLiteral("0");
        o.storeName = shop.stores().at(0).name;
        o.state = peer::ShopOrderPeer::kCompleted;
        o.method = 2;
        // The times build on each other: created three days ago, paid a minute later, delivered a
        // day after creation and so two days ago, reviewed an hour after delivery. A deliveredMs
        // above zero is what lets deliveredLines accept the order.
        o.createMs = shop.orders.nowMs() - 3 * 86'400'000LL;
        o.paidMs = o.createMs + 60'000;
        o.deliveredMs = o.createMs + 86'400'000LL;
        // The amount is in the smallest unit: 2400 with 2 decimals is 24.00.
        const Json myr = Json{{"fiat", "MYR"}, {"amount", "2400"}, {"decimals", 2}};
        o.total = myr;
        o.lines = Json::array({Json{{"lineid", "9101"},
                                    {"productid", toStd(products[0])},
                                    {"title", "Kopi O"},
                                    {"spec", "Large"},
                                    {"qty", "1"},
                                    {"line", myr}},
                               Json{{"lineid", "9102"},
                                    {"productid", toStd(products[1])},
                                    {"title", "Kaya toast"},
                                    {"qty", "2"},
                                    {"line", myr}}});
        o.amounts = Json{{"goods", myr}, {"payable", myr}, {"paid", myr}};
        o.timeline = Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", o.createMs}},
                                  Json{{"step", "delivered"}, {"actor", "store"}, {"at_ms", o.deliveredMs}}});
        // orders() gives access to the peer's own list, so the order is there for the next
        // request. The local o is still needed below for the time of the review.
        shop.orders.orders().append(o);
        // The first line was reviewed already.
        peer::UgcPeer::Post done;
        done.postid = QStringLiteral("r-7101-1");
        done.type = peer::UgcPeer::kProductType;
        done.target = products[0];
        done.form = 3;
        done.authorSn = QString::fromLatin1(kSn);
        done.content = QStringLiteral("Strong and sweet, as it should be");
        done.stars = 5;
        done.createMs = o.deliveredMs + 3'600'000;
        // Becomes o:1001:7101, the form deliveredLines takes apart. Together with l:9101 it ties
        // the review to the first line of this order, not just to the product.
        done.sourceRef = QStringLiteral("o:1001:%1").arg(QString::fromLatin1(kOrder));
        done.sourceSub = QStringLiteral("l:9101");
        ugc.posts.append(done);
    }

    // Pictures to ZK_TEST_SHOTS when it is set, light and dark; what is found again in each skin (a
    // new skin rebuilds the pages).
    void shot(const std::function<QWidget*()>& what, const QString& name) {
        // Returns before any change of skin, so a run without pictures keeps its widgets as they
        // are.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            QWidget* shown = nullptr;
            // Found, and its pictures arrived.
            ASSERT_TRUE(test::spinUntil(
                [&] {
                    QCoreApplication::processEvents();
                    shown = what();
                    if (!shown) return false;
                    // Only pictures that are visible and still loading hold up the grab; one that
                    // ended in another state, a failed one included, does not.
                    for (UgcImage* image : shown->findChildren<UgcImage*>())
                        if (image->isVisible() && image->state() == UgcImage::State::loading) return false;
                    return true;
                },
                30000));
            for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
            // Gives names such as shop_order_review_compose_dark.
            if (shown) shown->grab().save(test::shotPath(QStringLiteral("%1_%2").arg(name, dark ? "dark" : "light")));
        }
        // Back to the light skin, so the steps after a picture start from the same look. Widgets
        // found before the call may have been replaced and should be looked up again.
        themes.updateTheme(Skins::light);
    }
    // Whether every seeded author's account picture is in memory (asking starts the loads).
    bool authorsPictured() {
        UgcRowPictures* pictures = find<AppExtensions>().ugc.rowPictures.get();
        if (!pictures) return false;
        bool all = true;
        // The avatar is asked for on the left of the && on purpose. With all on the left, the
        // first missing picture would end the evaluation and the loads of the later authors would
        // not start in that pass.
        for (const peer::UgcPeer::Account& a : ugc.authors)
            all = !pictures->avatar(UgcAuthor{a.sn, a.sn, a.name, a.avatar, false, false, {}}).isNull() && all;
        return all;
    }
    // The visible review block of that type with rows, else none.
    ShopUgcBlock* blockOf(int type) const {
        // The type is 19 for a product and 17 for a store, as in the object names; the first match
        // is returned.
        for (ShopUgcBlock* b : window->findChildren<ShopUgcBlock*>(QStringLiteral("shop_ugc_%1").arg(type)))
            if (b->isVisible() && b->area() && !b->area()->rows().isEmpty()) return b;
        return nullptr;
    }

    QStringList products;
    peer::UgcPeer ugc;
    peer::ObjectStore objects;
    // Built from objects, so it has to stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    peer::FilePeer files{peer, objects};
};

TEST_F(ShopOrderReviewWiringTest, TheOrdersReviewActionComposesWhatIsLeftAndThePostedReviewShowsUnderTheProduct) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    // The order is added once the buyer is signed in but before the order list opens, so the
    // list's first request already finds it.
    seedOrder();
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("review")}}));
    // Counted before waiting for the button: the list has to ask the peer what was reviewed before
    // it can tell that something is left, so at least one more call must follow.
    const int asked = ugc.posted(QStringLiteral("/ugc/reviewed"));
    QPushButton* review =
        enabled<QPushButton>(QStringLiteral("shop_order_act_%1_review").arg(QString::fromLatin1(kOrder)), 30000);
    ASSERT_TRUE(review) << "the delivered order with a line left offers its review";
    EXPECT_GE(ugc.posted(QStringLiteral("/ugc/reviewed")), asked + 1);
    review->click();

    UgcReviewComposePage* page = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The page can exist before it is usable. Waiting until the flow has stopped loading
            // makes sure its items are complete when they are read below.
            page = window->findChild<UgcReviewComposePage*>(QStringLiteral("ugc_review_compose"));
            return page && page->isVisible() && !page->flow().loading();
        },
        30000));
    // Belongs to the page, so it must not be used once the page has closed.
    UgcReviewComposeFlow& flow = page->flow();
    QStringList targets;
    // Gives type:target for each item. The order is checked as well: the remaining product comes
    // first and the store second, which the texts below depend on.
    for (const auto& it : flow.items()) targets << QStringLiteral("%1:%2").arg(it.item.type).arg(it.item.target);
    EXPECT_EQ(targets, (QStringList{QStringLiteral("19:") + products[1], QStringLiteral("17:1001")}))
        << "the reviewed line is left out";
    // Each item gets stars, a value for every dimension its own caps name, and a text, after which
    // the flow must report that it is ready. The text field is found through the item's target, so
    // the store's is ugc-compose-text-1001.
    for (int i = 0; i < flow.items().size(); ++i) {
        flow.setStars(i, 4);
        for (const QString& dim : flow.items()[i].caps().dims) flow.setDim(i, dim, 5);
        auto* edit =
            page->findChild<QPlainTextEdit*>(QStringLiteral("ugc-compose-text-") + flow.items()[i].item.target);
        ASSERT_TRUE(edit);
        // Item 0 is the product, as the targets above have shown; its text is what the product
        // page is searched for later.
        edit->setPlainText(i == 0 ? QStringLiteral("Crisp toast and plenty of kaya on it")
                                  : QStringLiteral("Friendly shop, quick to deliver"));
    }
    ASSERT_TRUE(flow.ready());
    ASSERT_NO_FATAL_FAILURE(shot(
        [&]() -> QWidget* { return window->findChild<UgcReviewComposePage*>(QStringLiteral("ugc_review_compose")); },
        QStringLiteral("shop_order_review_compose")));
    // Looked up only after the pictures, since a change of skin may have replaced the button.
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("ugc_compose_submit"));
    ASSERT_TRUE(submit);
    // Both reviews must go out together, so the count may rise by exactly one and not by one for
    // each review.
    const int batches = ugc.posted(QStringLiteral("/ugc/post/batch"));
    submit->click();
    // A QPointer turns null when its object is deleted, so the wait below ends properly whether
    // the page is hidden or destroyed.
    const QPointer<UgcReviewComposePage> open(page);
    ASSERT_TRUE(test::spinUntil([&] { return !open || !open->isVisible(); }, 30000))
        << "everything saved closes the page";
    EXPECT_EQ(ugc.posted(QStringLiteral("/ugc/post/batch")), batches + 1);
    // The list asked again and the order, fully reviewed, leaves the review tab.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 30000));

    ASSERT_TRUE(openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), QStringLiteral("1001")},
                                                 {QStringLiteral("productid"), products[1]}}));
    ShopUgcBlock* block = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Reset for each pass, as the page may swap its block while it loads.
            block = nullptr;
            for (ShopUgcBlock* b : window->findChildren<ShopUgcBlock*>(QStringLiteral("shop_ugc_19")))
                if (b->isVisible() && b->area() && !b->area()->rows().isEmpty()) block = b;
            return block != nullptr;
        },
        30000));
    // The new review is expected at the top, above the seeded ones. value(0) yields null for an
    // empty list, which the next check catches.
    auto* first = qobject_cast<UgcReviewTile*>(block->area()->rows().value(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->painter().post().content, QStringLiteral("Crisp toast and plenty of kaya on it"));
    EXPECT_TRUE(first->painter().post().mine);
    // The authors' pictures matter only for the saved image, so a normal run does not spend time
    // on them.
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        EXPECT_TRUE(test::spinUntil([&] { return authorsPictured(); }, 30000)) << "the authors' pictures did not come";
    }
    shot([this] { return blockOf(19); }, QStringLiteral("shop_product_review_block"));
}

TEST_F(ShopOrderReviewWiringTest, AReviewWhoseCardGoesWhileTheOrderLoadsOpensNothing) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    seedOrder();
    if (HasFatalFailure()) return;
    ShopOrderPoints& points = find<AppExtensions>().shopOrders;
    ASSERT_TRUE(points.review);
    // The point is a factory: calling it gives the action, whose run() is started by hand below in
    // place of a click on the card.
    const ShopOrderAction action = points.review();
    // The card's button bar: the list redraws (dropping it) once the server has the detail call,
    // so the answer arrives after it is gone.
    auto* bar = new QWidget(window);
    const int asked = shop.orders.posts(QStringLiteral("/shop/order/detail"));
    // The hook already installed is kept, called first by the new one and put back at the end.
    const auto chained = shop.orders.onBuyer;
    // Captures locals of this test by reference, so it must not stay installed after the test
    // returns.
    shop.orders.onBuyer = [&, chained](const QString& sn) {
        if (chained) chained(sn);
        // Calls made before the detail request leave the bar alone. exchange() sets bar to null as
        // it hands the pointer over, so a later call cannot delete it twice.
        if (bar && shop.orders.posts(QStringLiteral("/shop/order/detail")) > asked) delete std::exchange(bar, nullptr);
    };
    ShopOrderActionCtx ctx;
    // The action is tied to this widget, which is destroyed while run() is still waiting for the
    // order.
    ctx.context = bar;
    ctx.card.merchantid = QStringLiteral("1001");
    ctx.card.orderid = QString::fromLatin1(kOrder);
    ctx.api = &find<ShopOrderServices>().api();
    // Waits for the action to end completely; only then does the absence of a page mean anything.
    test::await(action.run(ctx));
    shop.orders.onBuyer = chained;
    // A null bar proves that the hook fired during the detail call. Without this check the next
    // one would also pass if the order had never been asked for.
    EXPECT_FALSE(bar) << "the detail call reached the server";
    EXPECT_FALSE(window->findChild<UgcReviewComposePage*>()) << "no review page over a card that is gone";
}

// The store's owner: the store page's review tab is headed by the owner's tools, and the console's
// reviews row opens the store's review block with them.
class ShopStoreReviewsWiringTest : public ShopOrderReviewWiringTest {
protected:
    void installPeer() override {
        ShopOrderReviewWiringTest::installPeer();
        // Must follow the base's set-up, which makes the buyer the session's account. The owner
        // set here is the one ownerOf names for every target.
        kex.setSessionSn(shop.merchant.ownerSn);
    }
};

TEST_F(ShopStoreReviewsWiringTest, TheStoresReviewTabAndTheConsolesPageShowTheOwnersTools) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    ASSERT_TRUE(openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    QAbstractButton* tab = enabled<QAbstractButton>(QStringLiteral("app_tab_2"), 30000);
    ASSERT_TRUE(tab);
    tab->click();
    QWidget* tools = shown<QWidget>(QStringLiteral("shop_ugc_tab_tools"), 30000);
    ASSERT_TRUE(tools) << "the review tab's header holds the tools";
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_ugc_settings"), 30000)) << "the owner may switch kinds";
    // The tab has to fetch its reviews from the peer; seeing the tools alone would not show that.
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted(QStringLiteral("/ugc/list")) >= 1; }, 30000));
    EXPECT_TRUE(test::spinUntil([&] { return authorsPictured(); }, 30000)) << "the authors' account pictures arrive";
    // Lets the rows repaint with the pictures that have just arrived.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(shot([this]() -> QWidget* { return window; }, QStringLiteral("shop_store_review_tab")));

    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_manage_reviews"), 30000);
    ASSERT_TRUE(row) << "the owner sees the console's reviews row";
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_mreview"), 30000));
    ShopUgcBlock* block = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            block = nullptr;
            // findChildren also returns hidden blocks, so visibility is checked. Requiring tools()
            // as well makes the wait last until the block has its owner's header and not only its
            // rows.
            for (ShopUgcBlock* b : window->findChildren<ShopUgcBlock*>(QStringLiteral("shop_ugc_17")))
                if (b->isVisible() && b->area() && !b->area()->rows().isEmpty() && b->tools()) block = b;
            return block != nullptr;
        },
        30000));
    // The ownership comes with the block's loaded data and follows from the session's sn being the
    // one that ownerOf returns.
    EXPECT_TRUE(block->area()->controller().view().get().data->isOwner());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_ugc_owner_tools")));
    shot([this]() -> QWidget* { return window; }, QStringLiteral("shop_console_reviews"));
}

}  // namespace zk::shop_review_wiring_test
