// Opening a store and the profile editor as the composed app builds them,
// over the real transport against the test peer: "/shop/open" asks the open
// check, two quick taps open one store with a visit's key and the page
// closes; the console's profile row pushes the editor, a picked logo is
// uploaded with the store sort and saved, and a locked currency stays out of
// the body; a locked store's save is refused and the editor keeps its input.
// The main language's picker offers the store languages, and Escape there
// closes only the picker while the form holds edits.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/shop/manage/shop_profile_controller.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_open_wiring_test {

// Adds to the composed app a picture picker without a dialog, and an object store with a file peer
// on top that takes the uploads.
class ShopOpenWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        // Port 0 lets the system choose a free one, so runs side by side do not collide.
        ASSERT_TRUE(objects.listen(0));
    }

    // Waits for the widget to be enabled, then clicks near its corner. A failure here ends only
    // this helper, so callers check HasFatalFailure before they go on.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 30000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }

    QTemporaryDir pictures;
    // Shared, because the platform's file picker hooks hold it as well.
    std::shared_ptr<test::PathPicker> picker = std::make_shared<test::PathPicker>();
    // Has to stay declared before the file peer, which is built with it: members are constructed
    // in the order of their declaration.
    peer::ObjectStore objects;
    peer::FilePeer files{peer, objects};
};

TEST_F(ShopOpenWiringTest, TwoTapsOpenOneStoreAndThePageCloses) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1400);
    // Seeds before the stores are counted, so the demo stores are not taken for newly opened ones.
    shop.manage.seedOnce();
    const int storesBefore = int(shop.manage.stores.size());
    ASSERT_TRUE(openRoute(RouteId::shopOpen));
    // Waits until the form can be submitted; by then the page must have asked the open check
    // exactly once.
    ASSERT_NE(enabled<QWidget>(QStringLiteral("shop_open_submit"), 30000), nullptr);
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/open/check")), 1);
    for (const char* lang : {"zh", "en", "ms"}) {
        auto* name = enabled<QLineEdit>(QStringLiteral("shop_open_name_") + QLatin1String(lang), 30000);
        ASSERT_NE(name, nullptr) << lang;
        QTest::keyClicks(name, QStringLiteral("Kopi Baru"));
    }
    // The device names no region here: the country is picked.
    tap(QStringLiteral("shop_open_country"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("country-MY-+60"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The field is looked up on each pass, as the form may be built again after the
            // country is chosen.
            auto* country = shown<AppPickField>(QStringLiteral("shop_open_country"), 0);
            return country && country->text().contains(QLatin1String("MY"));
        },
        30000));
    // Two quick taps on the button below the fold.
    QPointer<QPushButton> submit = enabled<QPushButton>(QStringLiteral("shop_open_submit"), 30000);
    ASSERT_FALSE(submit.isNull());
    // Clicked in code rather than with the mouse, so it need not be scrolled into view. A disabled
    // button ignores such a click, which is one way the second tap may come to nothing.
    submit->click();
    // The first click may already have removed the button; the guarded pointer is then null and
    // the second tap is left out.
    if (submit) submit->click();
    const bool closed = test::spinUntil([&] { return currentRouteName() != routePath(RouteId::shopOpen); }, 30000);
    ASSERT_TRUE(closed) << shop.manage.posts(QStringLiteral("/shop/open"));
    // Checked only after the page has closed. The request count shows that the second tap sent
    // nothing, and the store count that nothing was opened twice.
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/open")), 1);
    EXPECT_EQ(int(shop.manage.stores.size()), storesBefore + 1);
    const std::optional<Json> body = shop.manage.lastBody(QStringLiteral("/shop/open"));
    ASSERT_TRUE(body.has_value());
    // The key is exactly 32 lowercase hex digits; a UUID written with dashes has 36 characters and
    // would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(QString::fromStdString(body->value("idem", std::string())))
                    .hasMatch());
    EXPECT_EQ(body->value("country", std::string()), "MY");
    // The test never picks a currency: it has to follow from the country, MY giving MYR.
    EXPECT_EQ(body->value("currency", std::string()), "MYR");
    EXPECT_EQ(body->value("platform", std::string()).empty(), false) << "every body carries the platform";
}

// The typed name matters here: it gives the form edits to lose, so an Escape that got through to
// the form would bring up its question.
TEST_F(ShopOpenWiringTest, EscapeInTheLanguagePickerClosesOnlyThePicker) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1400);
    shop.manage.seedOnce();
    ASSERT_TRUE(openRoute(RouteId::shopOpen));
    auto* name = enabled<QLineEdit>(QStringLiteral("shop_open_name_zh"), 30000);
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Kopi Baru"));
    // Sends the key where a real key press would go, to the widget with the focus, or to the
    // window when nothing has it.
    const auto escape = [&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.data(), Qt::Key_Escape);
    };
    // Twice: the second opening finds the form as the first left it.
    for (int round = 0; round < 2; ++round) {
        // Names the round in each failure message, since both rounds run the same checks.
        SCOPED_TRACE(round);
        tap(QStringLiteral("shop_open_lang"));
        if (HasFatalFailure()) return;
        ASSERT_NE(shown<QWidget>(QStringLiteral("languages_view"), 30000), nullptr);
        for (const char* code : {"zh", "en", "ms"})
            EXPECT_NE(shown<QWidget>(QStringLiteral("lang-") + QLatin1String(code), 0), nullptr) << code;
        // Looked for without waiting. That is enough because the languages above were found first,
        // so the list is already built.
        EXPECT_EQ(shown<QWidget>(QStringLiteral("lang-ja"), 0), nullptr) << "only the store languages";
        if (round == 0 && !qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("open_lang_picker")));
        }
        escape();
        ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("languages_view"), 0); }, 30000));
        // Asked after the picker has gone, so the same Escape is shown to have closed it and not
        // to have reached the form as well.
        EXPECT_EQ(shown<QWidget>(QStringLiteral("confirm_dialog_cancel"), 0), nullptr) << "no question for the form";
        EXPECT_EQ(currentRouteName(), routePath(RouteId::shopOpen));
        auto* kept = shown<QLineEdit>(QStringLiteral("shop_open_name_zh"), 0);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->text(), QStringLiteral("Kopi Baru"));
    }
    // With the picker gone the form's own guard asks again.
    escape();
    // Shows that the guard was working all along, so its silence in the rounds above was due to
    // the picker taking the key.
    EXPECT_NE(shown<QWidget>(QStringLiteral("confirm_dialog_cancel"), 30000), nullptr);
}

TEST_F(ShopOpenWiringTest, TheProfileRowEditsUploadsAndLeavesALockedCurrencyOut) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1400);
    // Puts the test's picker in place of the system's file dialog; the other two hooks are stubs
    // that return the key as text and do nothing. Must be set before the logo is tapped.
    find<PlatformPC>().setFilePickerHooks(
        picker, [](const QString& k, const QMap<QString, QString>&) { return k; }, [](const QString&) {});
    shop.manage.seedOnce();
    peer::ShopManagePeer::Store* store = shop.manage.store(QString::fromLatin1(peer::ShopManagePeer::kDemoStore));
    ASSERT_NE(store, nullptr);
    // Changes the peer's own record, and does so before the console opens, so that the editor
    // loads the store as locked.
    store->currencyLocked = true;
    QImage image(96, 96, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved as the logo.
    image.fill(Qt::darkGreen);
    picker->path = pictures.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(picker->path));

    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), store->merchantid}}));
    tap(QStringLiteral("shop_manage_profile"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_profile_page"), 30000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_profile_currency_locked")), nullptr);
    // Guarded, because the editor closes after the save and its controller may go with it.
    QPointer<ShopProfileController> editor = window->findChild<ShopProfileController*>();
    ASSERT_FALSE(editor.isNull());
    const int filesBefore = int(files.files().size());
    tap(QStringLiteral("shop_profile_logo"));
    if (HasFatalFailure()) return;
    // A key alone is not enough: the upload must also have ended, so that the save below carries
    // the finished logo.
    ASSERT_TRUE(test::spinUntil(
        [&] { return editor && !editor->slotKey(QStringLiteral("logo")).isEmpty() && editor->uploading().isEmpty(); },
        30000));
    const QString logo = editor->slotKey(QStringLiteral("logo"));
    ASSERT_EQ(int(files.files().size()), filesBefore + 1);
    // The slot's key is the file's key at the peer. An unknown key would give an empty record here
    // and fail on the sort.
    EXPECT_EQ(files.files().value(logo).sort, "shop_store");
    tap(QStringLiteral("shop_profile_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/manage/save")) == 1; }, 30000));
    const std::optional<Json> body = shop.manage.lastBody(QStringLiteral("/shop/manage/save"));
    ASSERT_TRUE(body.has_value());
    // Tests for the field itself, since an empty currency in the body would still count as sent.
    EXPECT_FALSE(body->contains("currency")) << "a locked currency is not sent";
    EXPECT_EQ(body->value("logo", std::string()), logo.toStdString());
    // Saved: the editor closes and the console is on top again.
    ASSERT_TRUE(test::spinUntil(
        [&] { return editor.isNull() || !editor->parent() || !shown<QWidget>(QStringLiteral("shop_profile_page"), 0); },
        30000));
    // Read from the peer's store, which shows that the save was applied there and not just sent.
    EXPECT_EQ(shop.manage.store(store->merchantid)->logo, logo);
}

TEST_F(ShopOpenWiringTest, ALockedStoresSaveIsRefusedAndTheEditorKeepsItsInput) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1400);
    shop.manage.seedOnce();
    peer::ShopManagePeer::Store* store = shop.manage.store(QString::fromLatin1(peer::ShopManagePeer::kDemoStore));
    ASSERT_NE(store, nullptr);
    // Set at the peer, which turns down the save for a store in this state.
    store->state = 4;
    // Copied before the save; an unchanged number afterwards shows that the refusal left the store
    // as it was.
    const qint64 version = store->version;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), store->merchantid}}));
    tap(QStringLiteral("shop_manage_profile"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_profile_page"), 30000), nullptr);
    QPointer<ShopProfileController> editor = window->findChild<ShopProfileController*>();
    ASSERT_FALSE(editor.isNull());
    // The editor does not look at the state: it sends, and the server says no.
    editor->setViewMode(3);
    tap(QStringLiteral("shop_profile_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.manage.posts(QStringLiteral("/shop/manage/save")) == 1; }, 30000));
    // The request being counted does not mean it was answered. Waiting for the saving to end makes
    // the checks below look at the editor after the refusal.
    ASSERT_TRUE(test::spinUntil([&] { return editor && !editor->saving(); }, 30000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_profile_page"), 0), nullptr) << "the page stays";
    // Still dirty, so the edit counts as unsaved and can be sent again.
    EXPECT_TRUE(editor->dirty());
    EXPECT_EQ(editor->viewMode(), 3);
    EXPECT_EQ(shop.manage.store(store->merchantid)->version, version) << "nothing saved";
}

}  // namespace zk::shop_open_wiring_test
