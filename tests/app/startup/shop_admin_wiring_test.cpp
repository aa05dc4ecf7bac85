// The catalogue administration as staff reach it in the composed app against
// the catalogue peer: the whole category tree as one indented list with its
// statuses, the mall scope's banner restoring the whole tree through the
// staff step-up, the template mode's leaves, a template field published and
// then asked for by the merchant's product editor; an account without a staff
// role is refused at all three routes before any call leaves.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/staff/shop_admin/shop_admin_list_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_admin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace shop_admin_wiring_test {

// The key exchange, the admin peer's staff list and the composed session all get this same number,
// so that they agree on who is calling.
constexpr const char* kStaffSn = "10001";

// The fixture joins the auth, admin and catalogue peers behind the app's sealed calls. The tests
// press widgets found by object name, then read what arrived from the catalogue peer's own state,
// so a check does not rest on what the page claims to have saved.
class ShopAdminWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        // The tests name rows by fixed ids (11, 12, 13, 41 and 42) and expect values from this
        // seed, so a change to the demo tree has to be matched there.
        catalogue.seedDemo();
        catalogue.install(peer);
        // A published template is what the merchants' product editor then gets, as in zemko-peer.
        catalogue.onTemplatePublished = [this](const QString& dictitem, const Json& published) {
            shop.adminTemplates.insert(dictitem, published);
        };
        peer.onSealedCall(QStringLiteral("/api/v1/admin/dict/detail"), [this](const peer::SealedCall& call) {
            // Counted before the role check, so a refused call counts too. The last test needs
            // this: zero there means that no call came in at all, not merely that none was
            // answered.
            ++dictReads;
            if (auto refusal = peer::staffRefusal(&admin, call.session)) return *refusal;
            return peer::SealedReply::success(catalogue.dictDetail());
        });
    }

    // With roles, the account is made staff on the peer and in the composed session alike. With an
    // empty list the peer is told nothing and the session has no roles. The app is composed here,
    // so peer state that its first reads should find must be set before this call.
    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
    }

    void shot(const QString& name) {
        // Leaving at once keeps ordinary runs from waiting up to ten seconds for the toasts to go.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A picture without the toasts over the bar.
        ASSERT_TRUE(test::spinUntil([this] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->isVisible()) return false;
            return true;
        }, 10000));
        // A few rounds of the event loop let pending layout and paint work run before the window
        // is grabbed.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The bags are held by their base type, so the wanted one is found by a cast. The pointer
    // returned still belongs to its bag, and is null when no bag matches.
    const ShopProductPages* productPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopProductPages*>(bag.get())) return pages;
        return nullptr;
    }

    // Waits for the row itself, so callers need no wait of their own before it. A missing row or
    // label gives an empty string, which spares them a null check.
    QString subtitleOf(const QString& id) {
        QWidget* row = shown<QWidget>(QStringLiteral("shop_admin_row_") + id, 10000);
        if (!row) return {};
        auto* sub = row->findChild<QLabel*>(QStringLiteral("shop_admin_row_sub"));
        return sub ? sub->text() : QString();
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // The catalogue peer keeps to the order of declaration: it is given the addresses of the admin
    // and auth peers, so it stands after them and is destroyed before them.
    peer::ShopAdminPeer catalogue{&admin, &auth};
    int dictReads = 0;
};

TEST_F(ShopAdminWiringTest, TheTreeIsListedAndTheWholeTreeRestoredThroughTheStepUp) {
    // Set before the app starts, so the list's first read already finds a limited scope and has a
    // reason to show the banner.
    catalogue.scopeRoot = QStringLiteral("4");
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopCategory));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_admin_row_13"), 15000), nullptr);
    // Wine & Spirits: its own closed status, sensitive, 18+, banned in two countries; Coffee & Tea inherits.
    EXPECT_TRUE(subtitleOf(QStringLiteral("13")).contains(QStringLiteral("18")));
    EXPECT_TRUE(subtitleOf(QStringLiteral("11")).contains(QStringLiteral("inherited")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_scope_banner"), 5000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-category")));

    auto* restore = enabled<QPushButton>(QStringLiteral("shop_scope_restore"), 5000);
    ASSERT_NE(restore, nullptr);
    restore->click();
    // The click alone does not finish the save; it goes through once the step-up is answered with
    // the peer's demo code.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return catalogue.scopeRoot.isEmpty(); }, 15000));
    // The step-up interrupts the save, and the count makes sure that finishing it does not end in
    // a second write.
    EXPECT_EQ(catalogue.writes(QStringLiteral("/admin/shop/category/scope/save")), 1);
    // A timeout of 0 looks once and leaves the waiting to spinUntil, which is how a widget's
    // disappearance is awaited throughout these tests.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_scope_banner"), 0) == nullptr; }, 10000));

    find<Router>().open(routePath(RouteId::adminShopTemplate));
    // The leaves with their paths and whether a template is set.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* sub : window->findChildren<QLabel*>(QStringLiteral("shop_admin_row_sub")))
            if (sub->isVisible() && sub->text().contains(QStringLiteral("Template set"))) return true;
        return false;
    }, 15000));
    shot(QStringLiteral("shop-admin-template"));
}

TEST_F(ShopAdminWiringTest, AStaffMemberEditsACategoryFromTheList) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopCategory));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_admin_row_12"), 15000);
    ASSERT_NE(row, nullptr);
    // The row is a plain widget without a click() of its own, so a real mouse press is sent to its
    // centre.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto* sensitive = shown<AppSwitch>(QStringLiteral("shop_meta_sensitive"), 10000);
    ASSERT_NE(sensitive, nullptr);
    // The status box sits under its section's title: its value alone, no empty caption line over it.
    QWidget* status = shown<QWidget>(QStringLiteral("shop_meta_status"), 0);
    ASSERT_NE(status, nullptr);
    // A label with a pixmap has no text either, so it counts as an empty line only when it is
    // visible and has neither.
    for (const QLabel* l : status->findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && l->text().isEmpty() && l->pixmap().isNull()) << l->objectName().toStdString() << " shows an empty line";
    sensitive->setChecked(true);
    // Redrawn after the switch: one icon action, none left over from the last drawing.
    ASSERT_TRUE(test::spinUntil([&] {
        // The count starts afresh on each poll and takes visible buttons only, so the wait lasts
        // until the redraw has settled on exactly one.
        int n = 0;
        for (auto* b : window->findChildren<QPushButton*>(QStringLiteral("shop_meta_image_pick")))
            if (b->isVisible()) ++n;
        return n == 1;
    }, 5000));
    auto* physical = shown<QCheckBox>(QStringLiteral("shop_meta_form_physical"), 5000);
    ASSERT_NE(physical, nullptr);
    physical->setChecked(true);
    // The button has to be usable but is not pressed: this edit leaves the bans as they are.
    auto* add = enabled<QPushButton>(QStringLiteral("shop_ban_buyer_add"), 5000);
    ASSERT_NE(add, nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-meta")));
    auto* save = enabled<QPushButton>(QStringLiteral("shop_meta_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The wait ends when an entry for 12 appears, so the seed must hold no metadata of its own for
    // that category. Otherwise the checks below could run before the save arrives.
    ASSERT_TRUE(test::spinUntil([&] { return catalogue.metas.contains(QStringLiteral("12")); }, 15000));
    const Json stored = catalogue.metas.value(QStringLiteral("12"));
    // The default is false, so a body without the key fails here instead of passing as sensitive.
    EXPECT_EQ(stored.value("sensitive", false), true);
    // Comparing the whole dump shows that the one ticked form was stored and no other with it.
    EXPECT_EQ(stored["forms"].dump(), R"(["physical"])");
    // The status was not touched, so it must be left out of the request altogether, not sent with
    // its old value. This reads the request body, since the stored metadata alone would not show
    // what was sent.
    EXPECT_FALSE(catalogue.bodies.value(QStringLiteral("/admin/shop/category/meta/save")).last().contains("status"));
    // The page closes and the list reads its rows again.
    ASSERT_TRUE(test::spinUntil([&] { return subtitleOf(QStringLiteral("12")).contains(QStringLiteral("Sensitive")); }, 15000));
}

TEST_F(ShopAdminWiringTest, ACleanBackAfterAPartlySavedCategoryStillReloadsTheList) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopCategory));
    // The row has to start out as sensitive, or the final check that the word is gone would prove
    // nothing.
    ASSERT_TRUE(subtitleOf(QStringLiteral("13")).contains(QStringLiteral("Sensitive")));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_admin_row_13"), 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto* sensitive = shown<AppSwitch>(QStringLiteral("shop_meta_sensitive"), 10000);
    ASSERT_NE(sensitive, nullptr);
    sensitive->setChecked(false);
    QWidget* banned = shown<QWidget>(QStringLiteral("shop_ban_buyer_SG"), 5000);
    ASSERT_NE(banned, nullptr);
    // This takes the first button found inside the ban's row, so the remove button has to stay the
    // first one there.
    QPushButton* remove = banned->findChild<QPushButton*>();
    ASSERT_NE(remove, nullptr);
    // With the switch above, one press of save now has two things to write: the metadata and the
    // bans. That is what allows it to succeed by half.
    remove->click();
    // A colleague changes the bans meanwhile: the metadata is written, the bans meet the conflict.
    catalogue.bans.insert(QStringLiteral("13"), Json::parse(R"([{"country":"TH","side":1}])"));
    auto* save = enabled<QPushButton>(QStringLiteral("shop_meta_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The default of true keeps a missing key from passing for a cleared switch.
    ASSERT_TRUE(test::spinUntil([&] { return !catalogue.metas.value(QStringLiteral("13")).value("sensitive", true); }, 15000));
    // The conflict over the bans brings up a dialog; accepting it makes the page read the bans
    // again.
    auto* reread = enabled<QPushButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(reread, nullptr);
    reread->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_ban_store_TH"), 10000), nullptr);  // the page shows the colleague's bans, clean

    // After the second read nothing on the page is unsaved, so Escape closes it without a
    // question. The list must still learn that the metadata was written earlier.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_meta_page"), 0) == nullptr; }, 10000));
    EXPECT_TRUE(test::spinUntil([&] { return !subtitleOf(QStringLiteral("13")).contains(QStringLiteral("Sensitive")); }, 15000));
}

TEST_F(ShopAdminWiringTest, TheSamplingIsSavedThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopCaps));
    auto* sample = shown<QLineEdit>(QStringLiteral("shopadm_caps_sample"), 15000);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->text(), QStringLiteral("2.5"));
    sample->setFocus();
    // With the old text selected, the typed 5 replaces 2.5 instead of being added to it.
    sample->selectAll();
    QTest::keyClicks(sample, QStringLiteral("5"));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-caps")));
    auto* save = enabled<QPushButton>(QStringLiteral("shopadm_caps_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The page shows a percentage and the peer stores a hundred times that: 5 becomes 500, as the
    // 2.5 shown at first stands for 250.
    ASSERT_TRUE(test::spinUntil([&] { return catalogue.caps["review"].value("sample_bp", 0) == 500; }, 15000));
    EXPECT_EQ(catalogue.writes(QStringLiteral("/admin/shop/caps/save")), 1);
}

TEST_F(ShopAdminWiringTest, ATemplateFieldIsAddedSavedAsDraftAndPublishedAndTheMerchantsEditorAsksForIt) {
    // The staff member here also keeps the demo store, to open its product editor after.
    shop.merchant.ownerSn = QString::fromLatin1(kStaffSn);
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    // The assertion macros need a function that returns nothing, and a failure leaves only this
    // lambda, so the calls are wrapped to stop the test as well. The keys are added to whatever
    // the field already holds.
    const auto type = [this](const QString& name, const QString& text) {
        auto* edit = shown<QLineEdit>(name, 10000);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    // Waiting for the button to be enabled, not just visible, keeps a press from being lost while
    // the page is still busy.
    const auto click = [this](const QString& name) {
        auto* b = enabled<QPushButton>(name, 10000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    };
    find<Router>().open(routePath(RouteId::adminShopTemplate));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_admin_row_41"), 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // The stored draft is what the page edits.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_tpl_field_vegan"), 15000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-template-page")));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_tpl_add_field")));
    ASSERT_NO_FATAL_FAILURE(
        type(QStringLiteral("shop_field_key"), QStringLiteral("Material")));  // the capital is dropped as typed
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("shop_field_key"))->text(), QStringLiteral("aterial"));
    // Without this the next typing would be added to the rest of the first, giving
    // "aterialmaterial".
    shown<QLineEdit>(QStringLiteral("shop_field_key"))->clear();
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shop_field_key"), QStringLiteral("material")));
    for (const char* lang : {"zh", "en", "ms"})
        ASSERT_NO_FATAL_FAILURE(
            type(QStringLiteral("shop_field_label_") + QLatin1String(lang), QStringLiteral("Material")));
    auto* kind = shown<AppSelectField<QString>>(QStringLiteral("shop_field_type"), 5000);
    // The callback is about to be called directly, in place of a choice on the picker's page, so
    // it must be set.
    ASSERT_TRUE(kind && kind->args().onChanged);
    kind->args().onChanged(QStringLiteral("single"));  // as picked on the field's page
    for (const char* name : {"Cotton", "Linen", "Silk"}) {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_field_add_option")));
        for (const char* lang : {"zh", "en", "ms"})
            ASSERT_NO_FATAL_FAILURE(
                type(QStringLiteral("shop_option_label_") + QLatin1String(lang), QString::fromLatin1(name)));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_option_ok")));
        // The option's form has to be gone before the next round; otherwise the same field names
        // could still be found in the old form.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_option_label_zh"), 0) == nullptr; }, 10000));
    }
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_option_3"), 5000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-field")));
    // This only puts the field on the template page. The peer gets it with the save that follows.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_field_ok")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_tpl_field_material"), 10000), nullptr);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_tpl_save")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& t = catalogue.templates.value(QStringLiteral("41"));
        // Three fields were in the draft before, and the new one makes four. The draft is
        // optional, so it is tested before it is read.
        return t.draft && t.draft->value("fields", Json::array()).size() == 4;
    }, 15000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_tpl_publish")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    // Publishing asks for a step-up of its own; the one answered for the save does not cover it.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& t = catalogue.templates.value(QStringLiteral("41"));
        // Waiting for a published template alone would also accept one from before, so the wait is
        // for version 2.
        return t.current && t.current->value("version", 0) == 2;
    }, 15000));
    // A new field goes to the end, so among four fields it is at index 3.
    const Json material = catalogue.templates.value(QStringLiteral("41")).current->at("fields").at(3);
    EXPECT_EQ(material["key"], "material");
    EXPECT_EQ(material["options"].size(), 3u);
    EXPECT_EQ(catalogue.writes(QStringLiteral("/admin/shop/template/save")), 1);
    EXPECT_EQ(catalogue.writes(QStringLiteral("/admin/shop/template/publish")), 1);
    // Read again after the publication: no draft left to publish.
    auto* publish = shown<QPushButton>(QStringLiteral("shop_tpl_publish"), 10000);
    // The button is looked up again on each poll because a redraw may replace it, which would
    // leave the earlier pointer dangling.
    ASSERT_TRUE(test::spinUntil([&] { return (publish = shown<QPushButton>(QStringLiteral("shop_tpl_publish"), 0)) && !publish->isEnabled(); }, 10000));

    // A new product of that category in the store's editor asks for the material, with its three options.
    const ShopProductPages* pages = productPages();
    // Both the bag and its editor entry are checked, since the entry is called directly below.
    ASSERT_TRUE(pages && pages->editor);
    ShopManage store;
    store.merchantid = shop.stores().at(0).merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    // Started without waiting for its end, because the test has to go on working in the editor
    // while it is open.
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    ShopProductEditController* editor = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        editor = window->findChild<ShopProductEditController*>();
        // The controller can exist before its product is loaded, so the wait also asks for the
        // product and for the title field on screen.
        return editor && editor->product() && shown<QWidget>(QStringLiteral("shop_edit_title_en"), 0);
    }, 15000));
    // The box must be missing before the category is chosen, so that its later appearance can only
    // come from the template.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_attr_box_material"), 0), nullptr);
    editor->pickCategory(QStringLiteral("41"));  // as chosen on the category picker
    // The optional attributes sit under "More".
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_attr_box_flour"), 15000), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_edit_more")));
    QWidget* box = shown<QWidget>(QStringLiteral("shop_attr_box_material"), 15000);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(editor->tpl().has_value());
    // The box on screen shows that the field is asked for; the controller's template shows that
    // its options came along too.
    const auto asked = std::find_if(editor->tpl()->fields.begin(), editor->tpl()->fields.end(),
                                    [](const ShopField& f) { return f.key == QLatin1String("material"); });
    ASSERT_NE(asked, editor->tpl()->fields.end());
    EXPECT_EQ(asked->options.size(), 3);
    // Climbs to the nearest scroll area and brings the box into view for the picture; the checks
    // above do not depend on it.
    for (QWidget* up = box->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(box, 0, 120);
            break;
        }
    shot(QStringLiteral("shop-admin-merchant-editor"));
}

TEST_F(ShopAdminWiringTest, ACapabilityPackIsStartedFromTheParentSavedAndPublished) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    const auto click = [this](const QString& name) {
        auto* b = enabled<QPushButton>(name, 10000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    };
    find<Router>().open(routePath(RouteId::adminShopCategory));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_admin_row_42"), 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_meta_template"), 10000), nullptr);  // a leaf: its template row
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_meta_pack")));
    // Nothing of its own: the inherited pack is shown until a start.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopadm_pack_cap_age_check"), 15000), nullptr);
    // With only the inherited pack on show there is nothing to save, so the save button must not
    // be there yet.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopadm_pack_save"), 0), nullptr);
    // This starts the category's own pack from the parent's, which is why the editable form and
    // the save button can be used from here on.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_pack_copy_parent")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopadm_pack_form_delivery"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shop-admin-pack")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_pack_save")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Saving fills only the draft. The published pack is a separate value, awaited after the
    // second step-up.
    ASSERT_TRUE(test::spinUntil([&] { return catalogue.packs.value(QStringLiteral("42")).draft.has_value(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_pack_publish")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return catalogue.packs.value(QStringLiteral("42")).current.has_value(); }, 15000));
    const Json body = catalogue.packs.value(QStringLiteral("42")).current->at("body");
    // The test typed neither of these values, so they came with the copy from the parent. The
    // dumps are compared whole and allow nothing further: delivery is the one entry switched on,
    // with a radius of 10. Without an indent dump() writes no spaces, hence the tight strings.
    EXPECT_EQ(body["on"].dump(), R"(["delivery"])");
    EXPECT_EQ(body["params"].dump(), R"({"delivery":{"radius_km":10}})");
    EXPECT_EQ(catalogue.writes(QStringLiteral("/admin/shop/cappack/publish")), 1);
}

TEST_F(ShopAdminWiringTest, AnAccountWithoutAStaffRoleIsRefusedAtEveryRouteAndAsksNothing) {
    // The empty list leaves the account unknown as staff to the peer too, so a call that did leave
    // would be counted and not just refused.
    ASSERT_NO_FATAL_FAILURE(start({}));
    for (RouteId route : {RouteId::adminShopCategory, RouteId::adminShopTemplate, RouteId::adminShopCaps}) {
        find<Router>().open(routePath(route));
        ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
        EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
        // The panel alone is not enough: the list view must not be on screen beside it or behind
        // it.
        EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_admin_list_view"), 0), nullptr);
    }
    // Two checks are needed because the dictionary call is answered by the fixture and not by the
    // catalogue peer, so it is counted apart from the bodies. On failure the message names the
    // paths that were called.
    EXPECT_TRUE(catalogue.bodies.isEmpty()) << catalogue.bodies.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(dictReads, 0);
}

}  // namespace shop_admin_wiring_test
}  // namespace zk
