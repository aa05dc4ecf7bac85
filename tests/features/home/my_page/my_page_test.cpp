// The My page: the account shown from the session with its placeholders, the
// reload on open and on a pull, the tier's equality, the header's layout
// switch and lines, the entry rows following the feature flags, and the own
// QR card whose picture decodes back to "im:friend:<sn>".
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "features/home/my_page/my_controller.h"
#include "features/home/my_page/ui/my_view.h"
#include "platform/image/qr_image_decoder.h"
#include "support/chrome_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/avatar_controller.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs the page's controller and widgets over an account held in the fixture, with hand-driven
// time in place of real timers. Tests set account for what the session holds and serverAccount for
// what the next reload brings.
class MyPageTest : public test::TransportFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp returns from that function alone; this wrapper makes
        // the test stop here as well.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The registry owns the session and the avatar controller; kit and avatar are plain
        // pointers that hold until TearDown clears it.
        kit = Registry::instance().put(std::make_unique<test::FakeKitSession>());
        kitPorts().session = kit;
        // The kit's one avatar controller, as start-up makes it.
        kitPorts().avatar = avatar = Registry::instance().put(std::make_unique<AvatarController>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    // A controller over the account and the server's answers held here.
    std::unique_ptr<MyController> open() {
        // The account is read through the fixture at each call, so a change to the member reaches
        // a controller that is already open.
        MyDeps deps;
        deps.account = [this] { return account; };
        deps.avatar = avatar;
        // Counts every attempt, failed ones included. With serverAccount set it replaces the
        // account and reports success; without it the account stays as it was and the reload
        // reports failure. Nothing in it suspends, so the tests can check results right after time
        // moves.
        deps.refreshMy = [this]() -> QCoro::Task<bool> {
            ++reloads;
            if (serverAccount) account = *serverAccount;
            co_return serverAccount.has_value();
        };
        // Delays run on ManualTime, so they end when a test calls advance() and not by the clock.
        deps.timers = time.source().oneShot;
        auto c = std::make_unique<MyController>(deps);
        c->onInit();
        return c;
    }

    QTemporaryDir dir;
    test::FakeKitSession* kit = nullptr;
    AvatarController* avatar = nullptr;
    test::ManualTime time;
    MyAccount account;
    std::optional<MyAccount> serverAccount;
    int reloads = 0;
};

TEST_F(MyPageTest, ShowsTheSessionThenTheReloadedAccount) {
    account = MyAccount{"", "", "", 0, 0, 0};  // nothing held yet: the placeholders
    serverAccount = std::nullopt;               // and the reload fails
    auto c = open();
    EXPECT_EQ(reloads, 1) << "reloads once when opened";
    EXPECT_EQ(c->name().get(), zk::tr("nick"));
    EXPECT_EQ(c->sn().get(), zk::tr("sn"));
    EXPECT_EQ(c->remark().get(), "");

    serverAccount = MyAccount{"10023", "Ann", "first\nsecond\nthird", 2, 7, 5};
    c->onRefresh();
    // Stops one millisecond short of the delay, then takes the last one, which pins the limit at
    // exactly 500.
    time.advance(499);
    EXPECT_EQ(reloads, 1) << "a pull waits 500 ms";
    time.advance(1);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(c->name().get(), "Ann");
    EXPECT_EQ(c->sn().get(), "10023");
    EXPECT_EQ(c->tier().get(), (UserTier{2, 7, true}));

    // A failed reload keeps what is shown; an empty name keeps the last one.
    serverAccount = MyAccount{"10023", "", "", 2, 8, 1};
    c->onRefresh();
    time.advance(500);
    EXPECT_EQ(c->name().get(), "Ann");
    // Unlike the name, an empty remark is taken over: the three lines shown before are cleared.
    EXPECT_EQ(c->remark().get(), "");
    EXPECT_EQ(c->tier().get(), (UserTier{2, 8, true}));
    EXPECT_EQ((UserTier{2, 8, true}), (UserTier{2, 8, true}));
    EXPECT_NE((UserTier{2, 8, true}), (UserTier{2, 7, true}));
    // Equal tiers have to hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(UserTier{1, 2, true}), qHash(UserTier{1, 2, true}));

    // A pull after the page closed does nothing.
    c->onRefresh();
    c->onClose();
    time.advance(500);
    // One reload on opening and two from the pulls above make 3; a pull still waiting when the
    // page closes would have made it 4.
    EXPECT_EQ(reloads, 3);
}

TEST_F(MyPageTest, HeaderLinesAndLayout) {
    // The limit itself still counts as side by side: 168 passes at scale 1.0 and 167.9 does not.
    // At 1.5 the limit lies above 207 and at most at 208, well below 168 * 1.5 = 252, so it does
    // not grow in proportion to the text scale.
    const struct {
        double width, scale;
        bool side;
    } widths[] = {{168, 1.0, true}, {167.9, 1.0, false}, {208, 1.5, true}, {207, 1.5, false}};
    for (const auto& w : widths) EXPECT_EQ(myHeaderSideBySide(w.width, w.scale), w.side) << w.width << " " << w.scale;

    // serverAccount is unset, so the reload on opening fails and the header shows these values,
    // with the placeholder for the empty name.
    account = MyAccount{"10023", "", "one\ntwo\nthree", 1, 3, 0};
    auto c = open();
    MyView view(*c);
    view.resize(420, 700);
    view.show();
    QCoreApplication::processEvents();
    auto* name = view.findChild<ElidedLabel*>("my_header_name");
    auto* sn = view.findChild<ElidedLabel*>("my_header_sn");
    auto* remark = view.findChild<ClampedLabel*>("my_header_remark");
    ASSERT_TRUE(name && sn && remark);
    EXPECT_EQ(name->fullText(), zk::tr("nick"));
    EXPECT_EQ(sn->fullText(), zk::tr("sn") + " 10023");
    ASSERT_TRUE(remark->isVisible());
    // The three-line remark is cut to two, the second ending in an ellipsis. The size is asserted
    // first because last() must not be called on an empty list.
    ASSERT_EQ(remark->shownLines().size(), 2);
    EXPECT_TRUE(remark->shownLines().last().endsWith(QChar(0x2026))) << remark->shownLines().last().toStdString();
    EXPECT_TRUE(view.header()->sideBySide());
    view.resize(180, 700);
    // Lets the resize reach the layout before the header is asked which arrangement it chose.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.header()->sideBySide()) << "a narrow card puts the info below";

    for (const char* key : {"my_appbar", "my_header_card", "my_header_qr", "my_services", "my_settings", "my_system"})
        EXPECT_NE(view.findChild<QWidget*>(key), nullptr) << key;
}

TEST_F(MyPageTest, EntryRowsFollowTheFeatureFlags) {
    // The gate keeps references to these two locals and stays registered until TearDown, so
    // reloads belong inside this test body.
    Json features = Json{{"balance", false}, {"wallet", false}, {"shop_preview", false}};
    int rev = 0;
    FeatureGateSources src;
    src.fetch = [&](QString, qint64) -> QCoro::Task<Result> {
        Json answer = {{"rev", ++rev}, {"features", features}, {"units", Json::object()}};
        co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
    };
    src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
    src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
    FeatureGate* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
    test::await(gate->init());
    test::await(gate->reload());

    MyEntryGroups groups;
    auto has = [&](const char* key) {
        // Widgets given to deleteLater() stay children until their deferred delete is delivered,
        // and a plain processEvents() may leave it pending; without this, findChild could still
        // return a row that is on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* w = groups.findChild<QWidget*>(key);
        // Asks isHidden() because groups is never shown: isVisible() would be false for every row,
        // wanted or not.
        return w != nullptr && !w->isHidden();
    };
    EXPECT_TRUE(has("my_services"));
    EXPECT_FALSE(has("my_pay"));
    EXPECT_FALSE(has("my_shop_entry"));
    // The pay row needs either balance or wallet, the first two steps turning on one each; the
    // shop row follows shop_preview alone. The last step also proves that the pay row goes away
    // again.
    const std::pair<Json, std::pair<bool, bool>> steps[] = {
        {Json{{"balance", true}, {"wallet", false}, {"shop_preview", false}}, {true, false}},
        {Json{{"balance", false}, {"wallet", true}, {"shop_preview", true}}, {true, true}},
        {Json{{"balance", false}, {"wallet", false}, {"shop_preview", true}}, {false, true}},
    };
    for (const auto& [flags, want] : steps) {
        // The flags must be in place before the reload, since fetch copies them into its answer
        // when it is called.
        features = flags;
        test::await(gate->reload());
        EXPECT_EQ(has("my_pay"), want.first) << flags.dump();
        EXPECT_EQ(has("my_shop_entry"), want.second) << flags.dump();
        EXPECT_TRUE(has("my_settings"));
    }
}

TEST_F(MyPageTest, TheQrCardDecodesBackToTheFriendCode) {
    kit->signedIn.set(true);
    kit->info.sn = "10023";
    kit->info.name = "";  // no name: the sn is the title
    MyQrDeps qr;
    qr.account = [this] { return kit->account(); };
    // Made without a parent, so the test owns the card; it is destroyed before TearDown clears the
    // session it reads.
    std::unique_ptr<AppQrCard> card(myQrcodeView(qr));
    card->resize(400, 560);
    card->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->objectName(), "my_qr_card");
    // This checks the text given to the code image; the decoding at the end checks the pixels
    // drawn from it.
    EXPECT_EQ(card->qrImage()->data(), "im:friend:10023");
    auto* title = card->findChild<ElidedLabel*>("app_qr_card_name");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullText(), "10023");
    EXPECT_NE(card->findChild<QWidget*>("my_qr_save"), nullptr);
    EXPECT_NE(card->findChild<QWidget*>("my_qr_share"), nullptr);

    // What a save or share hands on is the capture area; the code in it reads back.
    const QImage picture = card->capture();
    // An empty capture ends the test here, so a failed decode below points at the picture's
    // content.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(decodeQrImage(picture.convertToFormat(QImage::Format_RGB32)), "im:friend:10023");
}

}  // namespace
}  // namespace zk
