// The visibility page, the audience picker and the licence pages as the
// composed app builds them, against the test peer's demo store signed in as
// its owner: the store's 21 allowed accounts (20 rows and the all-accounts
// page), a number typed into the picker that the server refuses and marks, its
// removal and a save that goes through; the licence page's badges and
// notices, a withdrawal, and a submission whose second photograph fails to
// upload and resumes there. With ZK_TEST_SHOTS set it leaves the pictures of
// docs/screens/shop/manage/.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_vis_pages.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_license_peer.h"
#include "peer/shop_vis_peer.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "core/net/response_code.h"
#include "core/ready_task.h"
#include "platform/platform_pc.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_vis_license_wiring_test {

// Drives real widgets by object name and then checks both sides: what the window shows and what
// the test peer stored or received. The fixture installs the peer's handlers before a test
// composes the app, and each test signs in as the store's owner. The helpers that click and type
// wait for an enabled widget and fail the test if none comes, while those that read text return a
// marker instead. Steps must keep their order, because each one relies on the page, sheet or peer
// state left by the one before.
class ShopVisLicenseWiringTest : public test::ComposedAppTest {
protected:
    // The session is bound to the same owner number the tests sign in with, so the peer answers as
    // for the store's owner. The object store has to be listening before photographs can be
    // uploaded to it.
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        ASSERT_TRUE(objects.listen(0));
        licenses.install(peer);
        peer::ShopVisDemo::install(shop.manage);
    }

    // Waits up to 15 seconds for the widget to be enabled, so a tap can directly follow a step
    // that is still loading. The click lands near the top left corner and not at the centre, which
    // is where QTest clicks when given no point.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Sends key events one by one instead of setting the text, so the field reacts as it does to a
    // user. The keys add to whatever the field already holds; it is not cleared first.
    void type(const QString& name, const QString& text) {
        auto* edit = enabled<QLineEdit>(name, 15000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QString badgeText(const QString& name) {
        auto* b = shown<AppBadge>(name, 15000);
        return b ? b->text() : QStringLiteral("<none>");
    }
    QString labelText(const QString& name) {
        auto* l = shown<QLabel>(name, 15000);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Returns at once unless ZK_TEST_SHOTS is set, so an ordinary run is not touched by it.
    // Otherwise it hides snackbars that would cover the page, runs the event loop a few rounds to
    // let the new size be laid out, and puts the height back to 1200 for the steps that follow.
    void shot(const QString& name, int height = 1200) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        window->resize(480, 1200);
    }
    // Writes a plain 640 by 420 image whose format Qt takes from the name's suffix, so "stamp.jpg"
    // is a JPEG and "front.png" a PNG. The file lasts as long as the fixture's temporary folder.
    QString picture(const QString& name, Qt::GlobalColor colour) {
        QImage image(640, 420, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Finds the pages by type among the window's extension bags and returns the first match, or
    // null if no bag has that type. The bag keeps ownership, so the pointer must not be deleted or
    // outlive it.
    const ShopVisPages* visPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopVisPages*>(bag.get())) return pages;
        return nullptr;
    }
    // Fills in just a few fields by hand and leaves the others at their defaults, so no store list
    // has to be loaded before the page is opened.
    ShopManage demoStore() {
        ShopManage store;
        store.merchantid = QString::fromLatin1(peer::ShopVisDemo::kStore);
        store.kind = 1;
        store.state = 1;
        store.my.rel = 1;
        return store;
    }

    // The order of these members matters: the file peer refers to the object store and the licence
    // peer points to the file peer, so each is built after what it uses and destroyed before it.
    peer::ObjectStore objects;
    peer::FilePeer files{peer, objects};
    peer::ShopLicensePeer licenses{&shop.merchant.ownerSn, &files};
    QTemporaryDir pictures;
    // Shared with the platform's file picker hook, so a path set here by the test is the one the
    // next pick gives.
    std::shared_ptr<test::PathPicker> picker = std::make_shared<test::PathPicker>();
};

// Follows one account through a refused save: the demo's 21 accounts become 22 with the typed
// number, and removing it brings back the 21 that the peer must hold at the end.
TEST_F(ShopVisLicenseWiringTest, TwentyOneAccountsAndARefusedNumberMarkedUntilRemoved) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    // A fatal assertion inside a helper leaves just that helper, not the test. Without this check
    // the test would go on with a window or page that may not be there.
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    const ShopVisPages* pages = visPages();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->visibility);
    // The task is left running so that the test can go on to work the page; mapTask drops its bool
    // result, which is not needed here.
    runDetached(mapTask(pages->visibility(demoStore(), std::nullopt, QString()), [](bool) {}),
                QStringLiteral("visibility"));

    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_vis_acc_all"), 15000), nullptr)
        << "21 accounts: the all-accounts row";
    // The pattern is anchored and takes digits alone, so "shop_vis_acc_61200001" counts, while its
    // "_title" label and "shop_vis_acc_all" do not.
    int rows = 0;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() &&
            QRegularExpression(QStringLiteral("^shop_vis_acc_\\d+$")).match(w->objectName()).hasMatch())
            ++rows;
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(labelText(QStringLiteral("shop_vis_acc_61200001_title")), "Guest 01");
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_vis_tier_0"), 0), nullptr);
    shot(QStringLiteral("visibility"), 1900);

    // A number typed into the picker that the server does not know.
    tap(QStringLiteral("shop_vis_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_aud_page"), 15000), nullptr);
    type(QStringLiteral("shop_aud_sn_input"), QStringLiteral("69999999"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_aud_sn_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_aud_row_contact:69999999"), 15000), nullptr)
        << "a typed number is listed among the chosen";
    shot(QStringLiteral("audience_picker"));
    auto* ok = enabled<QPushButton>(QStringLiteral("shop_aud_ok"), 15000);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), zk::tr(QStringLiteral("shopm_aud_ok"), {{QStringLiteral("n"), QStringLiteral("23")}}));
    ok->click();
    // A wait of 0 asks about the present moment and leaves the waiting to spinUntil, which is what
    // a check for something disappearing needs.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_aud_page"), 0) == nullptr; }, 15000));

    auto* save = enabled<QPushButton>(QStringLiteral("shop_vis_save"), 15000);
    ASSERT_NE(save, nullptr);
    save->click();
    // The count rises when the request reaches the peer, which can be before the page has its
    // answer, so the button is waited for next.
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/visibility/save")) == 1; }, 15000));
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shop_vis_save"), 15000), nullptr) << "the refusal has come back";
    // The refused account is the 22nd: it is marked on the all-accounts page.
    tap(QStringLiteral("shop_vis_acc_all"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_vis_all_69999999"), 15000), nullptr);
    // The row can be up before its mark is, so its subtitle is polled until it changes.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return labelText(QStringLiteral("shop_vis_all_69999999_sub")) ==
                   zk::tr(QStringLiteral("shopm_vis_bad_account"));
        },
        15000));
    // A neighbouring account still shows its plain number: the refusal marks the account at fault
    // and not the whole list.
    EXPECT_EQ(labelText(QStringLiteral("shop_vis_all_61200002_sub")), zk::tr(QStringLiteral("sn")) + " 61200002");
    shot(QStringLiteral("visibility_accounts"), 1600);
    tap(QStringLiteral("shop_vis_all_69999999_del"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_vis_all_69999999"), 0) == nullptr; }, 15000));
    // Leaves the all-accounts page for the visibility page below it, where the save button is. The
    // removal has not been sent yet; the next save does that.
    ASSERT_TRUE(rootNavigator()->pop());

    save = enabled<QPushButton>(QStringLiteral("shop_vis_save"), 15000);
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_vis_page"), 0) == nullptr; }, 15000))
        << "a save that went through closes the page";
    // If nothing was stored under this key, value gives a default rule and the checks below fail
    // in the ordinary way. The accounts must equal the demo's own list, so a leftover 69999999
    // would fail too.
    const auto rule = shop.manage.visibility.value(QStringLiteral("1001:1:0"));
    EXPECT_EQ(rule.vis, 1);
    EXPECT_EQ(rule.accounts, peer::ShopVisDemo::accounts());
}

// Checks the sheet's rule on both sides: 5 to 2 is crossed and blocks the button, then 5 to option
// 0 is accepted. The resulting title reads 5 to 10, so option 0 of the highest rank stands for the
// top and not for a rank below 5.
TEST_F(ShopVisLicenseWiringTest, TheTierSheetRefusesCrossedRanks) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    const ShopVisPages* pages = visPages();
    ASSERT_NE(pages, nullptr);
    runDetached(mapTask(pages->visibility(demoStore(), std::nullopt, QString()), [](bool) {}),
                QStringLiteral("visibility"));
    tap(QStringLiteral("shop_vis_tier_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_tier_sheet"), 15000), nullptr);
    tap(QStringLiteral("shop_tier_lo"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_tier_lo_opt-5"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_tier_hi"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_tier_hi_opt-2"));
    if (HasFatalFailure()) return;
    // Looks the button up with shown, not enabled, because the state waited for is the disabled
    // one.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* ok = shown<QPushButton>(QStringLiteral("shop_tier_ok"), 0);
            return ok && !ok->isEnabled();
        },
        15000))
        << "a highest rank below the lowest";
    shot(QStringLiteral("visibility_tier_sheet"));
    tap(QStringLiteral("shop_tier_hi"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_tier_hi_opt-0"));
    if (HasFatalFailure()) return;
    // This tap also proves that the button has come back, since tap fails on a widget that stays
    // disabled.
    tap(QStringLiteral("shop_tier_ok"));
    if (HasFatalFailure()) return;
    // Rows are numbered from 0 and the demo store already has one tier, so the added one is number
    // 1.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_vis_tier_1"), 15000), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("shop_vis_tier_1_title")),
              zk::tr(QStringLiteral("shopm_utype_0")) + " · " +
                  zk::tr(QStringLiteral("shopm_rank_range"),
                         {{QStringLiteral("lo"), QStringLiteral("5")}, {QStringLiteral("hi"), QStringLiteral("10")}}));
}

TEST_F(ShopVisLicenseWiringTest, LicencesShowTheirStandingAndASecondPhotoThatFailsResumesThere) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    // Adding a photograph now takes its file from the test's picker. The second hook returns the
    // key it is given as the text, and the third ignores its argument.
    find<PlatformPC>().setFilePickerHooks(
        picker, [](const QString& k, const QMap<QString, QString>&) { return k; }, [](const QString&) {});
    ASSERT_TRUE(openRoute(RouteId::shopLicense, {{QStringLiteral("merchantid"), QStringLiteral("1001")}}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_item_4001"), 15000), nullptr);
    EXPECT_EQ(badgeText(QStringLiteral("shoplic_expiring_4001")),
              zk::tr(QStringLiteral("shoplic_expire_in"), {{QStringLiteral("n"), QStringLiteral("12")}}));
    EXPECT_EQ(badgeText(QStringLiteral("shoplic_state_4003")), zk::tr(QStringLiteral("shoplic_state_3")));
    // The list has already been waited for, so these three ask once. For the read-only notice,
    // which must be absent, a longer wait would gain nothing.
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplic_missing"), 0), nullptr) << "the fire certificate was refused";
    EXPECT_NE(shown<QWidget>(QStringLiteral("shoplic_expiring_notice"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shoplic_readonly"), 0), nullptr);
    shot(QStringLiteral("license"), 1400);

    // Withdrawing the halal certificate in review asks first.
    tap(QStringLiteral("shoplic_withdraw_4002"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("confirm_dialog_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoplic_item_4002"), 0) == nullptr; }, 15000));
    // The withdrawn licence leaves the page but stays in the peer's list, as the second entry,
    // with its state set to 0.
    EXPECT_EQ(licenses.licenses(QStringLiteral("1001")).at(1).state, 0);

    tap(QStringLiteral("shoplic_submit"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_submit_view"), 15000), nullptr);
    // Submitting the empty form must stop at the form's own checks: the photograph error appears
    // and the peer receives no submission.
    tap(QStringLiteral("shoplic_f_submit"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_err_images"), 15000), nullptr);
    shot(QStringLiteral("license_submit_errors"));
    EXPECT_TRUE(licenses.submits.isEmpty());

    tap(QStringLiteral("shoplic_f_kind"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shoplic-kind-opt-sign"));
    if (HasFatalFailure()) return;
    type(QStringLiteral("shoplic_f_no_input"), QStringLiteral("DBKL-SB-2291"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shoplic_f_expire"));
    if (HasFatalFailure()) return;
    auto* wheel = shown<DateTimeWheelSheet>(QStringLiteral("wheel_sheet"), 15000);
    ASSERT_NE(wheel, nullptr);
    // Confirms the date the wheel opens on; the test needs some expiry date, not a particular one.
    wheel->findChild<QPushButton*>(QStringLiteral("wheel_confirm"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("wheel_sheet"), 0) == nullptr; }, 15000));
    // Each photograph has its own colour, so no two files have the same content.
    const std::pair<const char*, Qt::GlobalColor> photos[] = {
        {"front.png", Qt::darkCyan}, {"back.png", Qt::darkYellow}, {"stamp.jpg", Qt::darkMagenta}};
    for (int i = 0; i < 3; ++i) {
        // The path has to be set before the tap that opens the picker. Waiting for the new
        // thumbnail then keeps the next round from changing it too early.
        picker->path = picture(QString::fromLatin1(photos[i].first), photos[i].second);
        tap(QStringLiteral("shoplic_add_img"));
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_img_") + QString::number(i), 15000), nullptr);
    }

    // The second photograph's commit fails, and so does the file service's one retry of it.
    int commits = 0;
    const QString commitPath = QStringLiteral("/api/v1/file/commit");
    // The real handler is fetched before it is replaced, so that the wrapper can pass on the calls
    // it does not fail.
    peer::SealedCallHandler commit = peer.sealedHandlerOf(commitPath);
    ASSERT_TRUE(commit);
    peer.onSealedCall(commitPath, [&commits, commit](const peer::SealedCall& call) {
        // The counter goes up once per call, in the first comparison. Call 1 is the first
        // photograph and passes; calls 2 and 3 are the second one and its retry, and both fail.
        if (++commits == 2 || commits == 3)
            return peer::SealedReply::failure(ResponseCode::serviceUnavailable, "system.busy", "busy");
        return commit(call);
    });
    tap(QStringLiteral("shoplic_f_submit"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_img_failed_1"), 15000), nullptr);
    EXPECT_EQ(commits, 3) << "the third is not attempted";
    // No submission goes out while a photograph is still missing, so the peer never sees a licence
    // with part of its files.
    EXPECT_TRUE(licenses.submits.isEmpty());
    shot(QStringLiteral("license_submit_failed_photo"));

    tap(QStringLiteral("shoplic_f_submit"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return licenses.submits.size() == 1; }, 15000));
    // Calls 4 and 5 finish the work. Starting over from the first photograph would have made it 6.
    EXPECT_EQ(commits, 5) << "the second again, then the third";
    const Json body = licenses.submits.first();
    EXPECT_EQ(body["kind"], "sign");
    EXPECT_EQ(body["licno"], "DBKL-SB-2291");
    EXPECT_EQ(body["files"].size(), 3u);
    EXPECT_EQ(body["platform"], "linux");
    // The form closed and the list came again with the new licence in review.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoplic_item_5001"), 15000), nullptr);
    EXPECT_EQ(badgeText(QStringLiteral("shoplic_state_5001")), zk::tr(QStringLiteral("shoplic_state_1")));
}

}  // namespace zk::shop_vis_license_wiring_test
