// The store moderation as staff reach it in the composed app: the demo store
// banned with a reason through the real step-up dialog leaves the buyers'
// search and its page shows it banned; lifting the ban brings it back. The
// index card's rebuild is confirmed and stepped up and its progress shows on
// the next read; an official store made in the sheet is listed, and one whose
// answer is lost locks the sheet. An account without a staff role is refused
// at the route and sends nothing.
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "features/staff/shop_moderation/shop_catalog_review_controller.h"
#include "features/staff/shop_moderation/shop_official_controller.h"
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/shop_library_admin_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_moderation_wiring_test {

constexpr const char* kStaffSn = "10001";

// Puts the staff side's peers on the inherited transport next to the buyers' shop peer. They point
// at one another and at parts of shop, so a ban made through the moderation peer can be seen in
// the shop peer's own search.
class ShopModerationWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // The session, the demo seeding and the role given in signInAsStaff all use the same
        // number; the tests about staff and about the submitter depend on it being one account.
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        disputes.install(peer);  // the merchant credit block's read
        moderation.seedDemo(QString::fromLatin1(kStaffSn));
        moderation.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.seedShopOps(&ops, &shop.orders);  // the credit block's penalty request
        flow.install(peer);
        library.install(peer);
    }
    void shot(const QString& name) {
        // Pictures are taken when ZK_TEST_SHOTS is set to something; otherwise the helper returns
        // at once and the tests run the same.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A few rounds of the event loop let pending layout and painting finish before the window
        // is grabbed.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // The stores the buyers' search finds for q, as the storefront asks.
    QStringList found(const QString& q) {
        // Asks the shop peer directly, past the app's pages and caches, so the answer shows what
        // the server side holds at that moment. An answer without items gives an empty list.
        peer::SealedCall call;
        call.body = Json{{"q", toStd(q)}};
        QStringList out;
        for (const Json& s : shop.answer(QStringLiteral("/shop/search/stores"), call).map["value"].value("items", Json::array()))
            out << QString::fromStdString(s.value("merchantid", std::string()));
        return out;
    }
    // Sends the click to the widget's middle, for rows and fields that are not push buttons. The
    // buttons are pressed with click() instead.
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void type(const QString& name, const QString& text) {
        // A fatal failure here leaves just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The keys are added to whatever the
        // field already holds; the tests call it on fields that they have not filled before.
        auto* edit = shown<QLineEdit>(name, 5000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void signInAsStaff() {
        // The role is set twice: here for the admin peer's answers, and in the next call for the
        // signed-in account that the app sees.
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
        window->resize(480, 1000);
        find<Router>().open(routePath(RouteId::adminShopStore));
    }
    // Signed in as staff, the official store sheet opened from the store list.
    void openOfficialSheet(ShopOfficialController*& form) {
        // The form comes back through a reference parameter because the ASSERT macros need a
        // function returning void. It is found as a child of the sheet, so the pointer is good
        // while the sheet exists.
        ASSERT_NO_FATAL_FAILURE(signInAsStaff());
        QWidget* create = shown<QWidget>(QStringLiteral("shop_store_official"), 15000);
        ASSERT_NE(create, nullptr);
        tap(create);
        auto* sheet = shown<QWidget>(QStringLiteral("shop_official_sheet"), 5000);
        ASSERT_NE(sheet, nullptr);
        form = sheet->findChild<ShopOfficialController*>();
        ASSERT_NE(form, nullptr);
    }
    // A whole official store: owner 4242, "Teh Rasmi", Malaysia.
    void fillOfficial(ShopOfficialController& form) {
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_official_sn"), QStringLiteral("4242")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_official_name_zh"), QStringLiteral("Teh Rasmi")));
        // The currency and country pickers are the kit's own pages; their choices land here.
        form.setCurrency(QStringLiteral("MYR"));
        form.setCountry(QStringLiteral("MY"));
        form.setTz(QStringLiteral("Asia/Kuala_Lumpur"));
    }

    // Declared before the moderation peer, whose clock adds it anew at every reading, so a change
    // counts from the next call. The auth, flow and ops peers keep to the real time.
    qint64 skew = 0;  // moves the moderation server's clock on
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Members are built in the order they are declared, so the admin and auth peers whose
    // addresses are taken here stand above it. The same holds for ops, which follows them.
    peer::ShopModerationPeer moderation{&shop, &admin, &auth, [this] { return QDateTime::currentMSecsSinceEpoch() + skew; }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
    peer::ShopDisputeAdminPeer disputes{&shop.disputes, &admin};
    peer::ShopLibraryAdminPeer library{&admin, &auth, &shop.catalog, &shop.clones, &shop.media};
};

TEST_F(ShopModerationWiringTest, TheDemoStoreBannedLeavesSearchAndUnbannedComesBack) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    // Shows that the search finds the store before the ban; without this, the empty answer later
    // on would prove nothing.
    ASSERT_EQ(found(QStringLiteral("Kopi Kampung")), QStringList{QStringLiteral("1001")});
    find<Router>().open(routePath(RouteId::adminShopStore));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_store_row_1001"), 15000);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("shop_store_logo")), nullptr) << "the name's letter tile";
    shot(QStringLiteral("shopmod-store-list"));
    tap(row);

    // The reason field marks the detail page as loaded. The checks after it pass 0 and look at
    // what is on the page now, which would mean little before this wait.
    QWidget* field = shown<QWidget>(QStringLiteral("shop_store_reason_field"), 15000);
    ASSERT_NE(field, nullptr);
    // Every block of the store, and the ban held until a reason is chosen.
    for (const char* key : {"shop_store_detail_basic", "shop_store_detail_clone_71", "shop_store_detail_pm_1",
                            "shop_store_detail_lic_1", "shop_store_detail_lic_state_1", "shop_store_detail_credit_1001"})
        EXPECT_NE(shown<QWidget>(QString::fromLatin1(key), 0), nullptr) << key;
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_store_detail_vis"), 0), nullptr);  // seen by everyone
    // The credit block starts a penalty request as the operations console does.
    EXPECT_NE(enabled<QWidget>(QStringLiteral("shopops_credit_penalty"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_credit_startable_warn"), 0), nullptr);
    // enabled gives null for a button that is there but disabled, so this holds while no reason
    // has been chosen. The same call with a wait succeeds after the choice below.
    EXPECT_EQ(enabled<QPushButton>(QStringLiteral("shop_store_ban"), 0), nullptr);
    shot(QStringLiteral("shopmod-store-detail"));
    tap(field);
    QWidget* reason = shown<QWidget>(QStringLiteral("shop_store_reason_opt-fraud"), 10000);
    ASSERT_NE(reason, nullptr);
    tap(reason);
    auto* ban = enabled<QPushButton>(QStringLiteral("shop_store_ban"), 10000);
    ASSERT_NE(ban, nullptr);
    ban->click();
    // The click has opened the step-up dialog and the ban goes through once its code is given. The
    // same demo code serves the other stepped-up actions.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The button for lifting the ban appears when the ban has been carried out, so it is waited
    // for before the search is asked again.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shop_store_unban"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_store_reason"), 0), nullptr);
    EXPECT_TRUE(found(QStringLiteral("Kopi Kampung")).isEmpty());
    shot(QStringLiteral("shopmod-store-banned"));

    enabled<QPushButton>(QStringLiteral("shop_store_unban"), 0)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The ban button being offered again marks the end of the lifting; the search is then expected
    // to find the store as it did at the start.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shop_store_ban"), 15000), nullptr);
    EXPECT_EQ(found(QStringLiteral("Kopi Kampung")), QStringList{QStringLiteral("1001")});
}

TEST_F(ShopModerationWiringTest, TheIndexRebuildIsConfirmedAndItsProgressShowsOnTheNextRead) {
    ASSERT_NO_FATAL_FAILURE(signInAsStaff());
    QWidget* toggle = shown<QWidget>(QStringLiteral("shopidx_toggle"), 15000);
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_store_row_1001"), 15000), nullptr);
    shot(QStringLiteral("shopmod-index-collapsed"));
    // The card starts collapsed, so its contents are not shown until the toggle is tapped.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopidx_backlog"), 0), nullptr);
    tap(toggle);
    auto* rebuild = enabled<QPushButton>(QStringLiteral("shopidx_rebuild"), 5000);
    ASSERT_NE(rebuild, nullptr);
    // No progress is shown yet, so the progress found after the step-up belongs to the rebuild
    // started here.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopidx_progress"), 0), nullptr);
    shot(QStringLiteral("shopmod-index-open"));
    // The rebuild passes two dialogs in turn: the confirmation, whose button is pressed next, and
    // then the step-up code.
    rebuild->click();
    auto* ok = enabled<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopidx_progress"), 15000), nullptr);
    // While a rebuild is running, a second one can't be started from the card.
    EXPECT_EQ(enabled<QPushButton>(QStringLiteral("shopidx_rebuild"), 0), nullptr);
    EXPECT_FALSE(moderation.bodies.value(QStringLiteral("/admin/shop/index/rebuild")).isEmpty());
    shot(QStringLiteral("shopmod-index-rebuilding"));

    // The server's rebuild finishes; a search reads the status again.
    skew += 60'000;
    // The peer's clock has moved on by 60,000 ms, but the card learns of it when it reads again.
    // Typing and then Return send the search that brings the new status.
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_store_search"), QStringLiteral("kopi")));
    QTest::keyClick(shown<QLineEdit>(QStringLiteral("shop_store_search"), 0), Qt::Key_Return);
    // The button can be used again once the status read says that the rebuild is over, and the
    // progress has then gone.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shopidx_rebuild"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopidx_progress"), 0), nullptr);
}

TEST_F(ShopModerationWiringTest, AnOfficialStoreMadeInTheSheetIsListed) {
    ShopOfficialController* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOfficialSheet(form));
    // The empty form is pressed first. The error text is waited for before the posts are looked
    // at, so the empty list means that the sheet held the request back and not that the test
    // looked too soon.
    enabled<QPushButton>(QStringLiteral("shop_official_ok"), 0)->click();  // empty: nothing sent
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_official_fields_err"), 5000), nullptr);
    shot(QStringLiteral("shopmod-official-errors"));
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/official/create")).isEmpty());

    ASSERT_NO_FATAL_FAILURE(fillOfficial(*form));
    // The errors go once the fields are filled, without another press of the button.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_official_fields_err"), 0) == nullptr; }));
    shot(QStringLiteral("shopmod-official-sheet"));
    enabled<QPushButton>(QStringLiteral("shop_official_ok"), 0)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The new store's row in the list shows that the creation went through and that the list was
    // read again; the sheet has closed by then.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_store_row_5001"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_official_sheet"), 0), nullptr);
    // A stepped-up creation posts twice, first without the verification and then with it, so
    // last() takes the one that made the store.
    const Json body = moderation.bodies.value(QStringLiteral("/admin/shop/official/create")).last();
    // The owner's number travels as text, just as it was typed.
    EXPECT_EQ(body.value("owner_sn", std::string()), "4242");
    EXPECT_EQ(body.value("country", std::string()), "MY");
}

// A creation whose answer is lost may have made the store, and the sheet has no
// id to read it back by: it says so, keeps what was typed in view and creates
// nothing more.
TEST_F(ShopModerationWiringTest, AnOfficialStoreWhoseAnswerIsLostLocksTheSheet) {
    ShopOfficialController* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(openOfficialSheet(form));
    ASSERT_NO_FATAL_FAILURE(fillOfficial(*form));
    auto* ok = enabled<QPushButton>(QStringLiteral("shop_official_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    // The dialog opens on the answer to the first post, so by now that answer has arrived. Arming
    // the drop any earlier would lose that one instead of the answer to the verified post, which
    // is the one that creates the store.
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    peer.dropNextReply(QStringLiteral("/api/v1/admin/shop/official/create"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_official_unknown"), 15000), nullptr);
    shot(QStringLiteral("shopmod-official-unknown"));
    // A third post would mean that the sheet had tried again by itself, which could make a second
    // store.
    EXPECT_EQ(moderation.bodies.value(QStringLiteral("/admin/shop/official/create")).size(), 2)
        << "the first post and the verified one";
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_official_sheet"), 0), nullptr);
    EXPECT_EQ(enabled<QPushButton>(QStringLiteral("shop_official_ok"), 0), nullptr) << "a second creation is offered";
    auto* owner = shown<QLineEdit>(QStringLiteral("shop_official_sn"), 0);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->text(), QStringLiteral("4242"));
    // The typed owner stays readable but can't be edited, so the sheet can't be turned to another
    // creation.
    EXPECT_FALSE(owner->isEnabled());
}

TEST_F(ShopModerationWiringTest, ACatalogueSubmissionIsApprovedOnceItsPicturesShowButNeverByItsSubmitter) {
    // Two submissions are filed, the first by this colleague and the second by the signed-in
    // account, in the order of the ids returned. The same reviewer may then approve one and not
    // the other.
    const QString colleague = QStringLiteral("100000000000000041");
    admin.setStaff(colleague, {});
    const QStringList ids = moderation.fileCatalogReviews(flow, colleague, QString::fromLatin1(kStaffSn), &library);
    ASSERT_EQ(ids.size(), 2);
    ASSERT_NO_FATAL_FAILURE(signInAsStaff());

    test::openFlowDetailPage(window, ids[0]);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_review_basic"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplib_review_media_0"), 0), nullptr);
    // Approval opens once every picture has been painted.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("flow_act_approve"), 15000), nullptr);
    shot(QStringLiteral("shopmod-catalog-review"));

    test::openFlowDetailPage(window, ids[1]);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplib_review_error"), 15000), nullptr);
    ShopCatalogReviewController* review = nullptr;  // the page below keeps the first one
    // Both detail pages are alive by now, so the controller is picked by its catalogue id;
    // entries()[1] is the second submission. If none matches, review stays null and the assertion
    // below ends the test.
    for (ShopCatalogReviewController* each : window->findChildren<ShopCatalogReviewController*>())
        if (each->ref().catalogid == shop.catalog.entries()[1].catalogid) review = each;
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->selfReview());
    // The gate is an optional and is read through -> on the next line, so it has to be known to
    // hold a value first.
    ASSERT_TRUE(review->gate().has_value());
    EXPECT_EQ(review->gate()->key, QStringLiteral("shoplib_review_self_gate"));
    // The page may leave the button out or show it disabled; either way the submitter has nothing
    // to press, so null is accepted here.
    const QPushButton* approve = shown<QPushButton>(QStringLiteral("flow_act_approve"), 0);
    EXPECT_TRUE(!approve || !approve->isEnabled());
    shot(QStringLiteral("shopmod-catalog-review-self"));
}

TEST_F(ShopModerationWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    // The account is the same staff number as elsewhere but has no roles, neither in the session
    // nor at the admin peer.
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {}));
    find<Router>().open(routePath(RouteId::adminShopStore));
    // The panel is waited for first, so the location and the absent list are looked at after the
    // router has settled on its refusal.
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_store_list_view"), 0), nullptr);
    // Covers every moderation path and the whole run from composing the app, not just the store
    // list. On a failure the paths that were called are printed.
    EXPECT_TRUE(moderation.bodies.isEmpty()) << moderation.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace shop_moderation_wiring_test
}  // namespace zk
